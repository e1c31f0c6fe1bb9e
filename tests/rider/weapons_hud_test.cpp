// The riding HUD's weapon helpers: the sprint button shown and hidden (a hide ends the
// sprint), the rider's requests relayed to it, and the weapon list sliding in and out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/tween.h"
#include "platform/store/key_value_store.h"
#include "rider/player_ragdoll_controller.h"
#include "rider/sprint_toggle.h"
#include "rider/weapon_lag_controller.h"
#include "rider/weapons_list_controller.h"
#include "rider_fixture.h"

namespace tr::game::test {
namespace {

// Runs the sprint toggle and the HUD controller against a fresh in-memory store. Each value the
// sprint event raises goes into raised, so a test can check both what was sent and how often.
class SprintButtonTest : public RiderTest {
  protected:
    void SetUp() override {
        RiderTest::SetUp();
        Constants::reset();
        store = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(store.get());
        WeaponLagController::resetInstance();
        event.listen([this](bool v) { raised.push_back(v); });
        button = world.createObject("Sprint");
        toggle = button->addComponent<SprintToggle>();
        toggle->sprintEvent = &event;
        lag = world.createObject("HUD")->addComponent<WeaponLagController>();
        lag->SprintButton = button;
        // SprintButton is set only after the controller is added, so the controller takes the
        // button's toggle during this frame. Before it, st has nothing to point to.
        world.step();
    }
    void TearDown() override {
        // The store is a member and outlives TearDown only briefly, so the manager must let go of
        // the raw pointer here or it would dangle into the next test.
        PlayerPrefsManager::useStore(nullptr);
        Constants::reset();
        RiderTest::TearDown();
    }

    std::unique_ptr<KeyValueStore> store;
    HorseBoolEvent event{"RiderAidsSprintTest"};
    std::vector<bool> raised;
    SceneObject* button = nullptr;
    SprintToggle* toggle = nullptr;
    WeaponLagController* lag = nullptr;
};

TEST_F(SprintButtonTest, TheControllerIsTheSceneInstanceAndTakesTheButtonsToggle) {
    EXPECT_EQ(WeaponLagController::instance.get(), lag);
    EXPECT_EQ(lag->st.get(), toggle);
}

TEST_F(SprintButtonTest, TwoTapsHideTheButtonEndingTheSprintThenShowItWithoutResumingIt) {
    toggle->SprintButtonClicked();
    ASSERT_TRUE(toggle->isCalled);
    // Drops what the starting tap raised, so the comparisons below see only what hiding and
    // showing send.
    raised.clear();

    lag->funcForClick();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(toggle->isCalled) << "a hidden button ends the sprint";
    EXPECT_EQ(raised, std::vector<bool>{false});

    lag->funcForClick();
    // Gives the shown button a whole frame, so a sprint resumed on the next update would be caught
    // too.
    world.step();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(toggle->isCalled) << "showing the button does not sprint again";
    EXPECT_EQ(raised, std::vector<bool>{false});
}

TEST_F(SprintButtonTest, TheRidersRequestsReachTheController) {
    auto* rider = world.createObject("Rider")->addComponent<PlayerRagdollController>();
    toggle->SprintButtonClicked();
    rider->hideSprintButton();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(toggle->isCalled);
    rider->showSprintButton();
    EXPECT_TRUE(button->activeSelf());

    // A scene without the riding HUD: the requests have nowhere to go.
    world.destroy(&lag->object());
    world.step();
    rider->hideSprintButton();
    rider->showSprintButton();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(errors(), 0);
}

TEST_F(SprintButtonTest, AButtonWithoutAToggleIsReportedOnceAndStillHides) {
    SceneObject* bare = world.createObject("BareButton");
    auto* other = world.createObject("OtherHUD")->addComponent<WeaponLagController>();
    other->SprintButton = bare;
    world.step();
    // The missing toggle is reported during the first frame; the two hides below must add nothing
    // to the count.
    EXPECT_EQ(errors(), 1);
    other->hideSprint();
    other->hideSprint();
    EXPECT_FALSE(bare->activeSelf());
    EXPECT_EQ(errors(), 1);
}

// Hangs the list under a HUD moved 100 along x, so local and world positions differ. A slide that
// wrote world positions would leave the local x at -100 instead of 0, which the x check in the
// step test catches.
class WeaponListTest : public RiderTest {
  protected:
    void SetUp() override {
        RiderTest::SetUp();
        SceneObject* hud = world.createObject("HUD");
        hud->transform().setPosition({100, 0, 0});  // the slide is in the HUD's own space
        list = world.createObject("WeaponList", hud);
        list->transform().setLocalPosition(kOut);
        controller = world.createObject("ListButton")->addComponent<WeaponsListController>();
        controller->dtAnimation = {list, kOut, kIn, 0.3f};
        world.step();
    }
    glm::vec3 at() const { return list->transform().localPosition(); }
    void settle() { world.runSeconds(0.5); }

    static constexpr glm::vec3 kOut{0, -120, 0}, kIn{0, 0, 0};
    SceneObject* list = nullptr;
    WeaponsListController* controller = nullptr;
};

TEST_F(WeaponListTest, TapsAndHidesSlideTheListAndFlipTheFlag) {
    struct Step {
        const char* what;
        bool tap;  // the list button; else a hide
        glm::vec3 lands;
        bool showing;
    };
    // A tap flips the flag and slides to match it, while a hide slides out and leaves the flag
    // alone. So after tap and hide the flag is still true with the list out; the next tap turns it
    // false and plays towards a place already reached, and only the tap after that brings the list
    // in.
    const Step steps[] = {
        {"tap: in", true, kIn, true},
        {"hide: out, the flag stays", false, kOut, true},
        {"tap: backwards again, nothing moves", true, kOut, false},
        {"tap: in", true, kIn, true},
        {"tap: out", true, kOut, false},
        {"hide while out: stays out", false, kOut, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.tap)
            controller->showWeaponsList();
        else
            controller->hideWeaponList();
        settle();
        EXPECT_NEAR(at().y, s.lands.y, 1e-3);
        EXPECT_NEAR(at().x, s.lands.x, 1e-3);
        EXPECT_EQ(controller->weaponIsShowing, s.showing);
    }
}

TEST_F(WeaponListTest, ASlideTurnedBackHalfwayTakesOnlyTheTimeLeft) {
    controller->showWeaponsList();
    world.runSeconds(0.15);
    const float turnedAt = at().y;
    EXPECT_GT(turnedAt, kOut.y + 30);
    EXPECT_LT(turnedAt, kIn.y - 30);
    controller->showWeaponsList();
    // The way back takes the share of 0.3 s that matches the distance covered: turned at y = -60,
    // that is 0.3 * 60 / 120 = 0.15 s. Two frames of slack are added, so a slide back that took
    // the full 0.3 s would still be moving.
    world.runSeconds(0.3 * (turnedAt - kOut.y) / (kIn.y - kOut.y) + 2 * kFrame);
    EXPECT_NEAR(at().y, kOut.y, 1e-3);
    EXPECT_FALSE(Tweens::of(world).isTweening(*list));
}

TEST_F(WeaponListTest, WithoutATargetTheControllersOwnObjectSlides) {
    controller->dtAnimation.target = nullptr;
    // Starts at neither end of the slide, so landing on kIn proves that this object moved, while
    // the list stays at kOut.
    controller->transform().setPosition({0, -50, 0});
    controller->showWeaponsList();
    settle();
    EXPECT_NEAR(controller->transform().position().y, kIn.y, 1e-3);
    EXPECT_NEAR(at().y, kOut.y, 1e-3);
}

}  // namespace
}  // namespace tr::game::test
