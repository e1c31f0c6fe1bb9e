// The dismount button's two lists and their tenth of a second, and the rider's ragdoll made
// once at death.

#include <gtest/gtest.h>

#include <memory>

#include "platform/kernel/template.h"
#include "rider/dismount_logic.h"
#include "rider/player_ragdoll_controller.h"
#include "rider_fixture.h"

namespace tr::game::test {
namespace {

// Each of the button's two lists is a single mark with its own name, so the fixture's marks show
// which list ran, how often and at what scaled time.
class DismountTest : public RiderTest {
  protected:
    void SetUp() override {
        RiderTest::SetUp();
        button = world.createObject("Dismount")->addComponent<DismountLogic>();
        button->thingsToCallBeforeDismount = says("before");
        button->dismountEvent = says("dismount");
        world.step();
    }
    DismountLogic* button = nullptr;
};

TEST_F(DismountTest, ATapRunsThePreparationAtOnceAndTheDismountATenthLater) {
    const double tap = world.time().time;
    button->dismount();
    // No frame runs between the tap and this check, so the first list has to run inside dismount()
    // itself.
    EXPECT_EQ(names(), std::vector<std::string>{"before"});
    world.runSeconds(0.3);
    ASSERT_EQ(timesOf("dismount").size(), 1u);
    // A delayed call can only land on a frame, so the wait may miss 0.1 s by up to one frame of
    // 1/60 s.
    EXPECT_NEAR(timesOf("dismount")[0] - tap, 0.1, kFrame + 1e-9);
}

TEST_F(DismountTest, ASecondTapWithinTheTenthStartsOverAndDismountsOnce) {
    button->dismount();
    // Half the wait has passed, so the first dismount is still pending at the second tap. Were it
    // not replaced, the half second that follows would show two "dismount" marks.
    world.runSeconds(0.05);
    const double second = world.time().time;
    button->dismount();
    world.runSeconds(0.5);
    EXPECT_EQ(names(), (std::vector<std::string>{"before", "before", "dismount"}));
    ASSERT_EQ(timesOf("dismount").size(), 1u);
    EXPECT_NEAR(timesOf("dismount")[0] - second, 0.1, kFrame + 1e-9);
}

TEST_F(DismountTest, TheWaitIsGameTime) {
    // The scale is 0 before the tap, so the wait begins with scaled time standing still. Once the
    // scale is 1 again, 0.2 s covers the whole 0.1 s wait.
    world.time().setTimeScale(0);
    button->dismount();
    world.runSeconds(1);
    EXPECT_TRUE(timesOf("dismount").empty()) << "no dismount while the game is stopped";
    world.time().setTimeScale(1);
    world.runSeconds(0.2);
    EXPECT_EQ(timesOf("dismount").size(), 1u);
}

class RagdollTest : public RiderTest {
  protected:
    void SetUp() override {
        RiderTest::SetUp();
        ragdoll = std::make_shared<CodeTemplate>("Ragdoll", [](SceneObject&) {});
        world.addTemplate(ragdoll);
        rider = world.createObject("Rider")->addComponent<PlayerRagdollController>();
        rider->RagdollPrefabOfThisPlayer = ragdoll.get();
        place = world.createObject("DeathPlace");
        // Neither the position nor the turn is a default, so a ragdoll left at the origin or
        // unturned would fail the checks.
        place->transform().setPosition({3, 1, -4});
        place->transform().setEulerAngles({0, 90, 0});
        world.step();
    }
    int ragdolls() const {
        int n = 0;
        // Counts by the name the template gives its copies, passing over empty slots and objects
        // already destroyed.
        for (SceneObject* o : world.objects()) n += o && !o->destroyed() && o->name() == "Ragdoll";
        return n;
    }
    std::shared_ptr<CodeTemplate> ragdoll;
    PlayerRagdollController* rider = nullptr;
    SceneObject* place = nullptr;
};

TEST_F(RagdollTest, TwoDeathsMakeOneRagdollWhereTheFirstSays) {
    EXPECT_EQ(PlayerRagdollController::instance.get(), rider);
    rider->enableRagdollAndDie(place);
    SceneObject* other = world.createObject("Elsewhere");
    // The second death names a different spot, so the position check below also proves that the
    // later call did not move the first ragdoll.
    rider->enableRagdollAndDie(other);
    world.step();
    EXPECT_EQ(ragdolls(), 1);
    EXPECT_TRUE(rider->created);
    SceneObject* made = nullptr;
    for (SceneObject* o : world.objects())
        if (o && o->name() == "Ragdoll") made = o;
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(glm::distance(made->transform().position(), glm::vec3(3, 1, -4)), 0, 1e-5);
    EXPECT_NEAR(math::angle(made->transform().rotation(), place->transform().rotation()), 0, 1e-3);
    EXPECT_TRUE(rider->object().activeSelf()) << "the living rider is left to the death wiring";
}

TEST_F(RagdollTest, NoPlaceOrNoTemplateMakesNothingWithOneLineAndALaterDeathStillCounts) {
    // Each refused call logs one error and leaves `created` false. The log is not cleared in
    // between, so the count goes from 1 to 2, and the third call, with both place and template,
    // can still make the ragdoll.
    rider->enableRagdollAndDie(nullptr);
    EXPECT_EQ(errors(), 1);
    EXPECT_FALSE(rider->created);
    rider->RagdollPrefabOfThisPlayer = nullptr;
    rider->enableRagdollAndDie(place);
    EXPECT_EQ(errors(), 2);
    rider->RagdollPrefabOfThisPlayer = ragdoll.get();
    rider->enableRagdollAndDie(place);
    EXPECT_EQ(ragdolls(), 1);
}

}  // namespace
}  // namespace tr::game::test
