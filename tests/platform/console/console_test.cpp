// The console language: what each command does to the world, and the messages it gives when a
// line is wrong or an expectation does not hold.

#include <gmock/gmock.h>

#include "console_fixture.h"

namespace tr::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One console line with the status and message it must give. The rows of both tables below are of
// this type, and each runs as a test of its own.
struct LineCase {
    const char* line;
    CommandStatus status;
    const char* message;  // the whole message, or its start when it ends in "..."
};

// GoogleTest finds this function by the type's namespace and uses it to print the parameter, so a
// failing row is named by its line. It must stay in the same namespace as LineCase; elsewhere the
// parameter would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.line;
}

// Checks both parts with EXPECT, so a wrong status does not hide a wrong message. The line is
// added to each failure, since many rows share this one place.
void expectMessage(const CommandResult& r, const LineCase& c) {
    EXPECT_EQ(r.status, c.status) << c.line << " -> " << r.message;
    std::string want = c.message;
    // Three dots at the end mean "starts with": "no object at /Nope; roots are: ..." is compared
    // up to the space before the dots. The size check keeps a message of just "..." from becoming
    // an empty start, which would match anything.
    if (want.size() > 3 && want.ends_with("..."))
        EXPECT_THAT(r.message, StartsWith(want.substr(0, want.size() - 3))) << c.line;
    else
        EXPECT_EQ(r.message, want) << c.line;
}

// The fixture is built anew for each row, so a line that did change something could not affect the
// next one.
class BadLines : public ConsoleTest, public ::testing::WithParamInterface<LineCase> {};

// A wrong line has to give Error and one message that names the wrong part and, where there is a
// choice, lists what exists. Those lists come from the fixture: a new child of Canvas, a new field
// of ConsoleProbe or a new static changes expected texts here.
TEST_P(BadLines, SayWhatWasNotFoundAndWhatIsThere) {
    expectMessage(run(GetParam().line), GetParam());
}

constexpr auto E = CommandStatus::Error;

// Number rows sit just past a limit or far beyond it: 18446744073709551615 does not fit a signed
// 64-bit integer, 1e39 fits a double but not a float, and 1e400 fits neither, yet each must be
// called out of range and not be taken for text. The store messages repeat the number as typed
// (1e39), the call message shows the value read (1e+39). Columns count from 1: in the offset row,
// "set /Player ConsoleProbe.offset " is 32 characters long, so the bracket stands at 33.
INSTANTIATE_TEST_SUITE_P(
    Console, BadLines,
    ::testing::Values(
        LineCase{"frobnicate", E, "unknown command 'frobnicate'; the commands are: help, load..."},
        LineCase{"echo \"abc", E, "unterminated text starting at column 6"},
        LineCase{"set /Player ConsoleProbe.offset [1, 2", E, "unclosed '[' starting at column 33"},
        LineCase{"frames", E, "wrong arguments; usage: frames N"},
        LineCase{"frames 1.5", E, "frames takes a whole number from 0 to 10000000, not 1.5"},
        LineCase{"timescale -1", E, "the time scale is 0 or more, not -1"},
        LineCase{"load Nowhere", E, "no scene named Nowhere; the build has: Menu, Other"},
        LineCase{"release L", E, "L is not held"},
        LineCase{"load \"Two\\nLines\\r\"", E,
                 "no scene named Two\\nLines\\r; the build has: Menu, Other"},
        LineCase{"print /Nope", E, "no object at /Nope; roots are: Canvas, Player, Main Camera"},
        LineCase{"print /Canvas/Paws", E,
                 "no object at /Canvas/Paws; /Canvas has: Label, Pause, "
                 "Panel"},
        LineCase{"print /Canvas/Label/X", E,
                 "no object at /Canvas/Label/X; /Canvas/Label has no "
                 "children"},
        LineCase{"print tag:Horse", E,
                 "no active object tagged Horse; the active objects' tags "
                 "are: Untagged, Player, MainCamera"},
        LineCase{"print name:Deep", E,
                 "no active object named Deep (an inactive one is at "
                 "/Canvas/Panel/Deep)"},
        LineCase{"print Player", E,
                 "'Player' is not an object address: write a path "
                 "(/Canvas/Label), tag:TAG or name:NAME"},
        LineCase{"call /Canvas/Pause PauseMenu.Resume", E,
                 "/Canvas/Pause has no component PauseMenu (no such type is registered); it has: "
                 "Image, Button"},
        LineCase{"call /Canvas/Pause Text.SetEnabled false", E,
                 "/Canvas/Pause has no component Text; it has: Image, Button"},
        LineCase{"call /Player ConsoleProbe.Resum", E,
                 "/Player ConsoleProbe has no operation Resum; it has: Add, SetSpeed, Rename, "
                 "Aim, Reset, StartTimer, Tick, SetEnabled"},
        LineCase{"call /Canvas/Pause Resum", E,
                 "/Canvas/Pause has no operation Resum; it has: Image.SetFillAmount, "
                 "Image.SetEnabled, Button.Click, Button.SetEnabled, SetActive"},
        LineCase{"call /Player ConsoleProbe.Add 2.5", E,
                 "cannot call ConsoleProbe.Add on /Player: it takes an int, not 2.5"},
        LineCase{"call /Player ConsoleProbe.Add", E,
                 "ConsoleProbe.Add on /Player takes an argument (int)"},
        LineCase{"call /Player ConsoleProbe.Reset 1", E,
                 "cannot call ConsoleProbe.Reset on /Player: it takes no argument"},
        LineCase{"call /Player ConsoleProbe.Aim /Nope", E,
                 "cannot call ConsoleProbe.Aim on /Player: no object at /Nope; roots are: ..."},
        LineCase{"call /Player SetActive", E, "SetActive on /Player takes an argument (bool)"},
        LineCase{"set /Player ConsoleProbe.cnt 3", E,
                 "/Player ConsoleProbe has no field cnt; it has: count, speed, label, target, "
                 "offset, ticks"},
        LineCase{"set /Player ConsoleProbe.count \"x\"", E,
                 "cannot set /Player ConsoleProbe.count (int) to \"x\": expected int"},
        LineCase{"set /Player count 3", E,
                 "'count' is not a field: write TYPE.FIELD (Text.text), or position, rotation or "
                 "scale"},
        LineCase{"set /Player position [1, 2]", E, "position takes [x, y, z], not [1, 2]"},
        // Found by the console fuzzer: a word that is not UTF-8 in a message ended the console.
        LineCase{"set /Player ConsoleProbe.offset \xff", E,
                 "cannot set /Player ConsoleProbe.offset (vector3) to \"\\xff\": expected a vector "
                 "of 3 numbers"},
        LineCase{"set /Player position \x95", E, "position takes [x, y, z], not \"\\x95\""},
        LineCase{"call /Player ConsoleProbe.Add \xc3", E,
                 "cannot call ConsoleProbe.Add on /Player: it takes an int, not \"\\xc3\""},
        LineCase{"expect field /Player ConsoleProbe.offset < \xff", E,
                 "cannot check field /Player ConsoleProbe.offset < \xff: '<' compares two numbers "
                 "or two texts, not [0.0, 0.0, 0.0] and \"\\xff\""},
        LineCase{"set static Game.mod 1", E,
                 "no static named Game.mod; there are: Game.mode, Game.name, Game.version, "
                 "Game.volume"},
        LineCase{"set static Game.mode 1.5", E, "cannot set Game.mode (int) to 1.5: expected int"},
        LineCase{"set static Game.version 8", E, "Game.version cannot be set from the console"},
        LineCase{"store set cash [1]", E, "a store entry holds an int, a float or a text, not [1]"},
        LineCase{"store set-int cash 3000000000", E,
                 "cannot set cash: 3000000000 is out of the int range -2147483648 to 2147483647"},
        LineCase{"store set cash 18446744073709551615", E,
                 "cannot set cash: 18446744073709551615 is out of the int range -2147483648 to "
                 "2147483647"},
        LineCase{"store set cash -9223372036854775809", E,
                 "cannot set cash: -9223372036854775809 is out of the int range -2147483648 to "
                 "2147483647"},
        LineCase{"store set-int cash 4.5", E, "cannot set cash: 4.5 is not an int"},
        LineCase{"store set speed 1e39", E,
                 "cannot set speed: 1e39 is out of the float range -3.4e38 to 3.4e38"},
        LineCase{"store set-float speed -1e39", E,
                 "cannot set speed: -1e39 is out of the float range -3.4e38 to 3.4e38"},
        LineCase{"store set speed 1e400", E,
                 "cannot set speed: 1e400 is out of the float range -3.4e38 to 3.4e38"},
        LineCase{"call /Player ConsoleProbe.Add 18446744073709551615", E,
                 "cannot call ConsoleProbe.Add on /Player: 18446744073709551615 is out of the int "
                 "range -2147483648 to 2147483647"},
        LineCase{"call /Player ConsoleProbe.SetSpeed 1e39", E,
                 "cannot call ConsoleProbe.SetSpeed on /Player: 1e+39 is out of the float range "
                 "-3.4e38 to 3.4e38"},
        LineCase{"timescale 1e39", E, "the time scale is 0 or more, not 1e39"},
        LineCase{"touch 1e39 0", E, "touch takes screen coordinates that fit a float, not 1e39 0"},
        LineCase{"store wipe", E, "no store command 'wipe'; usage: store set KEY VALUE..."},
        LineCase{"create /Canvas/Label", E, "there already is an object at /Canvas/Label"},
        LineCase{"create /Nope/Child", E, "no object at /Nope; roots are: ..."},
        LineCase{"add /Player Nope", E, "no component type Nope is registered; there are: ..."},
        LineCase{"expect", E, "expect what? one of: field, static, store, ..."},
        LineCase{"expect bogus 1", E, "cannot expect 'bogus'; expect one of: field, static, ..."},
        LineCase{"expect text /Player x", E,
                 "/Player has no component Text; it has: ConsoleProbe, KeyProbe"},
        LineCase{"expect exists Player true", E,
                 "wrong arguments; usage: expect exists OBJECT true|false"},
        LineCase{"expect active /Player yes", E,
                 "wrong arguments; usage: expect active OBJECT true|false"},
        LineCase{"expect field /Player ConsoleProbe.offset < 3", E,
                 "cannot check field /Player ConsoleProbe.offset < 3: '<' compares two numbers or "
                 "two texts, not [0.0, 0.0, 0.0] and 3"},
        LineCase{"expect message \"Good!\"", E,
                 "cannot check message \"Good!\": there is no message box in this game yet"}));

// Expectations: "expected <what as written>, saw <value>".
class Expectations : public ConsoleTest, public ::testing::WithParamInterface<LineCase> {
  protected:
    // Runs after the fixture's constructor, which has cleared the log, so the two lines written
    // here are the only ones kept and a failed search reports "among the 2 kept". The store gets
    // one entry of each kind. No entry named level is made, because several rows ask about a
    // missing one.
    void SetUp() override {
        store->setInt("cash", 100);
        store->setFloat("speed", 4.5f);
        store->setString("rider", "Bob");
        tr::log().info("boom once");
        tr::log().info("boom twice");
    }
};

// A line without an operator means ==. A met expectation has an empty message; an unmet one
// repeats the line as typed and adds the value seen. If two kinds were compared, a reason follows:
// cash holds the int 100, so >= 99.5 fails although 100 is larger, while >= 99 holds. The same
// goes for !=, which also fails between kinds.
TEST_P(Expectations, HoldOrSayWhatWasSeen) {
    expectMessage(run(GetParam().line), GetParam());
}

constexpr auto OK = CommandStatus::Ok;
// Failed means the check was made and did not hold. A line that cannot be checked gives Error even
// in this table, as "expect store cash contains 1" does, because contains needs text or a list.
constexpr auto F = CommandStatus::Failed;

// "expect text" reads its right side as text: Label != 3 compares "Ready" with "3" and holds,
// while the text field label != 3 compares a text with a number and fails. Addresses differ too:
// name:Deep finds active objects only, so it does not exist there, yet its path does. Time and
// frame are still 0 because loading the scene ran no frame. The first count row needs the start
// values of ConsoleProbe.
INSTANTIATE_TEST_SUITE_P(
    Console, Expectations,
    ::testing::Values(
        LineCase{"expect field /Player ConsoleProbe.count == 0", OK, ""},
        LineCase{"expect field /Player ConsoleProbe.count 5", F,
                 "expected field /Player ConsoleProbe.count 5, saw 0"},
        LineCase{"expect field /Player ConsoleProbe.speed 1.000001", OK, ""},
        LineCase{"expect field /Player ConsoleProbe.speed > 2", F,
                 "expected field /Player ConsoleProbe.speed > 2, saw 1.0"},
        LineCase{"expect field /Player ConsoleProbe.label \"idle\"", OK, ""},
        LineCase{"expect field /Player ConsoleProbe.target null", OK, ""},
        LineCase{"expect field /Player position [0, 0, 0]", OK, ""},
        LineCase{"expect field /Player scale contains 1", OK, ""},
        LineCase{"expect static Game.mode 0", OK, ""},
        LineCase{"expect static Game.volume < 0.5", F,
                 "expected static Game.volume < 0.5, saw 1.0"},
        LineCase{"expect static Game.name Bob", OK, ""},
        LineCase{"expect field /Player ConsoleProbe.label < 3", F,
                 "expected field /Player ConsoleProbe.label < 3, saw \"idle\"; a text and a number "
                 "never compare"},
        LineCase{"expect field /Player ConsoleProbe.label != 3", F,
                 "expected field /Player ConsoleProbe.label != 3, saw \"idle\"; a text and a "
                 "number never compare"},
        LineCase{"expect field /Player ConsoleProbe.label > ant", OK, ""},
        LineCase{"expect field /Player ConsoleProbe.count != null", OK, ""},
        LineCase{"expect field /Player ConsoleProbe.target != null", F,
                 "expected field /Player ConsoleProbe.target != null, saw null"},
        LineCase{"expect field /Player ConsoleProbe.speed == 1", OK, ""},
        // Store entries: int, float and text are kinds apart for every operator.
        LineCase{"expect store cash == 100", OK, ""},
        LineCase{"expect store cash >= 99.5", F,
                 "expected store cash >= 99.5, saw 100 (int); an int and a float never compare"},
        LineCase{"expect store cash >= 99", OK, ""}, LineCase{"expect store cash != 99", OK, ""},
        LineCase{"expect store cash 100.0", F,
                 "expected store cash 100.0, saw 100 (int); an int and a float never compare"},
        LineCase{"expect store cash != 100.0", F,
                 "expected store cash != 100.0, saw 100 (int); an int and a float never compare"},
        LineCase{"expect store cash < 100.5", F,
                 "expected store cash < 100.5, saw 100 (int); an int and a float never compare"},
        LineCase{"expect store cash != \"100\"", F,
                 "expected store cash != \"100\", saw 100 (int); an int and a text never compare"},
        LineCase{"expect store cash != null", OK, ""}, LineCase{"expect store speed < 5.0", OK, ""},
        LineCase{"expect store speed < 5", F,
                 "expected store speed < 5, saw 4.5 (float); a float and an int never compare"},
        LineCase{"expect store speed != 4", F,
                 "expected store speed != 4, saw 4.5 (float); a float and an int never compare"},
        LineCase{"expect store rider contains o", OK, ""},
        LineCase{"expect store cash contains 1", CommandStatus::Error,
                 "cannot check store cash contains 1: 'contains' needs text or a list, saw 100"},
        LineCase{"expect store rider > Ann", OK, ""},
        LineCase{"expect store rider != 3", F,
                 "expected store rider != 3, saw \"Bob\" (text); a text and an int never compare"},
        LineCase{"expect store speed 4.5", OK, ""}, LineCase{"expect store rider \"Bob\"", OK, ""},
        LineCase{"expect store rider 3", F,
                 "expected store rider 3, saw \"Bob\" (text); a text and an int never compare"},
        LineCase{"expect store level 1", F, "expected store level 1, saw no entry level"},
        LineCase{"expect stored level false", OK, ""},
        LineCase{"expect stored cash false", F, "expected stored cash false, saw an entry 100"},
        LineCase{"expect text /Canvas/Label Ready", OK, ""},
        LineCase{"expect text /Canvas/Label != \"Ready\"", F,
                 "expected text /Canvas/Label != \"Ready\", saw \"Ready\""},
        LineCase{"expect text /Canvas/Label contains ead", OK, ""},
        LineCase{"expect text /Canvas/Label != 3", OK, ""},
        LineCase{"expect active /Canvas/Panel false", OK, ""},
        LineCase{"expect active /Canvas/Panel/Deep true", F,
                 "expected active /Canvas/Panel/Deep true, saw inactive (a parent is inactive)"},
        LineCase{"expect exists /Canvas/Panel/Deep true", OK, ""},
        LineCase{"expect exists name:Deep false", OK, ""},
        LineCase{"expect exists /Canvas/Gone true", F,
                 "expected exists /Canvas/Gone true, saw no object at /Canvas/Gone; /Canvas has: "
                 "Label, Pause, Panel"},
        LineCase{"expect exists tag:Player false", F,
                 "expected exists tag:Player false, saw one at /Player"},
        LineCase{"expect enabled /Canvas/Pause Button true", OK, ""},
        LineCase{"expect scene Menu", OK, ""},
        LineCase{"expect scene Other", F, "expected scene Other, saw \"Menu\""},
        LineCase{"expect timescale 1", OK, ""}, LineCase{"expect time 0", OK, ""},
        LineCase{"expect frame > 0", F, "expected frame > 0, saw 0"},
        LineCase{"expect log contains \"boom once\"", OK, ""},
        LineCase{"expect log contains bang", F,
                 "expected log contains bang, saw no such line among the 2 kept"},
        LineCase{"expect log count boom 2", OK, ""},
        LineCase{"expect log count boom < 2", F,
                 "expected log count boom < 2, saw 2 lines containing it"}));

// The calls cover the ways to name a target (path, tag, name), an operation with and without its
// type, and arguments of different kinds.
TEST_F(ConsoleTest, CallsReachOperationsWithTheirArguments) {
    for (const char* line :
         {"call /Player ConsoleProbe.Add 3", "call tag:Player ConsoleProbe.Add 4",
          "call /Player Add 1", "call name:Player ConsoleProbe.SetSpeed 2",
          "call /Player ConsoleProbe.Rename \"Sam Colt\"", "call /Player ConsoleProbe.Aim /Canvas",
          "call /Canvas/Panel SetActive true", "call /Canvas/Pause Image.SetFillAmount 0.25"})
        ASSERT_TRUE(run(line).ok()) << line << ": " << run(line).message;
    // 3 by path, 4 by tag and 1 by the bare name Add make 8, so a call that was lost or made twice
    // would show.
    EXPECT_EQ(probe().count, 8);
    EXPECT_EQ(probe().speed, 2.0f);
    EXPECT_EQ(probe().label, "Sam Colt");
    // The argument /Canvas was an address, and the operation received the object found there, not
    // the text.
    EXPECT_EQ(probe().target.get(), &obj("/Canvas"));
    // SetActive belongs to the object and needs no component type. Deep was switched on all along;
    // it becomes active because its parent Panel now is.
    EXPECT_TRUE(obj("/Canvas/Panel/Deep").activeInHierarchy());
    EXPECT_EQ(obj("/Canvas/Pause").getComponent<Image>()->fillAmount(), 0.25f);
    // The word null is a valid object argument and clears the reference set above.
    ASSERT_TRUE(run("call /Player ConsoleProbe.Aim null").ok());
    EXPECT_EQ(probe().target.get(), nullptr);
}

// One line for each kind of target: plain fields, an object field given by address, a vector, the
// three transform parts, a field of another component, and statics of three types.
TEST_F(ConsoleTest, SetsFieldsTransformsAndStatics) {
    for (const char* line :
         {"set /Player ConsoleProbe.count 12", "set /Player ConsoleProbe.speed 4.5",
          "set /Player ConsoleProbe.label \"fast\"",
          "set /Player ConsoleProbe.target tag:MainCamera",
          "set /Player ConsoleProbe.offset [1, 2, 3]", "set /Player position [5, 0, -2]",
          "set /Player rotation [0, 90, 0]", "set /Player scale [2, 2, 2]",
          "set /Canvas/Label Text.text \"Time Overed!\"", "set static Game.mode 2",
          "set static Game.volume 0.5", "set static Game.name Sam"})
        ASSERT_TRUE(run(line).ok()) << line << ": " << run(line).message;
    EXPECT_EQ(probe().count, 12);
    EXPECT_EQ(probe().speed, 4.5f);
    EXPECT_EQ(probe().label, "fast");
    // The field was set by tag and is checked by path; both must lead to the same object.
    EXPECT_EQ(probe().target.get(), &obj("/Main Camera"));
    EXPECT_EQ(probe().offset, glm::vec3(1, 2, 3));
    // Exact comparison works because 5, 0 and -2 have exact float values. Player is a root, so no
    // parent's transform takes part.
    EXPECT_EQ(obj("/Player").transform().position(), glm::vec3(5, 0, -2));
    // Compared with a tolerance, since turning an angle into a rotation and back can round.
    EXPECT_NEAR(obj("/Player").transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(obj("/Player").transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(obj("/Canvas/Label").getComponent<Text>()->text, "Time Overed!");
    // The statics were registered on the fixture's own variables, so a set line has to change
    // these directly.
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(name, "Sam");
}

// Plain "store set" takes the kind from the way the value is written: 100 is an int, 4.0 a float,
// Bob a text. The typed forms overrule that: set-float turns 2 into 2.0, and set-text keeps 007
// with its zeros.
TEST_F(ConsoleTest, StoreEntriesKeepTheTypeTheyWereGiven) {
    for (const char* line :
         {"store set cash 100", "store set speed 4.0", "store set rider Bob",
          "store set-float ratio 2", "store set-text code 007", "store set-int level 3"})
        ASSERT_TRUE(run(line).ok()) << line;
    EXPECT_EQ(store->getInt("cash"), 100);
    EXPECT_EQ(store->getFloat("speed"), 4.0f);
    EXPECT_EQ(store->getString("rider"), "Bob");
    EXPECT_EQ(store->getFloat("ratio"), 2.0f);
    EXPECT_EQ(store->getString("code"), "007");
    EXPECT_EQ(store->getInt("level"), 3);
    // The ".0" stays in the output, so a whole float cannot be mistaken for an int.
    EXPECT_EQ(run("store get speed").output, "speed = 4.0 (float)");
    // A missing entry is answered in the output, not in the error message.
    EXPECT_EQ(run("store get nothing").output, "nothing is not set");
    // The list is sorted by key, not by the order of setting: rider was set before ratio but comes
    // after it.
    EXPECT_EQ(run("store list").output,
              "cash = 100 (int)\ncode = \"007\" (text)\nlevel = 3 (int)\nratio = 2.0 (float)\n"
              "rider = \"Bob\" (text)\nspeed = 4.0 (float)");
}

// The second console shares the world and the statics and differs only in its null store. Reading
// and expecting must both report that before they look for the key.
TEST_F(ConsoleTest, StoreCommandsWithoutAStoreSaySo) {
    Console bare(world, nullptr, statics);
    EXPECT_EQ(bare.execute("store get cash").message, "no key-value store is open");
    EXPECT_EQ(bare.execute("expect store cash 1").message, "no key-value store is open");
    // No reopener has been given to this console, so the message is about reopening and not about
    // the missing store.
    EXPECT_EQ(bare.execute("store reopen").message, "this console cannot reopen its store");
}

// The reopener hands over a plain pointer and keeps ownership, so the store behind it must live as
// long as the console uses it; here the local variable second holds it.
TEST_F(ConsoleTest, StoreReopenSwitchesToTheStoreTheReopenerGives) {
    auto second = KeyValueStore::openInMemory();
    second->setInt("cash", 5);
    console.setStoreReopener([&](std::string&) { return second.get(); });
    ASSERT_TRUE(run("store reopen").ok());
    // Only the second store has a cash entry, so this passes only if the console has really
    // switched.
    EXPECT_TRUE(run("expect store cash 5").ok());
    // A reopener reports failure by returning null and filling in the error, which the console
    // puts at the end of its message.
    console.setStoreReopener([](std::string& error) -> KeyValueStore* {
        error = "the file is in use";
        return nullptr;
    });
    EXPECT_EQ(run("store reopen").message, "the store could not be reopened: the file is in use");
    // After a failed reopen the console has no store at all; it does not fall back to the one it
    // used before.
    EXPECT_EQ(console.store(), nullptr);
}

// press, hold, release and touch set up input without running a frame; the frames or seconds line
// after them makes the probe see it. A tap is down in the first frame and up in the second.
// "seconds 0.05" runs three frames at 60 frames a second, which gives the last three entries.
TEST_F(ConsoleTest, PressTapsAKeyHoldKeepsItDownUntilRelease) {
    // A reference into the live component: it is valid as long as Player is not destroyed and the
    // scene is not replaced, and it sees the frames added later.
    auto& frames = obj("/Player").getComponent<KeyProbe>()->frames;
    for (const char* line : {"press L", "frames 3", "hold L", "frames 2", "release L", "frames 1",
                             "touch 100 200", "frames 2", "touch hold 5 5", "frames 2",
                             "touch release", "frames 1", "press L", "seconds 0.05"})
        ASSERT_TRUE(run(line).ok()) << line;
    // Each row below belongs to one gesture, and the 14 entries match the 14 frames run. A touch
    // has no "up" word: its end shows as an empty entry.
    EXPECT_EQ(frames, (std::vector<std::string>{"down held", "up", "",                   //
                                                "down held", "held", "up",               //
                                                "touch-began touching", "",              //
                                                "touch-began touching", "touching", "",  //
                                                "down held", "up", ""}));
    // The last position is kept after the touch has been released.
    EXPECT_EQ(world.input().touchPosition(), glm::vec2(5, 5));
}

// The timer starts at time 1 and is due 2 s of scaled time later, at 3. With scale 0, five seconds
// pass in real time (1 + 5 = 6) while time stays at 1 and the call does not come. After the scale
// is back at 1, 1.95 s lead to 2.95, still too early, and the last 0.05 s reach 3.
TEST_F(ConsoleTest, TimeScaleFreezesScaledTimeAndDelayedCalls) {
    const char* script[] = {"frames 60",
                            "expect time 1",
                            "call /Player ConsoleProbe.StartTimer",
                            "timescale 0",
                            "seconds 5",
                            "expect time 1",
                            "expect realtime 6",
                            "expect field /Player ConsoleProbe.ticks 0",
                            "timescale 1",
                            "seconds 1.95",
                            "expect field /Player ConsoleProbe.ticks 0",
                            "seconds 0.05",
                            "expect field /Player ConsoleProbe.ticks 1",
                            "expect time 3",
                            "expect timescale 1"};
    for (const char* line : script) {
        // The result is kept for the failure text, because running a line again would move the
        // time on.
        CommandResult r = run(line);
        ASSERT_TRUE(r.ok()) << line << ": " << r.message;
    }
    // The script holds eight expect lines, and the counter must have counted each of them once.
    EXPECT_EQ(console.expectationsMet(), 8);
}

// Order matters here: the object must exist before a component is added, and the component before
// its field is set. destroy takes effect at the end of a frame, so Label is still found until one
// has run.
TEST_F(ConsoleTest, LoadReplacesTheSceneAndObjectsComeAndGo) {
    for (const char* line : {"create /Canvas/Extra", "add /Canvas/Extra Text",
                             "set /Canvas/Extra Text.text hi", "destroy /Canvas/Label"})
        ASSERT_TRUE(run(line).ok()) << line << ": " << run(line).message;
    EXPECT_EQ(obj("/Canvas/Extra").getComponent<Text>()->text, "hi");
    EXPECT_TRUE(run("expect exists /Canvas/Label true").ok()) << "gone only at the frame's end";
    ASSERT_TRUE(run("frames 1").ok());
    EXPECT_TRUE(run("expect exists /Canvas/Label false").ok());
    // load takes effect at once: the next line already sees the new scene, with no frame between.
    // From here on obj() must not be used for objects of Menu, which are gone.
    ASSERT_TRUE(run("load Other").ok());
    EXPECT_EQ(world.scenes().activeName(), "Other");
    EXPECT_EQ(run("tree").output, "Sky");
}

// Compares whole outputs, so spacing, order and marks are part of what is promised. Fields follow
// the order of registration, and an object's own state comes before its components.
TEST_F(ConsoleTest, PrintShowsStateTransformComponentsAndFields) {
    ASSERT_TRUE(run("call /Canvas/Pause Button.SetEnabled false").ok());
    EXPECT_EQ(run("print /Canvas/Pause").output,
              "/Canvas/Pause: active, tag Untagged\n"
              "  position [0.0, 0.0, 0.0]  rotation [0.0, 0.0, 0.0]  scale [1.0, 1.0, 1.0]\n"
              "  Image\n"
              "    color = [1.0, 1.0, 1.0, 1.0]\n"
              "    sprite = \"\"\n"
              "    fillAmount = 1.0\n"
              "  Button (disabled)\n"
              "    interactable = true\n"
              "    onClick = []");
    // Canvas has no components, so the children follow the transform directly. Only a child that
    // is switched off gets a mark.
    EXPECT_EQ(run("print /Canvas").output,
              "/Canvas: active, tag Untagged\n"
              "  position [0.0, 0.0, 0.0]  rotation [0.0, 0.0, 0.0]  scale [1.0, 1.0, 1.0]\n"
              "  children: Label, Pause, Panel (inactive)");
    // Deep is switched on itself, so the text must name the parent as the reason.
    EXPECT_THAT(run("print /Canvas/Panel/Deep").output,
                StartsWith("/Canvas/Panel/Deep: inactive (a parent is inactive), tag Untagged"));
    EXPECT_EQ(run("print static Game.volume").output, "Game.volume = 1.0 (float)");
    // Sorted by name: Game.volume was registered second but is listed last.
    EXPECT_EQ(run("statics").output,
              "Game.mode = 0 (int)\nGame.name = \"Bob\" (text)\nGame.version = 7 (int)\n"
              "Game.volume = 1.0 (float)");
    // Two spaces for each level, components in brackets. The mark stands at Panel, which is
    // switched off itself; Deep below it has none.
    EXPECT_EQ(run("tree /Canvas").output,
              "Canvas\n  Label [Text]\n  Pause [Image, Button]\n  Panel (inactive)\n    Deep");
}

TEST_F(ConsoleTest, ButtonClickRunsTheEventListSetFromTheConsole) {
    // The whole list is one bracketed value, so its spaces and quotes need no escaping on the
    // console line. Each entry names a target by address, an operation and its argument.
    ASSERT_TRUE(
        run(R"(set /Canvas/Pause Button.onClick [{"target": "/Canvas/Label", "call": "SetActive", "arg": false}])")
            .ok());
    ASSERT_TRUE(run("call /Canvas/Pause Button.Click").ok());
    // Reads Label's own switch, which the click must have changed through the event list; no line
    // here calls Label directly.
    EXPECT_FALSE(obj("/Canvas/Label").activeSelf());
}

TEST_F(ConsoleTest, MessageBoxTextComesFromTheRegisteredProvider) {
    // Empty means that the scene has no message box. That gives a failed expectation, unlike a
    // registry without a provider, where the same line is an error.
    std::optional<std::string> shown;
    // The lambda holds shown by reference, so the assignment below changes what the console sees
    // without registering again.
    statics.setMessageBoxText([&](World&) { return shown; });
    EXPECT_EQ(run("expect message Good!").message,
              "expected message Good!, saw no message box in this scene");
    shown = "Good!";
    EXPECT_TRUE(run("expect message Good!").ok());
    EXPECT_EQ(run("expect message contains Bad").message,
              "expected message contains Bad, saw \"Good!\"");
}

// A layer's own command gets its words, runs frames the way `frames` does (a tapped key comes
// up after the first), finds objects by the console's addresses, and shows in help and in the
// list of commands.
TEST_F(ConsoleTest, ALayersCommandRunsFramesAndFindsObjects) {
    std::vector<std::string> words;
    // Registered after the console was built and still found, so the console must look into the
    // registry when a line is run. The fields are the name, the usage, the help text and the
    // function.
    statics.registerCommand(
        {"walk", "walk OBJECT N", "runs N frames for OBJECT",
         [&](ConsoleCommandContext& c, std::span<const Token> args) -> CommandResult {
             // The arguments come without the command's own name, and quoted text arrives as one
             // token with its quotes removed.
             for (const Token& t : args) words.push_back(t.text);
             std::string why;
             // With no arguments nothing is looked up and why stays empty. If the search fails,
             // findObject fills it with the console's usual message, which the command passes on.
             SceneObject* o = args.empty() ? nullptr : c.findObject(args[0].text, why);
             if (!o) return {CommandStatus::Error, {}, why};
             c.runFrames(2);
             // The three parts are status, output and error message; a successful command leaves
             // the last one empty.
             return {CommandStatus::Ok, o->path(), {}};
         }});
    auto& frames = obj("/Player").getComponent<KeyProbe>()->frames;
    ASSERT_TRUE(run("press L").ok());
    const CommandResult r = run("walk tag:Player \"two steps\"");
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.output, "/Player");
    EXPECT_EQ(words, (std::vector<std::string>{"tag:Player", "two steps"}));
    // L was pressed before the command, so its two frames see the key go down and come up again.
    EXPECT_EQ(frames, (std::vector<std::string>{"down held", "up"}));
    EXPECT_EQ(run("walk /Nobody").message,
              "no object at /Nobody; roots are: Canvas, Player, Main Camera");
    EXPECT_THAT(run("help walk").output, HasSubstr("walk OBJECT N\n    runs N frames for OBJECT"));
    // Commands added through the registry follow the built-in ones in the list, after quit.
    EXPECT_THAT(run("fly").message, EndsWith(", quit, walk"));
}

// The store keeps any bytes; the console shows the ones that are not UTF-8 as \xNN (and reads
// \xNN back in quoted text), wherever it shows a value.
TEST_F(ConsoleTest, TextThatIsNotUtf8IsShownEscapedEverywhere) {
    // ff cannot occur in UTF-8, and c3 would need a following byte that a backslash is not. The
    // backslash itself is valid, but in shown text it has to be doubled to tell it from an escape.
    const std::string bytes = "a\xff\xc3\\b";
    // 80 is a continuation byte with nothing before it. The entry is written straight to the
    // store, so no console line has read it first.
    store->setString("salvaged", "\x80z");  // as a repaired store may hand it back
    for (const std::string& line :
         {"store set-text k " + bytes, "set /Canvas/Label Text.text " + bytes,
          "set static Game.name " + bytes})
        ASSERT_TRUE(run(line).ok()) << line;
    // An unquoted word is not unescaped, so its backslash and raw bytes reach the store unchanged.
    EXPECT_EQ(store->getString("k"), bytes);
    // A raw string literal: the backslashes are characters of the expected output, as are the
    // quotes around it.
    const std::string shown = R"("a\xff\xc3\\b")";
    EXPECT_EQ(run("store get k").output, "k = " + shown + " (text)");
    EXPECT_EQ(run("store list").output, "k = " + shown + " (text)\nsalvaged = \"\\x80z\" (text)");
    EXPECT_EQ(run("expect store k x").message, "expected store k x, saw " + shown + " (text)");
    EXPECT_EQ(run("expect stored k false").message,
              "expected stored k false, saw an entry " + shown);
    EXPECT_EQ(run("expect text /Canvas/Label x").message,
              "expected text /Canvas/Label x, saw " + shown);
    EXPECT_THAT(run("print /Canvas/Label").output, HasSubstr("text = " + shown));
    EXPECT_EQ(run("print static Game.name").output, "Game.name = " + shown + " (text)");
    EXPECT_THAT(run("statics").output, HasSubstr("Game.name = " + shown));
    // What is shown can be typed back.
    EXPECT_TRUE(run("expect store k " + shown).ok());
    // The quoted form reads \xff back as one byte and the doubled backslash as one, so it must
    // equal the raw bytes set above.
    EXPECT_TRUE(run("expect text /Canvas/Label " + shown).ok());
}

// A value nested too deep is refused where the line is read, before anything recurses into it.
TEST_F(ConsoleTest, DeeplyNestedValuesAreRefusedWithOneLine) {
    // Gives depth opening brackets and then as many closing ones, so nested(2) is [[]].
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string deep = nested(30000);
    // The four lines would end up in different commands, yet get the same start of message,
    // because the refusal comes before a command is chosen. On failure only 40 characters are
    // printed, as each line holds 60000 brackets.
    for (const std::string& line :
         {"store set k " + deep, "set /Player ConsoleProbe.offset " + deep,
          "set static Game.name " + deep, "expect static Game.name " + deep})
        EXPECT_THAT(run(line).message, StartsWith("the value starting at column "))
            << line.substr(0, 40);
    EXPECT_THAT(run("store set k " + nested(65)).message,
                HasSubstr("is nested 65 deep; at most 64 is read"));
    // The limit itself: 64 levels pass the reader and reach the store command, which refuses the
    // list for its own reason and can still print it in full.
    EXPECT_EQ(run("store set k " + nested(64)).message,
              "a store entry holds an int, a float or a text, not " + nested(64));
}

// A fault inside a command ends that command with one line naming it, and the console goes on.
TEST_F(ConsoleTest, AnExceptionInACommandIsReportedAndTheConsoleGoesOn) {
    // The getter throws as soon as the static is read, which stands for a fault in a game's own
    // code. Registering it does not call the getter.
    statics.registerStatic(
        StaticInfo{"Game.broken", "int",
                   []() -> nlohmann::json { throw std::runtime_error("sensor lost"); }, nullptr});
    CommandResult r = run("print static Game.broken");
    // The exception becomes an Error result; execute must not let it through to its caller.
    EXPECT_EQ(r.status, CommandStatus::Error);
    EXPECT_EQ(r.message,
              "the command \"print static Game.broken\" stopped on an internal error: sensor lost");
    // Listing the statics reads Game.broken along with the others, so the whole command ends and
    // gives no partial success.
    EXPECT_THAT(run("statics").message, HasSubstr("stopped on an internal error: sensor lost"));
    // A long line is cut in the message and closed with dots, so the cause after it stays
    // readable.
    EXPECT_THAT(run("expect static Game.broken 1 " + std::string(100, 'x')).message,
                EndsWith("...\" stopped on an internal error: sensor lost"));
    // The same console and world still answer a normal line after three failed ones.
    EXPECT_TRUE(run("expect scene Menu").ok());
}

TEST_F(ConsoleTest, CommentsBlankLinesHelpAndQuit) {
    // Spaces before the # do not turn the comment into a command.
    EXPECT_TRUE(run("   # a note").ok());
    EXPECT_TRUE(run("").ok());
    EXPECT_THAT(run("help").output, HasSubstr("call OBJECT [TYPE.]OPERATION [ARG]"));
    EXPECT_THAT(run("help expect").output, HasSubstr("expect log count TEXT [OP] N"));
    // echo joins its words with one space, while the two spaces inside the quoted word are kept.
    EXPECT_EQ(run("echo \"two  spaces\" and more").output, "two  spaces and more");
    EXPECT_FALSE(console.quitRequested());
    EXPECT_TRUE(run("quit").ok());
    // quit ends nothing by itself: it succeeds and sets a flag, and whoever feeds lines to the
    // console has to ask for it.
    EXPECT_TRUE(console.quitRequested());
}

}  // namespace
}  // namespace tr::test
