// The riding package's gun: shots take bullets, a reload takes its time and moves what the
// reserve holds, the equipped gun is the current one, and an empty chamber asks once.

#include <gtest/gtest.h>

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/package_types.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/platform_types.h"

namespace tr::test {
namespace {

// Counts how often an event list calls it, whichever list that is.
class Counter : public Component {
  public:
    int calls = 0;
    void Count() { ++calls; }
};

// The gun starts equipped, with no wait between shots, so tests can fire back to back. Tests that
// care about the interval set their own.
class RangedWeaponTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPackageTypes(registry());
        registry().type<Counter>("Counter").base<Component>().op("Count", &Counter::Count);
        SceneObject* o = world.createObject("Gun");
        gun = o->addComponent<RangedWeapon>();
        counter = o->addComponent<Counter>();
        gun->onChamberEmpty.add(o, "Count");
        gun->fireInterval = 0;
        gun->Equip();
        world.step(0.02);
    }
    void run(double seconds) {
        // The small margin absorbs rounding in the summed time, which could otherwise end just
        // under `seconds` and add a step.
        for (double t = 0; t < seconds - 1e-9; t += 0.02) world.step(0.02);
    }
    World world;
    RangedWeapon* gun = nullptr;
    Counter* counter = nullptr;
};

TEST_F(RangedWeaponTest, EquippedGunIsCurrentUntilUnequippedOrDisabled) {
    EXPECT_EQ(RangedWeapon::current(), gun);
    gun->Unequip();
    EXPECT_EQ(RangedWeapon::current(), nullptr);
    gun->Equip();
    // Disabling an equipped gun must clear `current()` too, or callers would go on using a gun
    // that is switched off.
    gun->setEnabled(false);
    EXPECT_EQ(RangedWeapon::current(), nullptr);
    gun->setEnabled(true);
    // Puts the gun away explicitly, so the refused shot below is due to that and not to the gun
    // being disabled.
    gun->Unequip();
    EXPECT_FALSE(gun->fire()) << "an unequipped gun does not shoot";
}

TEST_F(RangedWeaponTest, TakingItOutAndPuttingItAwayAreReportedOnlyWhenTheyChangeIt) {
    // The fixture's gun is out already; counts go to the same counter as the empty chamber.
    gun->onEquipped.add(&gun->object(), "Count");
    // Both lists feed one counter, so the totals below count changes either way. The second
    // Unequip in a row must add nothing.
    gun->onUnequipped.add(&gun->object(), "Count");
    gun->Equip();
    EXPECT_EQ(counter->calls, 0) << "already out";
    gun->Unequip();
    gun->Unequip();
    EXPECT_EQ(counter->calls, 1);
    gun->Equip();
    EXPECT_EQ(counter->calls, 2);
}

TEST_F(RangedWeaponTest, ReloadTakesItsTimeAndMovesOnlyWhatTheReserveHolds) {
    struct Case {
        int chamber, reserve, wantChamber, wantReserve;
    };
    // The chamber holds 8. With 5 in it and 20 in reserve, 3 move over, leaving 8 and 17. With 0
    // and 3, all 3 move. A full chamber or an empty reserve starts no reload.
    for (Case c : {Case{5, 20, 8, 17}, Case{0, 3, 3, 0}, Case{8, 20, 8, 20}, Case{2, 0, 2, 0}}) {
        gun->bulletsInChamber = c.chamber;
        gun->reserveAmmo = c.reserve;
        gun->Reload();
        const bool started = gun->reloading();
        EXPECT_EQ(started, c.chamber < 8 && c.reserve > 0) << c.chamber << "/" << c.reserve;
        if (started) {
            EXPECT_FALSE(gun->fire()) << "no shot while reloading";
            // Stops at 1.4 s, just short of the 1.5 s reload; the 0.2 s further down carries it
            // past the end. Bullets move only when the reload finishes.
            run(1.4);
            EXPECT_EQ(gun->bulletsInChamber, c.chamber) << "not before 1.5 s";
        }
        run(0.2);
        EXPECT_FALSE(gun->reloading());
        EXPECT_EQ(gun->bulletsInChamber, c.wantChamber);
        EXPECT_EQ(gun->reserveAmmo, c.wantReserve);
    }
}

TEST_F(RangedWeaponTest, EmptyChamberAsksOnceAndAgainOnlyAfterItsOwnReload) {
    gun->bulletsInChamber = 2;
    EXPECT_TRUE(gun->fire());
    EXPECT_TRUE(gun->fire());
    // The chamber is empty after two shots, so this one is refused. It must not lead to a second
    // request.
    EXPECT_FALSE(gun->fire());
    run(0.2);
    EXPECT_EQ(counter->calls, 1);
    run(1);
    EXPECT_EQ(counter->calls, 1) << "still empty, asked already";
    gun->Reload();
    run(1.6);
    EXPECT_EQ(gun->bulletsInChamber, 8);
    // The reload allows one new request. These eight shots empty the chamber again, and the count
    // rises to 2 without a ninth pull of the trigger.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(gun->fire());
    run(0.1);
    EXPECT_EQ(counter->calls, 2);
}

TEST_F(RangedWeaponTest, ShotsKeepTheirInterval) {
    gun->fireInterval = 0.25f;
    EXPECT_TRUE(gun->fire());
    EXPECT_FALSE(gun->fire());
    // Thirteen steps of 0.02 s make 0.26 s, just over the interval of 0.25 s.
    run(0.26);
    EXPECT_TRUE(gun->fire());
}

}  // namespace
}  // namespace tr::test
