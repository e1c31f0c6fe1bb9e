// The riding HUD's weapon scripts: when the reload button is live, the reload sequence's three
// lists and their timing, a second tap that starts over, the gun's own call when it runs dry,
// the weapon-button relay, the animator bridge and hits passed on to a damage receiver.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/damage.h"
#include "platform/packages/damage_receiver.h"
#include "platform/packages/package_types.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/touch_button.h"
#include "platform/platform_types.h"
#include "platform/ui.h"
#include "rider/call_events_after_some_time.h"
#include "rider/damage_stallward.h"
#include "rider/fire_handler.h"
#include "rider/reload_riding_weapon.h"
#include "rider/rider_types.h"

namespace tr::game {
namespace {

// Every wait in these tests is a run of such steps, so a delay of 0.3 s is 15 frames and an event
// can be timed no finer than one frame.
constexpr double kFrame = 0.02;

// Notes which list ran and when (scaled seconds).
class Journal : public Component {
  public:
    struct Entry {
        std::string what;
        double at;
    };
    std::vector<Entry> entries;
    // Called by name from the event lists, with the text stored in the list as its argument. The
    // tests tell the lists apart by that text.
    void Note(const std::string& what) { entries.push_back({what, world().time().time}); }
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what;
        return n;
    }
};

// Builds a gun, the HUD's reload button and a Journal, joined by event lists as in the scene.
// Pressing R or emptying the chamber starts the reload sequence, and its three lists write to the
// Journal, so a test reads the order and timing from there. The gun starts out of hand; tests that
// need it call Equip.
class WeaponsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        // Some tests end by expecting an empty log, so lines left by an earlier test must go
        // first.
        tr::log().clear();
        // The instance is shared between tests; cleared here, it can be taken by the component
        // added below.
        ReloadRidingWeapon::resetInstance();
        registerPlatformTypes(registry());
        registerPackageTypes(registry());
        registerRiderTypes(registry());
        // The event lists find methods by name, so the test's own component has to be registered
        // like the real ones.
        registry().type<Journal>("Journal").base<Component>().op("Note", &Journal::Note);
        SceneObject* notes = world.createObject("Journal");
        journal = notes->addComponent<Journal>();

        SceneObject* g = world.createObject("Pistol");
        gun = g->addComponent<RangedWeapon>();
        // Lets a test fire several shots within one frame.
        gun->fireInterval = 0;

        // The HUD's reload button, wired as the scene wires it.
        button = world.createObject("Reload");
        image = button->addComponent<Image>();
        button->addComponent<Button>();
        touch = button->addComponent<TouchButton>();
        touch->key = "R";
        touch->onPress.add(button, "reload");
        reload = button->addComponent<ReloadRidingWeapon>();
        reload->thingsToCallBeforeReload.add(notes, "Note", std::string("before"));
        reload->reloadEvent.add(notes, "Note", std::string("reload"));
        reload->thingsToCallAfterReload.add(notes, "Note", std::string("after"));
        // The gun's own way into the sequence: an empty chamber calls a different method from the
        // one the key calls.
        gun->onChamberEmpty.add(button, "reloadingTheGun");
        world.step(kFrame);
    }
    void TearDown() override {
        ReloadRidingWeapon::resetInstance();
        tr::log().setEchoToStderr(true);
    }
    void run(double seconds) {
        // Rounds instead of truncating, so a quotient a hair under a whole number does not lose a
        // frame.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) world.step(kFrame);
    }
    // Takes exactly one frame. The key is released after the step with no step of its own, so
    // callers that need exact spacing count this frame in.
    void tap() {
        world.input().press("R");
        world.step(kFrame);
        world.input().release("R");
    }
    // When `what` ran, in seconds after `from`; -1 when it did not.
    std::vector<double> times(const std::string& what, double from) const {
        // One entry for each run, in order, and an empty vector when there was none. Runs earlier
        // than from come out negative.
        std::vector<double> out;
        for (const auto& e : journal->entries)
            if (e.what == what) out.push_back(e.at - from);
        return out;
    }
    bool live() const { return image->enabled() && touch->enabled(); }

    World world;
    Journal* journal = nullptr;
    RangedWeapon* gun = nullptr;
    SceneObject* button = nullptr;
    Image* image = nullptr;
    TouchButton* touch = nullptr;
    ReloadRidingWeapon* reload = nullptr;
};

void expectTimes(const std::vector<double>& got, const std::vector<double>& want,
                 const std::string& what) {
    // Stops here on a length mismatch, so the loop never indexes past the end of got. It leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], kFrame + 1e-6) << what << " #" << i;
}

TEST_F(WeaponsTest, TheButtonIsLiveOnlyWhenAReloadMakesSense) {
    EXPECT_EQ(ReloadRidingWeapon::instance.get(), reload);
    // A full chamber of 8 or an empty reserve keeps the button dead. The 9/3 row shows that any
    // chamber count other than 8 passes, not just a lower one.
    const struct {
        int chamber, reserve;
        bool live;
    } cases[] = {{8, 20, false}, {5, 0, false}, {5, 1, true}, {0, 3, true}, {9, 3, true}};
    gun->Equip();
    for (const auto& c : cases) {
        gun->bulletsInChamber = c.chamber;
        gun->reserveAmmo = c.reserve;
        world.step(kFrame);
        EXPECT_EQ(live(), c.live) << c.chamber << "/" << c.reserve;
        journal->entries.clear();
        // Called directly, past the disabled button, to show that the request checks the ammo
        // itself. The before list runs inside the call, so no frame is needed before counting.
        reload->reload();
        EXPECT_EQ(journal->count("before"), c.live ? 1 : 0) << c.chamber << "/" << c.reserve;
        // Ends the sequence a live case has started, so it cannot run on into the next row.
        reload->stopAllRoutines();
    }
    // No gun in hand: the button keeps its last state and a request does nothing.
    gun->Unequip();
    // The last row left the button live, and 8 in the chamber would turn it off if the gun were
    // still in hand. Staying live shows that the state is not updated without one.
    gun->bulletsInChamber = 8;
    world.step(kFrame);
    EXPECT_TRUE(live());
    journal->entries.clear();
    reload->reload();
    EXPECT_EQ(journal->count("before"), 0);
}

TEST_F(WeaponsTest, ATapRunsTheThreeListsAtZeroThreeTenthsAndTwoPointThree) {
    gun->Equip();
    gun->bulletsInChamber = 5;
    gun->reserveAmmo = 1;
    world.step(kFrame);
    ASSERT_TRUE(live());
    const double tappedAt = world.time().time + kFrame;  // the key is read in the next frame
    tap();
    EXPECT_TRUE(reload->reloading);
    // Longer than the whole sequence: the reload list comes 0.3 s after the tap and the after list
    // 2 s later.
    run(3);
    expectTimes(times("before", tappedAt), {0}, "before");
    expectTimes(times("reload", tappedAt), {0.3}, "reload");
    expectTimes(times("after", tappedAt), {2.3}, "after");
    EXPECT_FALSE(reload->reloading);
}

TEST_F(WeaponsTest, ASecondTapStartsOverAndTheFirstAfterListNeverRuns) {
    gun->Equip();
    gun->bulletsInChamber = 5;
    gun->reserveAmmo = 10;
    world.step(kFrame);
    const double first = world.time().time + kFrame;
    tap();
    // The tap has used one frame, so 49 more put the second press exactly 1 s after the first.
    run(1 - kFrame);
    const double second = world.time().time + kFrame;
    tap();
    run(3);
    EXPECT_NEAR(second - first, 1, 1e-6);
    // Times count from the second tap, so the first sequence shows at -1 and -0.7. Its after list
    // would have come at 2.3 - 1 = 1.3, and its absence shows that the second tap cancelled it.
    expectTimes(times("before", second), {-1, 0}, "before");
    expectTimes(times("reload", second), {-0.7, 0.3}, "reload");
    expectTimes(times("after", second), {2.3}, "after: only the second sequence's");

    // Hidden mid-sequence (the weapon list put the pistol away): the rest never runs.
    journal->entries.clear();
    // The reload list only writes a note in this test, so the ammo is still 5/10 and the button
    // takes another tap.
    tap();
    run(0.5);
    // At 0.5 s the reload list has run and the after list is still due at 2.3 s, so hiding must
    // cancel that wait and clear the flag.
    button->setActive(false);
    EXPECT_FALSE(reload->reloading);
    run(3);
    EXPECT_EQ(journal->count("after"), 0);
}

TEST_F(WeaponsTest, ADelayedAfterReloadRunsOnlyTheAfterList) {
    const double at = world.time().time;
    reload->callAfterReloadTime(0.5f);
    run(1);
    expectTimes(times("after", at), {0.5}, "after");
    EXPECT_EQ(journal->count("before"), 0);
}

TEST_F(WeaponsTest, AGunRunDryStartsTheSequenceByItselfOnce) {
    gun->Equip();
    gun->bulletsInChamber = 2;
    gun->reserveAmmo = 20;
    // The sequence's reload step is the gun's own reload, as the scene wires it.
    reload->reloadEvent.add(&gun->object(), "Reload");
    world.step(kFrame);
    // Two shots empty the chamber of 2, and the second one raises onChamberEmpty. No key is
    // pressed in this test.
    EXPECT_TRUE(gun->fire());
    EXPECT_TRUE(gun->fire());
    run(1);
    EXPECT_EQ(journal->count("before"), 1);
    EXPECT_EQ(journal->count("reload"), 1);
    run(2);
    EXPECT_EQ(journal->count("before"), 1) << "asked once";
    EXPECT_EQ(journal->count("after"), 1);
    // The refill takes 8 from the reserve of 20, leaving 12.
    EXPECT_EQ(gun->bulletsInChamber, 8);
    EXPECT_EQ(gun->reserveAmmo, 12);
    EXPECT_FALSE(live()) << "full again";
}

// The weapon list's relay, on a weapon button that shows its icon.
class RelayTest : public WeaponsTest {
  protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        SceneObject* rider = world.createObject("Rider");
        riderAnimator = rider->addComponent<Animator>();
        // Any value but 0 would do; it makes the switch to unarmed visible.
        riderAnimator->setInteger("WeaponType", 2);
        SceneObject* b = world.createObject("WeaponButton");
        icon = b->addComponent<Image>();
        relay = b->addComponent<CallEventsAfterSomeTime>();
        relay->playerAnimator = riderAnimator;
        // This is the reload button of the base fixture, so the relay tests can watch it being
        // hidden and shown.
        relay->reloadButton = button;
        relay->imgRefToCheckImgName = icon;
        relay->eevntsToCall.add(&journal->object(), "Note", std::string("events"));
        relay->eevntsToCall2ForImgChkEvent.add(&journal->object(), "Note",
                                               std::string("unarmed events"));
        world.step(kFrame);
    }
    Animator* riderAnimator = nullptr;
    Image* icon = nullptr;
    CallEventsAfterSomeTime* relay = nullptr;
};

TEST_F(RelayTest, ASecondCallWithinTheDelayLeavesOnlyTheSecondSchedule) {
    const double first = world.time().time;
    relay->callEventAfterTime(1);
    run(0.5);
    relay->callEventAfterTime(1);
    run(2);
    // The second call came at 0.5 s and waits its own full second, so the list runs at 1.5. A
    // surviving first schedule would add an entry at 1.
    expectTimes(times("events", first), {1.5}, "events");
}

TEST_F(RelayTest, TheUnarmedIconSwitchesAtOnceThePistolBringsTheReloadButtonBack) {
    relay->cehckImageName = true;
    icon->sprite = "unarmedMobileIcon";
    relay->callEventAfterTime(1);
    // No frame has passed since the call: the unarmed branch acts at once and ignores the delay.
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(riderAnimator->getInteger("WeaponType"), 0);
    EXPECT_EQ(journal->count("unarmed events"), 1);
    run(1.5);
    // Well past the 1 s delay, the ordinary list still has not run, so the unarmed icon replaces
    // it instead of preceding it.
    EXPECT_EQ(journal->count("events"), 0);
    EXPECT_FALSE(button->activeSelf());

    icon->sprite = "pistol";
    const double at = world.time().time;
    relay->callEventAfterTime(1);
    // Stops just short of the 1 s delay; the next 0.2 s crosses it. The button must come back with
    // the delayed list, not at the call.
    run(0.9);
    EXPECT_FALSE(button->activeSelf());
    run(0.2);
    EXPECT_TRUE(button->activeSelf());
    expectTimes(times("events", at), {1}, "events");

    // Another weapon's icon: the list runs, the reload button stays hidden.
    icon->sprite = "sword";
    relay->callEventAfterTime(0.5);
    run(1);
    EXPECT_FALSE(button->activeSelf());
    // One run from the pistol and one from the sword; the unarmed call added none.
    EXPECT_EQ(journal->count("events"), 2);
}

TEST_F(RelayTest, FireHandlerFeedsTheRidersAnimatorEachFrame) {
    auto* fire = riderAnimator->object().addComponent<FireHandler>();
    world.step(kFrame);
    EXPECT_FALSE(riderAnimator->getBool("weapon"));
    fire->Weapon();
    world.step(kFrame);
    EXPECT_TRUE(riderAnimator->getBool("weapon"));
    riderAnimator->setBool("weapon", false);  // whatever else writes it, the next frame restores it
    world.step(kFrame);
    EXPECT_TRUE(riderAnimator->getBool("weapon"));
    fire->SetFire();
    // Unlike the weapon flag, Fire reaches the animator inside the call, so no frame is stepped
    // before the check.
    EXPECT_TRUE(riderAnimator->getBool("Fire"));
    fire->ResetFire();
    EXPECT_FALSE(riderAnimator->getBool("Fire"));
    EXPECT_EQ(tr::log().lines().size(), 0u);
}

TEST_F(WeaponsTest, AHitIsPassedToTheNearestReceiverAndIgnoredWithoutOne) {
    SceneObject* horse = world.createObject("EnemyHorse");
    auto* stats = horse->addComponent<Stats>();
    auto* receiver = horse->addComponent<DamageReceiver>();
    receiver->damageMultiplier = 2;
    // The leg has no receiver of its own, so a hit on it must find the one on its parent. The rock
    // has none anywhere above it.
    SceneObject* leg = world.createObject("Leg", horse);
    SceneObject* rock = world.createObject("Rock");
    SceneObject* rider = world.createObject("Rider");
    // A quarter turn about y points the rider's forward from +z to +x, which is the direction the
    // receiver must report below.
    rider->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto* forward = rider->addComponent<DamageStallward>();
    forward->stat = {"Health", 15, StatModify::Subtract};
    // The rider's shot raises its damage list with the object hit.
    EventList onDamage;
    onDamage.add(rider, "DealDamage");
    world.step(kFrame);
    onDamage.invokeWith(Ref<SceneObject>(leg));
    EXPECT_FLOAT_EQ(stats->value("Health"), 70) << "15 at the receiver's multiplier of 2";
    EXPECT_EQ(receiver->lastDamager.get(), rider);
    EXPECT_LT(glm::length(receiver->lastDirection - glm::vec3(1, 0, 0)), 1e-5f);
    onDamage.invokeWith(Ref<SceneObject>(rock));
    DamageRecord record;
    record.receiver = rock;
    // The same hit on the rock through the other form of the call, with a record instead of an
    // object. Neither form may count as a hit or write to the log.
    forward->DealDamage(record);
    EXPECT_EQ(receiver->hits, 1);
    EXPECT_EQ(tr::log().lines().size(), 0u);
}

}  // namespace
}  // namespace tr::game
