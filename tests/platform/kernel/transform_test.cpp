// Transforms: world values through parents, Euler angles in degrees, look-at and the rotation
// helpers.

#include <glm/gtc/epsilon.hpp>

#include "engine_fixture.h"

namespace tr::test {
namespace {

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

using TransformTest = EngineTest;

TEST_F(TransformTest, WorldValuesComeThroughTheParents) {
    SceneObject* p = world.createObject("P");
    SceneObject* c = world.createObject("C", p);
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    EXPECT_TRUE(near(c->transform().position(), {12, 0, 0}));  // forward of a yaw of 90 is +x
    EXPECT_TRUE(near(c->transform().forward(), {1, 0, 0}));
    c->transform().setPosition({10, 4, 0});
    EXPECT_TRUE(near(c->transform().localPosition(), {0, 2, 0}));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    SceneObject* a = world.createObject("A");
    SceneObject* b = world.createObject("B");
    a->transform().setPosition({5, 0, 0});
    b->transform().setPosition({1, 1, 1});
    b->setParent(a);
    EXPECT_TRUE(near(b->transform().position(), {1, 1, 1}));
    b->setParent(nullptr, false);
    EXPECT_TRUE(near(b->transform().position(), {-4, 1, 1}));
    a->setParent(b);
    b->setParent(a);  // would make a loop: refused
    EXPECT_EQ(b->parent(), nullptr);
}

struct EulerCase {
    glm::vec3 degrees;
};

class EulerTable : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTable, RoundTrips) {
    glm::quat q = math::euler(GetParam().degrees);
    glm::quat back = math::euler(math::toEuler(q));
    EXPECT_LT(math::angle(q, back), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerTable,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 90, 0}},
                                           EulerCase{{30, 45, 60}}, EulerCase{{-10, 200, 5}},
                                           EulerCase{{89, 0, 0}}, EulerCase{{0, 0, 180}}));

TEST(TransformMath, EulerAnglesReadBackInZeroTo360) {
    glm::vec3 e = math::toEuler(math::euler({0, -90, 0}));
    EXPECT_TRUE(near(e, {0, 270, 0}, 1e-3f));
}

TEST(TransformMath, RotateTowardsStepsAtMostTheGivenAngle) {
    glm::quat from = math::euler({0, 0, 0});
    glm::quat to = math::euler({0, 90, 0});
    glm::quat step = math::rotateTowards(from, to, 30);
    EXPECT_NEAR(math::angle(from, step), 30, 1e-2);
    EXPECT_LT(math::angle(math::rotateTowards(from, to, 120), to), 1e-3f);  // never overshoots
}

TEST(TransformMath, MoveTowardsNeverOvershoots) {
    EXPECT_TRUE(near(math::moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(near(math::moveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0}));
    EXPECT_FLOAT_EQ(math::moveTowards(5.0f, 0.0f, 2.0f), 3.0f);
}

TEST(TransformMath, BlendsTakeTheShortWayAndClamp) {
    glm::quat a = math::euler({0, 0, 0});
    glm::quat b = math::euler({0, 90, 0});
    EXPECT_NEAR(math::angle(a, math::slerp(a, b, 0.5f)), 45, 1e-2);
    EXPECT_NEAR(math::angle(a, math::lerp(a, -b, 0.5f)), 45, 1e-2);  // -b is the same rotation
    EXPECT_LT(math::angle(b, math::slerp(a, b, 2.0f)), 1e-3f);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    SceneObject* o = world.createObject("O");
    o->transform().setPosition({1, 0, 1});
    o->transform().lookAt({1, 0, -5});
    EXPECT_TRUE(near(o->transform().forward(), {0, 0, -1}));
    EXPECT_TRUE(near(o->transform().up(), {0, 1, 0}));
    o->transform().lookAt({1, 10, 1});  // straight up: still a valid rotation
    EXPECT_TRUE(near(o->transform().forward(), {0, 1, 0}));
}

}  // namespace
}  // namespace tr::test
