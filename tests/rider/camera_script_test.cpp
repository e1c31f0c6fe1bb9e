// The follow camera: the turn along the shorter arc, the height easing and its cap, the
// distance kept behind the target, and a camera without a target.

#include "rider/camera_script.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rider_fixture.h"

namespace tr::game::test {
namespace {

class CameraScriptTest : public RiderTest {
  protected:
    void SetUp() override {
        RiderTest::SetUp();
        followed = world.createObject("Horse");
        camera = world.createObject("FollowCamera")->addComponent<CameraScript>();
        camera->target = followed;
    }
    // The camera `distance` behind a target turned `targetYaw`, itself turned `cameraYaw`, at
    // `cameraHeight`, looking at the target.
    void pose(float targetYaw, float cameraYaw, float cameraHeight) {
        followed->transform().setPosition({5, 2, 7});
        followed->transform().setEulerAngles({0, targetYaw, 0});
        const glm::vec3 back =
            math::angleAxis(cameraYaw, {0, 1, 0}) * glm::vec3(0, 0, 1) * camera->distance;
        Transform& t = camera->transform();
        t.setPosition({5 - back.x, cameraHeight, 7 - back.z});
        t.lookAt(followed->transform().position());
    }
    float yaw() const { return camera->transform().eulerAngles().y; }
    float behind() const {  // horizontal distance to the target
        glm::vec3 d = followed->transform().position() - camera->transform().position();
        return std::hypot(d.x, d.z);
    }
    float looksAt() const {  // 1 when the camera faces the target
        glm::vec3 d = followed->transform().position() - camera->transform().position();
        return glm::dot(camera->transform().forward(), glm::normalize(d));
    }

    SceneObject* followed = nullptr;
    CameraScript* camera = nullptr;
};

TEST_F(CameraScriptTest, OneFrameTurnsAndRisesByTheDampedShareAlongTheShorterArc) {
    // Target at height 2, so the wanted height is 5. One frame is 1/60 s.
    struct Case {
        const char* what;
        float targetYaw, cameraYaw, cameraHeight;
        float rotationDamping, heightDamping;
        float yaw, height;  // after the frame
    };
    const Case cases[] = {
        {"a half turn goes the positive way", 180, 0, 5, 3, 2, 9, 5},
        {"across north from 10 to 350: down through 0", 350, 10, 5, 3, 2, 9, 5},
        {"across north from 350 to 10: up through 0", 10, 350, 5, 3, 2, 351, 5},
        {"a 90-degree turn at damping x dt = 1 is done in a frame", 90, 0, 5, 60, 2, 90, 5},
        {"the turn share is capped at 1", 90, 0, 5, 600, 2, 90, 5},
        {"height eased by heightDamping x dt", 0, 0, 2, 3, 2, 0, 2 + 3 * 2.0f / 60},
        {"heightDamping x dt = 1 reaches the height in a frame", 0, 0, 2, 3, 60, 0, 5},
        {"the height share is capped at 1", 0, 0, 2, 3, 600, 0, 5},
        {"from above it comes down", 0, 0, 11, 3, 30, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->rotationDamping = c.rotationDamping;
        camera->heightDamping = c.heightDamping;
        pose(c.targetYaw, c.cameraYaw, c.cameraHeight);
        world.step();
        EXPECT_NEAR(camera_math::deltaAngle(yaw(), c.yaw), 0, 1e-2) << "yaw " << yaw();
        EXPECT_NEAR(camera->transform().position().y, c.height, 1e-4);
        EXPECT_NEAR(behind(), camera->distance, 1e-4);
        EXPECT_NEAR(looksAt(), 1, 1e-5);
    }
}

TEST_F(CameraScriptTest, ATargetTurningAboutSwingsTheCameraAlongOneArcKeepingItsDistance) {
    pose(0, 0, 5);
    world.step();
    followed->transform().setEulerAngles({0, 180, 0});
    float expected = 0;
    for (int frame = 1; frame <= 180; ++frame) {
        world.step();
        expected += camera_math::deltaAngle(expected, 180) * 3.0f / 60;
        ASSERT_NEAR(camera_math::deltaAngle(yaw(), expected), 0, 0.05) << "frame " << frame;
        ASSERT_GE(expected, 0) << "never back the other way";
        ASSERT_NEAR(behind(), 10, 1e-4) << "frame " << frame;
    }
    EXPECT_NEAR(camera_math::deltaAngle(yaw(), 180), 0, 0.1) << "settled behind the turned target";
}

TEST_F(CameraScriptTest, WithoutATargetTheCameraStaysPut) {
    pose(0, 30, 9);
    const glm::vec3 at = camera->transform().position();
    const glm::quat facing = camera->transform().rotation();
    camera->target = nullptr;
    world.runFrames(10);
    EXPECT_EQ(camera->transform().position(), at);
    EXPECT_EQ(camera->transform().rotation(), facing);

    // A target that has been destroyed reads as none.
    camera->target = followed;
    world.destroy(followed);
    world.step();  // the destroy takes effect at the end of this frame
    const glm::vec3 left = camera->transform().position();
    world.runFrames(3);
    EXPECT_EQ(camera->transform().position(), left);
}

}  // namespace
}  // namespace tr::game::test
