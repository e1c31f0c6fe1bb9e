// The free-look camera rig: behind and above its target in the default state, easing after it,
// at the rider's head in the first-person view, and on the rider when no target is set.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/package_types.h"
#include "platform/platform_types.h"

namespace tr::test {
namespace {

// Compares by distance, so one tolerance covers all three axes. Tests pass a tight one where the
// camera must be exact and a wider one where it has been easing.
void expectNear(const glm::vec3& got, const glm::vec3& want, float tol, const char* what) {
    EXPECT_LE(glm::length(got - want), tol)
        << what << ": got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x
        << ", " << want.y << ", " << want.z << ")";
}

// Rider and horse stand far apart, so the camera's point alone tells which of them it follows.
class FreeLookCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        registerPlatformTypes(registry());
        registerPackageTypes(registry());
        rider = world.createObject("Rider");
        // No test hands the rider to the rig; it has to find him by itself when no target is set.
        rider->setTag("Player");
        rider->transform().setPosition({10, 0, 0});
        horse = world.createObject("Horse");
        horse->transform().setPosition({0, 0, 20});
        // The head hangs under the saddle, not directly under the horse, so the rig has to search
        // deeper than the first level of children.
        head = world.createObject("Head", world.createObject("Saddle", horse));
        head->transform().setLocalPosition({0, 2.3f, 0.2f});
        SceneObject* rig = world.createObject("CameraRig");
        lens = world.createObject("Camera", world.createObject("Pivot", rig));
        camera = rig->addComponent<FreeLookCamera>();
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }
    void run(double seconds) {
        // Rounds to whole steps, since a quotient such as 0.1 / 0.02 need not come out exact and
        // truncating could lose a step.
        const int steps = static_cast<int>(std::lround(seconds / 0.02));
        for (int i = 0; i < steps; ++i) world.step(0.02);
    }

    World world;
    SceneObject* rider = nullptr;
    SceneObject* horse = nullptr;
    SceneObject* head = nullptr;
    SceneObject* lens = nullptr;  // the rig's camera object
    FreeLookCamera* camera = nullptr;
};

TEST_F(FreeLookCameraTest, WithoutATargetItSitsBehindAndAboveTheRider) {
    // Two steps are enough for a millimetre tolerance, so the first placement is not eased. The
    // offset is 2 up and 5 back: (10, 0, 0) gives (10, 2, -5).
    run(0.04);
    expectNear(camera->cameraPoint(), {10, 2, -5}, 1e-3f, "behind the rider");
    const glm::vec3 look = lens->transform().forward();
    EXPECT_GT(look.z, 0.9f) << "looks ahead";
    EXPECT_LT(look.y, 0) << "and a little down at the rider";
}

TEST_F(FreeLookCameraTest, ItEasesOntoANewTargetAndTurnsWithIt) {
    run(0.04);
    camera->SetTarget(horse);
    // A quarter turn about y takes +z to +x, so the 5 m behind the horse now lie along -x: (0, 0,
    // 20) gives (-5, 2, 20).
    horse->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Five steps are too few to arrive, which shows that a change of target is eased and not a
    // jump.
    run(0.1);
    const glm::vec3 behindHorse{-5, 2, 20};  // the horse faces +x
    EXPECT_GT(glm::length(camera->cameraPoint() - behindHorse), 1) << "not there at once";
    run(2);
    expectNear(camera->cameraPoint(), behindHorse, 0.05f, "behind the horse");
    camera->SetTarget(nullptr);
    run(3);
    expectNear(camera->cameraPoint(), {10, 2, -5}, 0.05f, "back on the rider");
}

TEST_F(FreeLookCameraTest, ARiderSeatedOnAHorseIsFollowedAsTheHorse) {
    // No target is set in this test. The rig must notice that the rider sits under an object with
    // this component and follow that horse, at (0, 2, 15).
    horse->addComponent<HorseController>();
    rider->setParent(horse->findChild("Saddle"), false);
    run(0.04);
    expectNear(camera->cameraPoint(), {0, 2, 15}, 1e-3f, "behind the horse");
    camera->SetFirstPersonView();
    // A single step must reach the head within a millimetre, so entering first person does not
    // ease.
    run(0.02);
    expectNear(camera->cameraPoint(), head->transform().position(), 1e-3f, "the saddle's head");
}

TEST_F(FreeLookCameraTest, FirstPersonIsAtTheRidersHead) {
    camera->SetTarget(horse);
    camera->SetFirstPersonView();
    run(0.04);
    expectNear(camera->cameraPoint(), head->transform().position(), 1e-3f, "the head mounted");
    // On foot the rider has no "Head" object here, so the view falls back to 1.7 m above his
    // position.
    camera->SetTarget(nullptr);
    run(0.02);
    expectNear(camera->cameraPoint(), {10, 1.7f, 0}, 1e-3f, "eye height on foot");
    camera->SetDefaultState();
    // Leaving first person eases back, hence the long run and the wider tolerance.
    run(3);
    expectNear(camera->cameraPoint(), {10, 2, -5}, 0.05f, "third person again");
}

TEST_F(FreeLookCameraTest, ADisabledRigStaysWhereItWas) {
    run(0.04);
    camera->setEnabled(false);
    // The rider moves 40 m while the rig is off, so any following at all would show in the
    // camera's point.
    rider->transform().setPosition({50, 0, 0});
    run(0.5);
    expectNear(camera->cameraPoint(), {10, 2, -5}, 1e-3f, "the dead horse's camera");
}

}  // namespace
}  // namespace tr::test
