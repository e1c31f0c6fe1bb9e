// The typist: what each control character shows and does, and when each letter appears.

#include <cctype>
#include <vector>

#include "story_fixture.h"

namespace tr::game::test {
namespace {

// One entry per change, holding the whole label as it then reads and not just the new letter. An
// empty string stands for a page that was cleared.
struct Shown {
    double at;  // seconds after the run started
    std::string label;
};

// The characters "#" and "@" act without appearing on the label, while "*", ")", "]" and "^" act
// and are also shown. The flags below are the state after the run, except the guard that the run
// starts with.
struct TypingCase {
    const char* name;
    std::string text;
    bool typistOnce;           // the typist's guard before the run
    std::vector<Shown> shown;  // every change of the label, in order
    bool complete;
    bool delivered;  // delivered starts true, to see ")" and "]" clear it
    bool countdownStarted;
    bool onceAfter;
};

class TypingTable : public StoryTest, public ::testing::WithParamInterface<TypingCase> {};

// Steps the world for `seconds` and notes each change of the typist's label with its time.
std::vector<Shown> watch(World& w, const Typing& t, double seconds) {
    std::vector<Shown> seen;
    const double start = w.time().time;
    // Starts empty, so a label with nothing on it yet is not noted as a change, whereas clearing a
    // page later on is.
    std::string last;
    auto note = [&] {
        const std::string now = t.getComponent<Text>()->text;
        if (now != last) seen.push_back({w.time().time - start, now});
        last = now;
    };
    // Noted once before the first step, because the first letter is typed while the run is being
    // started and belongs at time 0.
    note();
    // The label is read once per step, so a change is noted with the time of the frame it appears
    // in. Several changes within one frame would be seen as one.
    while (w.time().time - start < seconds) {
        w.step();
        note();
    }
    return seen;
}

// In "ab#@cd" the letters a and b appear at 0 and 0.05 s. The "#" is reached at 0.10 s and makes
// the pause 1.7 s, so the "@" clears the page at 1.80 s and restores the short pause, and c and d
// follow at 1.85 s and 1.90 s.
TEST_P(TypingTable, ShowsEachLetterOnTimeAndActsOnTheControls) {
    const TypingCase& c = GetParam();
    Typing* t = makeTypist();
    t->once = c.typistOnce;
    world.step();
    Plandiscussion::delivered = true;
    Typing::mytext = c.text;
    // The run is started here without a talk, so the test sets the count itself. Ending at 0 shows
    // that control characters are counted down like letters: "ab#@cd" takes off six, not four.
    Typing::count = static_cast<int32_t>(c.text.size());
    t->starttyping();
    // Long enough for the slowest row, whose last letter comes at 5.20 s.
    const auto seen = watch(world, *t, 6.0);

    // Must stop the test on a mismatch, since the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(seen.size(), c.shown.size()) << c.name;
    for (size_t i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(seen[i].label, c.shown[i].label) << c.name << " change " << i;
        // A letter can appear only on a frame, so it may be up to one sixtieth of a second off.
        // The small extra absorbs rounding.
        EXPECT_NEAR(seen[i].at, c.shown[i].at, 1.0 / 60 + 1e-6) << c.name << " change " << i;
    }
    EXPECT_EQ(Plandiscussion::complete, c.complete) << c.name;
    EXPECT_EQ(Plandiscussion::delivered, c.delivered) << c.name;
    EXPECT_EQ(Timer_text::startnow, c.countdownStarted) << c.name;
    EXPECT_EQ(t->once, c.onceAfter) << c.name;
    EXPECT_EQ(Typing::count, 0) << c.name;
}

// The first letter shows at once (the run goes up to its first wait); each later one 0.05 s
// after the previous character, or 1.7 s after a "#" until the next "@".
INSTANTIATE_TEST_SUITE_P(
    Texts, TypingTable,
    ::testing::Values(TypingCase{"hold then page",
                                 "ab#@cd",
                                 true,
                                 {{0, "a"}, {0.05, "ab"}, {1.80, ""}, {1.85, "c"}, {1.90, "cd"}},
                                 false,
                                 true,
                                 false,
                                 true},
                      TypingCase{"hold lasts until the page",
                                 "a#bc@d",
                                 true,
                                 {{0, "a"}, {1.75, "ab"}, {3.45, "abc"}, {5.15, ""}, {5.20, "d"}},
                                 false,
                                 true,
                                 false,
                                 true},
                      TypingCase{"quotes are letters",
                                 "'o'",
                                 true,
                                 {{0, "'"}, {0.05, "'o"}, {0.10, "'o'"}},
                                 false,
                                 true,
                                 false,
                                 true},
                      TypingCase{"star starts the countdown once",
                                 "a*",
                                 true,
                                 {{0, "a"}, {0.05, "a*"}},
                                 true,
                                 true,
                                 true,
                                 false},
                      TypingCase{"star on a spent typist does nothing",
                                 "a*",
                                 false,
                                 {{0, "a"}, {0.05, "a*"}},
                                 false,
                                 true,
                                 false,
                                 false},
                      TypingCase{"bracket ends the talk and starts the countdown",
                                 "a)",
                                 true,
                                 {{0, "a"}, {0.05, "a)"}},
                                 true,
                                 false,
                                 true,
                                 true},
                      TypingCase{"closing bracket ends the talk without the countdown",
                                 "a]",
                                 true,
                                 {{0, "a"}, {0.05, "a]"}},
                                 true,
                                 false,
                                 false,
                                 false},
                      TypingCase{"caret delivers even on a spent typist",
                                 "a^",
                                 false,
                                 {{0, "a"}, {0.05, "a^"}},
                                 true,
                                 true,
                                 false,
                                 false}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so "hold then page" becomes
        // "hold_then_page". The cast keeps a negative char from reaching isalnum, where its
        // behaviour is undefined.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(StoryTest, WithoutAClipTheWholeTextIsTypedInOneFrameAndTheControlsStillAct) {
    Typing* t = makeTypist(nullptr, "");
    world.step();
    Typing::mytext = "ab#@cd*";
    // No step follows before the checks, so everything they see happened inside this call. The "@"
    // wipes "ab", which leaves "cd*".
    t->starttyping();
    EXPECT_EQ(label(*t), "cd*");
    EXPECT_TRUE(Plandiscussion::complete);
    EXPECT_TRUE(Timer_text::startnow);
    // The "#" lengthened the pause and the "@" put it back, even though no time was spent waiting.
    EXPECT_FLOAT_EQ(t->letterpause, Typing::kLetterPause);
}

// The text is a static that the next talk overwrites, so a run has to keep its own copy from the
// start. Here it changes after the first letter, and the half second that follows leaves ample
// time for the other two.
TEST_F(StoryTest, TheRunTypesTheTextAsItWasWhenItStarted) {
    Typing* t = makeTypist();
    world.step();
    Typing::mytext = "abc";
    t->starttyping();
    Typing::mytext = "xyz";
    world.runSeconds(0.5);
    EXPECT_EQ(label(*t), "abc");
}

// The guard belongs to the typist and outlasts a dialogue: the first "*" spends it, and starting
// another text does not renew it.
TEST_F(StoryTest, ASecondStarInALaterDialogueHasNoEffect) {
    Typing* t = makeTypist(nullptr, "");
    world.step();
    Typing::mytext = "go*";
    t->starttyping();
    // Both flags were raised by the first "*". They are lowered by hand so that a second effect
    // would be visible.
    Plandiscussion::complete = false;
    Timer_text::startnow = false;
    Typing::mytext = "@again*";
    t->starttyping();
    // The "@" removed the earlier "go*". The "*" is still shown as a letter although it no longer
    // does anything.
    EXPECT_EQ(label(*t), "again*");
    EXPECT_FALSE(Plandiscussion::complete);
    EXPECT_FALSE(Timer_text::startnow);
}

TEST_F(StoryTest, ATypistWithoutALabelSaysSoAndStillActs) {
    SceneObject* o = world.createObject("NoLabel");
    auto* t = o->addComponent<Typing>();
    // This typist does not come from makeTypist, so its clip is cleared here to have the text
    // typed within the call.
    t->sound.clear();
    world.step();
    Typing::mytext = "x^";
    t->starttyping();
    EXPECT_TRUE(Plandiscussion::delivered);
    // Two characters had no label to go to, but the message appears once for the run, not once per
    // character.
    EXPECT_EQ(tr::log().count("no Text label to type into"), 1);
}

}  // namespace
}  // namespace tr::game::test
