// The type registry and event lists: operations by name with their argument kinds, and the
// errors that name what is missing.

#include <gmock/gmock.h>

#include <stdexcept>

#include "engine_fixture.h"
#include "platform/console/console_fixture.h"
#include "platform/kernel/event_list.h"
#include "platform/ui.h"

namespace tr::test {
namespace {

// Exercises the type registry that lets text name component types and operations, and the event
// lists and console commands built on it. Gate keeps the last value each setter received and a
// count of Open calls, so a test can tell whether a call by name arrived and with what argument.
// RegistryTest registers Gate before each test and puts one on an object; the table and event list
// tests then work through that pair. The TypeRegistryOrder tests build their own TypeRegistry,
// because they need one where base types are still absent. A console test closes the file, reading
// and writing a UI field as text.
class Gate : public Component {
  public:
    int opened = 0;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastText;
    SceneObject* lastObject = nullptr;
    void Open() { ++opened; }
    void SetInt(int v) { lastInt = v; }
    void SetFloat(float v) { lastFloat = v; }
    void SetText(const std::string& v) { lastText = v; }
    void SetObject(SceneObject* o) { lastObject = o; }
};

class GateBig : public Gate {};

class RegistryTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Component has to be registered by this point, since naming an unregistered base throws
        // std::logic_error. The block runs again for each test, which works because a type may be
        // registered repeatedly under its own name.
        registry()
            .type<Gate>("Gate")
            .base<Component>()
            .op("Open", &Gate::Open)
            .op("SetInt", &Gate::SetInt)
            .op("SetFloat", &Gate::SetFloat)
            .op("SetText", &Gate::SetText)
            .op("SetObject", &Gate::SetObject);
        obj = world.createObject("G");
        gate = obj->addComponent<Gate>();
    }
    SceneObject* obj = nullptr;
    Gate* gate = nullptr;
};

struct CallCase {
    const char* name;
    const char* op;
    // An empty Value means no argument to Open but a null object to SetObject; the operation's
    // parameter decides.
    Value arg;
    bool ok;
    const char* logLine;  // expected error text when !ok
};

class CallTable : public RegistryTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallTable, CallOperation) {
    bool ok = callOperation(*obj, "", GetParam().op, GetParam().arg, "test");
    EXPECT_EQ(ok, GetParam().ok);
    if (!GetParam().ok) {
        // A refused call must log its reason exactly once, besides returning false.
        EXPECT_EQ(tr::log().count(GetParam().logLine), 1) << tr::log().lines().back().text;
    }
}

// Conversions go one way here: the int 3 is accepted where a float is wanted, but the text "x" is
// refused for an int. SetActive is not among Gate's operations, yet the call succeeds on the
// object that holds the Gate.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallTable,
    ::testing::Values(CallCase{"NoArgument", "Open", Value{}, true, ""},
                      CallCase{"Int", "SetInt", Value{3}, true, ""},
                      CallCase{"IntAsFloat", "SetFloat", Value{3}, true, ""},
                      CallCase{"Text", "SetText", Value{std::string("hi")}, true, ""},
                      CallCase{"NullObject", "SetObject", Value{}, true, ""},
                      CallCase{"SetActive", "SetActive", Value{true}, true, ""},
                      CallCase{"UnknownOperation", "Shut", Value{}, false,
                               "/G has no operation Shut; it has: Gate.Open"},
                      CallCase{"WrongKind", "SetInt", Value{std::string("x")}, false,
                               "Gate.SetInt takes int, given \"x\""},
                      CallCase{"ArgumentToNoArgument", "Open", Value{1}, false,
                               "Gate.Open takes no argument"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, EventListCallsInOrderAndSkipsDestroyedTargets) {
    SceneObject* other = world.createObject("Other");
    EventList list;
    list.add(obj, "SetInt", 7);
    list.add(other, "SetActive", false);
    list.add(obj, "Open");
    list.invoke();
    EXPECT_EQ(gate->lastInt, 7);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(gate->opened, 1);
    world.destroy(other);
    // Destruction takes effect at the end of a frame, so a step is needed before the second invoke
    // can meet a dead target.
    world.step();
    list.invoke();
    // Open stands after the destroyed target's entry, so going from 1 to 2 shows that a skipped
    // entry does not end the list.
    EXPECT_EQ(gate->opened, 2);
    EXPECT_EQ(tr::log().count("the target of SetActive has been destroyed"), 1);
}

TEST_F(RegistryTest, EventListRaisedWithAnArgumentFillsOnlyTheEntriesWithoutOne) {
    SceneObject* hit = world.createObject("Hit");
    EventList list;
    list.add(obj, "SetObject");  // takes what the raise passes
    list.add(obj, "SetInt", 4);  // keeps its own
    list.add(obj, "Open");       // takes nothing: called without it
    list.add(obj, "SetText");    // takes another kind: refused with a line
    list.invokeWith(Ref<SceneObject>(hit));
    EXPECT_EQ(gate->lastObject, hit);
    EXPECT_EQ(gate->lastInt, 4);
    EXPECT_EQ(gate->opened, 1);
    EXPECT_EQ(tr::log().count("Gate.SetText takes text, given"), 1);
}

TEST_F(RegistryTest, UnregisteredSubclassUsesItsRegisteredBase) {
    // Sits on an object of its own: obj already holds a plain Gate, which would satisfy the lookup
    // by name below.
    auto* big = world.createObject("B")->addComponent<GateBig>();
    ASSERT_NE(big->typeInfo(), nullptr);
    EXPECT_EQ(big->typeName(), "Gate");
    EXPECT_NE(big->object().getComponent("Gate"), nullptr);
}

TEST_F(RegistryTest, AddComponentByNameAndUnknownTypes) {
    EXPECT_NE(obj->addComponent("Text"), nullptr);
    EXPECT_EQ(obj->addComponent("Txet"), nullptr);
    EXPECT_EQ(tr::log().count("unknown component type 'Txet'"), 1);
}

TEST_F(RegistryTest, UiModelKeepsValuesInRange) {
    auto* s = obj->addComponent<Slider>();
    // The range is set first, so that 12 is clamped against 0 to 10 and reads back as 10.
    s->setRange(0, 10);
    s->setValue(12);
    EXPECT_EQ(s->value(), 10);
    auto* img = obj->addComponent<Image>();
    img->setFillAmount(-0.5f);
    EXPECT_EQ(img->fillAmount(), 0);
    auto* b = obj->addComponent<Button>();
    b->onClick.add(obj, "Open");
    EXPECT_TRUE(b->click());
    b->interactable = false;
    EXPECT_FALSE(b->click());
    // Still 1 after two clicks: a button that is not interactable returns false and does not raise
    // onClick.
    EXPECT_EQ(gate->opened, 1);
}

class Unlisted : public Component {};
class UnlistedChild : public Unlisted {};

// A block that names a base nobody registered yet is a mistake in the registration list: it
// is refused at once, naming both types, rather than leaving a type without its base's fields.
TEST(TypeRegistryOrder, ABaseMustBeRegisteredBeforeTheTypesOnIt) {
    TypeRegistry reg;
    try {
        reg.type<Gate>("Gate").base<Component>();
        // Reached only if nothing was thrown; without it the test would pass even when the bad
        // base was accepted.
        ADD_FAILURE() << "Component was not registered, yet Gate took it as its base";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("'Gate' names base tr::Component before"));
    }
    reg.type<Component>("Component").abstract();
    // The same block that was refused above now succeeds, so a failed attempt does not block a
    // later one.
    reg.type<Gate>("Gate").base<Component>();
    ASSERT_NE(reg.find("Gate"), nullptr);
    EXPECT_EQ(reg.find("Gate")->base, reg.find("Component"));
    // The rule holds for any base, not just Component: Unlisted is never registered, so its child
    // is refused.
    EXPECT_THROW(reg.type<UnlistedChild>("UnlistedChild").base<tr::test::Unlisted>(),
                 std::logic_error);
}

// Two types under one content name: the second would silently take the name, and content's
// objects, from the first. Registering one type again, under its name or a new one, is fine.
TEST(TypeRegistryOrder, OneNameNamesOneType) {
    TypeRegistry reg;
    reg.type<Component>("Component").abstract();
    reg.type<Gate>("Gate").base<Component>();
    reg.type<Gate>("Gate").base<Component>();
    try {
        reg.type<GateBig>("Gate").base<Gate>();
        ADD_FAILURE() << "GateBig took the name Gate from Gate";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"Gate\""));
    }
    // The refused registration must leave the name with its first owner.
    ASSERT_NE(reg.find("Gate"), nullptr);
    EXPECT_EQ(reg.find("Gate")->cppType, std::type_index(typeid(Gate)));
    // Registering Gate under a new name moves it: "Door" finds it and "Gate" finds nothing, rather
    // than both names staying valid.
    reg.type<Gate>("Door").base<Component>();
    EXPECT_EQ(reg.find("Gate"), nullptr);
    EXPECT_NE(reg.find("Door"), nullptr);
}
// The image's fill is a field the console reads and writes, always the clamped value.
TEST_F(ConsoleTest, ImageFillAmountIsAFieldOfTheImage) {
    EXPECT_TRUE(run("expect field /Canvas/Pause Image.fillAmount 1").ok());
    ASSERT_TRUE(run("call /Canvas/Pause Image.SetFillAmount 0.25").ok());
    EXPECT_THAT(run("print /Canvas/Pause").output, ::testing::HasSubstr("fillAmount = 0.25"));
    // Writing the field clamps just as the operation does: 3 is stored as 1. The next line reads
    // the component directly, so the check does not depend on how the console prints it.
    ASSERT_TRUE(run("set /Canvas/Pause Image.fillAmount 3").ok());
    EXPECT_EQ(obj("/Canvas/Pause").getComponent<Image>()->fillAmount(), 1.0f);
    // A failed expectation reports both the wanted value and the one seen, here the clamped 1.0
    // and not the 3 that was written.
    CommandResult r = run("expect field /Canvas/Pause Image.fillAmount 0.5");
    EXPECT_EQ(r.message, "expected field /Canvas/Pause Image.fillAmount 0.5, saw 1.0");
}

}  // namespace
}  // namespace tr::test
