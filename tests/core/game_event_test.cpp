// Game events and their scene listeners: raise order, activation, delays and the debug line.

#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/game_assets.h"
#include "core/game_event_relays.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/platform_types.h"

namespace tr::game {
namespace {

// Exercises events from raise to reaction. Each listener object carries a Reaction whose "Hit"
// operation writes the object's name into the journal, so the journal's order is the order of the
// calls. The fixture points this global at its own vector and puts a fresh event named Reward into
// the GameAssets singleton before each test. The later tests cover loading assets from JSON and
// the two components that raise events from a trigger and from an event list.
std::vector<std::string>* journal = nullptr;

class Reaction : public Component {
  public:
    // Needs journal to be set, which SetUp does before any listener is built.
    void Hit() { journal->push_back(object().name()); }
};

class GameEventTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerCoreTypes(registry());
        // Event lists find operations by name, so "Hit" must be registered before a listener is
        // wired to it.
        registry().type<Reaction>("Reaction").base<Component>().op("Hit", &Reaction::Hit);
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        journal = &seen;
        // The singleton outlives a test, so assets of the previous one are dropped first.
        GameAssets::instance().clear();
        // GameAssets owns the event; reward is only a borrowed pointer to it.
        reward = &GameAssets::instance().addEvent(std::make_unique<GameEvent>("Reward"));
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    GameEventListenerVarnelEvent* listener(const std::string& name, bool delay = false,
                                           float delayTime = 0) {
        SceneObject* o = world.createObject(name);
        o->addComponent<Reaction>();
        auto* l = o->addComponent<GameEventListenerVarnelEvent>();
        l->setEnabled(false);  // wire it up before it registers, as content does
        l->listener.Event = reward;
        l->toInvokeOnRaise.add(o, "Hit");
        l->delay = delay;
        l->delayTime = delayTime;
        l->setEnabled(true);
        return l;
    }

    std::vector<std::string> seen;
    World world;
    GameEvent* reward = nullptr;
};

TEST_F(GameEventTest, RaiseReactsFromTheLastRegisteredToTheFirst) {
    listener("A");
    listener("B");
    listener("C");
    reward->Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(GameEventTest, InactiveListenersDoNotReactAndReturnLast) {
    listener("A");
    auto* b = listener("B");
    listener("C");
    // Deactivating B takes it out of the order, and activating it again does not give it its old
    // place between A and C.
    b->object().setActive(false);
    reward->Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "A"}));
    seen.clear();
    b->object().setActive(true);  // registered again at the end: first to be called
    reward->Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(GameEventTest, ListenerThatDeactivatesItselfWhileReactingIsSafe) {
    listener("A");
    auto* b = listener("B");
    // Added after "Hit", so B first writes its name and then switches its own object off in the
    // middle of the raise.
    b->toInvokeOnRaise.add(&b->object(), "SetActive", false);
    listener("C");
    reward->Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "A"}));
    // B is gone from the list, yet A was still reached: walking from the end, removing index 1
    // does not move index 0.
    EXPECT_EQ(reward->listeners.size(), 2u);
}

TEST_F(GameEventTest, UnregisterOfAMissingRecordChangesNothing) {
    listener("A");
    // This record has an event but was never registered, so there is nothing of its own to remove
    // and A must stay.
    GameEventListener stray;
    stray.Event = reward;
    stray.UnregisterSelf();
    GameEventListener none;
    none.UnregisterSelf();  // no event at all
    EXPECT_EQ(reward->listeners.size(), 1u);
}

TEST_F(GameEventTest, RegisteredTwiceIsCalledTwice) {
    GameEventListener rec;
    rec.Event = reward;
    int calls = 0;
    rec.attach([&] { ++calls; });
    rec.RegisterSelf();
    rec.RegisterSelf();
    reward->Raise();
    EXPECT_EQ(calls, 2);
    // Removes one of the two registrations, so the next raise adds one call: 2 + 1 = 3.
    rec.UnregisterSelf();
    reward->Raise();
    EXPECT_EQ(calls, 3);
    // Takes out the last registration before the local record goes out of scope, as the event
    // lives on in GameAssets.
    rec.UnregisterSelf();
}

TEST_F(GameEventTest, DelayedListenerWaitsGameTimeAndWaitsWhilePaused) {
    listener("D", true, 2.0f);
    reward->Raise();
    // Of the 2 s delay, 1.0 s passes here, none during the 5 s at time scale 0, then 0.9 s makes
    // 1.9 s, and the final 0.2 s crosses the limit at 2.1 s.
    world.runSeconds(1.0);
    world.time().setTimeScale(0);
    world.runSeconds(5.0);
    EXPECT_TRUE(seen.empty());
    world.time().setTimeScale(1);
    world.runSeconds(0.9);
    EXPECT_TRUE(seen.empty());
    world.runSeconds(0.2);
    EXPECT_EQ(seen, (std::vector<std::string>{"D"}));
}

TEST_F(GameEventTest, DebugLineNamesTheEventAndTheObject) {
    auto* l = listener("Ads");
    l->debug = true;
    reward->Raise();
    EXPECT_EQ(tr::log().count("Event_Reward_Raised_on_Ads"), 1);
}

TEST_F(GameEventTest, AssetsFromContent) {
    // The second event has an unknown type. That makes define() return false and logs the entry's
    // JSON path, counted from 0, but the valid entries are still created.
    nlohmann::json j = {{"events", {{{"name", "Hide"}}, {{"name", "Bad"}, {"type", "Nope"}}}},
                        {"values", {{{"name", "Lives"}, {"type", "IntValue"}, {"value", 3}}}}};
    EXPECT_FALSE(GameAssets::instance().define(j, "assets.json"));
    EXPECT_NE(GameAssets::instance().event("Hide"), nullptr);
    EXPECT_EQ(tr::log().count("assets.json: /events/1/type: unknown event type Nope"), 1);
    auto* lives = GameAssets::instance().value<int>("Lives");
    ASSERT_NE(lives, nullptr);
    lives->SetValue(2);
    EXPECT_EQ(lives->GetValue(), 2);
    // Asking for a value under the wrong type gives null, not a conversion.
    EXPECT_EQ(GameAssets::instance().value<float>("Lives"), nullptr);
}

// A level's trigger raises its event for the tagged one (a collider on any of his children
// counts), once unless told otherwise; a raiser raises from an event list.
TEST_F(GameEventTest, TriggerRaisesForTheTaggedOneAndRaiserFromAList) {
    listener("Tutorial");
    SceneObject* mark = world.createObject("Mark");
    auto* trigger = mark->addComponent<GameEventTrigger>();
    trigger->Event = reward;
    trigger->tag = "Player";
    SceneObject* rider = world.createObject("Rider");
    rider->setTag("Player");
    SceneObject* body = world.createObject("Body");
    // The collider's object has no tag itself; the match comes from its parent.
    body->setParent(rider);
    auto* riderCollider = body->addComponent<BoxCollider>();
    auto* horseCollider = world.createObject("Horse")->addComponent<BoxCollider>();
    trigger->onTriggerEnter(*horseCollider);
    EXPECT_TRUE(seen.empty()) << "not tagged";
    trigger->onTriggerEnter(*riderCollider);
    trigger->onTriggerEnter(*riderCollider);
    EXPECT_EQ(seen, (std::vector<std::string>{"Tutorial"})) << "once";
    // Clearing the flag lets a trigger that has already fired raise again.
    trigger->once = false;
    trigger->onTriggerEnter(*riderCollider);
    EXPECT_EQ(seen.size(), 2u);

    auto* raiser = world.createObject("Events")->addComponent<GameEventRaiser>();
    raiser->Event = reward;
    EventList list;
    list.add(&raiser->object(), "Raise", {}, "GameEventRaiser");
    list.invoke();
    EXPECT_EQ(seen.size(), 3u);
    // Without an event, the raiser logs its object's path and the count of reactions stays as it
    // was.
    raiser->Event = nullptr;
    list.invoke();
    EXPECT_EQ(tr::log().count("GameEventRaiser on /Events: no event to raise"), 1);
}

}  // namespace
}  // namespace tr::game
