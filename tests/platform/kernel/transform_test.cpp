// Transforms: world values through parents, kept until something under or above them changes,
// Euler angles in degrees, look-at and the rotation helpers.

#include <glm/gtc/epsilon.hpp>

#include <functional>

#include "engine_fixture.h"
#include "platform/kernel/template.h"

namespace tr::test {
namespace {

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    // Every component must differ by less than eps. A component that is not a number fails too,
    // because no comparison with it holds.
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

using TransformTest = EngineTest;

// The parent's scale applies first, then its rotation, then its position: (0, 0, 1) becomes (0, 0,
// 2), turns to (2, 0, 0) and lands on (12, 0, 0). Setting a world position runs this backwards:
// (10, 4, 0) less (10, 0, 0) is (0, 4, 0), and halving it gives (0, 2, 0).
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

// To stay at (1, 1, 1) under a parent at (5, 0, 0), b takes the local position (-4, 1, 1).
// Unparenting with false keeps those local values, so they become its world position.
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

// Compares the rotations and not the angles, because different sets of Euler angles can describe
// the same rotation.
TEST_P(EulerTable, RoundTrips) {
    glm::quat q = math::euler(GetParam().degrees);
    glm::quat back = math::euler(math::toEuler(q));
    EXPECT_LT(math::angle(q, back), 1e-2f);
}

// The angles include negative ones, one above 180 and a pitch of 89, close to the 90 where yaw and
// roll can no longer be told apart.
INSTANTIATE_TEST_SUITE_P(Angles, EulerTable,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 90, 0}},
                                           EulerCase{{30, 45, 60}}, EulerCase{{-10, 200, 5}},
                                           EulerCase{{89, 0, 0}}, EulerCase{{0, 0, 180}}));

TEST(TransformMath, EulerAnglesReadBackInZeroTo360) {
    glm::vec3 e = math::toEuler(math::euler({0, -90, 0}));
    EXPECT_TRUE(near(e, {0, 270, 0}, 1e-3f));
}

// The two rotations are 90 degrees apart: a step of 30 goes a third of the way, and one of 120
// stops at the target.
TEST(TransformMath, RotateTowardsStepsAtMostTheGivenAngle) {
    glm::quat from = math::euler({0, 0, 0});
    glm::quat to = math::euler({0, 90, 0});
    glm::quat step = math::rotateTowards(from, to, 30);
    EXPECT_NEAR(math::angle(from, step), 30, 1e-2);
    EXPECT_LT(math::angle(math::rotateTowards(from, to, 120), to), 1e-3f);  // never overshoots
}

// The step is a distance, not a fraction: 3 of 10 units moves to 3, while 3 of 1 unit stops at 1.
// The scalar form also moves downwards, from 5 to 3.
TEST(TransformMath, MoveTowardsNeverOvershoots) {
    EXPECT_TRUE(near(math::moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(near(math::moveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0}));
    EXPECT_FLOAT_EQ(math::moveTowards(5.0f, 0.0f, 2.0f), 3.0f);
}

// A quaternion and its negative stand for the same rotation. Blending towards -b without first
// bringing the signs together would take the long way round and miss the 45 degrees expected
// halfway. A factor of 2 is clamped to 1 and ends on b.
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
    // Here the view direction is parallel to the up axis, so the two give no sideways direction by
    // themselves, and forward must still come out exact.
    EXPECT_TRUE(near(o->transform().forward(), {0, 1, 0}));
}

// The world values worked out afresh from the local ones, the long way up the parents: what
// the kept values must always equal.
struct Slow {
    // The defaults leave a child's local values unchanged, which is what a root needs from its
    // missing parent.
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1, 1, 1};
};
// Recurses to the root, where the null parent ends it, and applies each level on the way back
// down. Scales are multiplied axis by axis, and the rotation is normalized at each level to keep
// rounding errors from growing.
Slow slowWorld(const SceneObject* o) {
    if (!o) return {};
    const Slow p = slowWorld(o->parent());
    const Transform& t = o->transform();
    return {p.position + p.rotation * (p.scale * t.localPosition()),
            glm::normalize(p.rotation * t.localRotation()), p.scale * t.localScale()};
}

// A yard (root), a cart on it, a crate on the cart and a second root, each read once so that
// their world values are kept before the change under test.
struct Yard {
    World& world;
    SceneObject* yard = nullptr;
    SceneObject* cart = nullptr;
    SceneObject* crate = nullptr;
    SceneObject* barn = nullptr;
};

// The change must affect the crate's world values, because the test requires its version to differ
// afterwards.
struct CacheCase {
    const char* name;
    std::function<void(Yard&)> change;
};

class KeptWorldValues : public EngineTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(KeptWorldValues, FollowEveryChangeAboveOrAt) {
    Yard y{world};
    y.yard = world.createObject("Yard");
    y.cart = world.createObject("Cart", y.yard);
    y.crate = world.createObject("Crate", y.cart);
    y.barn = world.createObject("Barn");
    y.yard->transform().setPosition({3, 0, -2});
    y.yard->transform().setEulerAngles({0, 30, 0});
    y.cart->transform().setLocalPosition({1, 0.5f, 0});
    y.cart->transform().setLocalScale({2, 1, 2});
    y.crate->transform().setLocalPosition({0, 1, 1});
    y.barn->transform().setPosition({-5, 0, 5});
    y.barn->transform().setEulerAngles({0, -90, 0});
    // This read makes each object keep its world values. Without it the first read would come
    // after the change and would be right even if the change had failed to mark the old values as
    // stale.
    for (SceneObject* o : {y.yard, y.cart, y.crate, y.barn}) (void)o->transform().position();
    const uint64_t before = y.crate->transform().worldVersion();

    GetParam().change(y);

    const Slow want = slowWorld(y.crate);
    const Transform& t = y.crate->transform();
    EXPECT_TRUE(near(t.position(), want.position));
    EXPECT_TRUE(near(t.lossyScale(), want.scale));
    // The absolute value is taken because q and -q are the same rotation; a dot product near 1 or
    // -1 means that the two agree.
    EXPECT_GT(std::fabs(glm::dot(t.rotation(), want.rotation)), 1 - 1e-5f);
    EXPECT_NE(t.worldVersion(), before) << "the crate's world values changed";
}

// The changes are made at the root, in the middle and on the crate itself, so a kept value has to
// be dropped for anything above it as well. Reparenting with the world pose kept also counts as a
// change: the version must differ even though the crate is meant to stay where it was.
INSTANTIATE_TEST_SUITE_P(
    Transforms, KeptWorldValues,
    ::testing::Values(
        CacheCase{"MovingTheRoot",
                  [](Yard& y) {
                      y.yard->transform().setPosition({0, 4, 0});
                  }},
        CacheCase{"TurningTheMiddle",
                  [](Yard& y) {
                      y.cart->transform().setLocalEulerAngles({0, 0, 45});
                  }},
        CacheCase{"ScalingTheRoot",
                  [](Yard& y) {
                      y.yard->transform().setLocalScale({0.5f, 3, 1});
                  }},
        CacheCase{"ReparentingKeepingTheWorldPose", [](Yard& y) { y.crate->setParent(y.barn); }},
        CacheCase{"ReparentingKeepingTheLocalPose",
                  [](Yard& y) { y.crate->setParent(y.barn, false); }},
        CacheCase{"ReparentingTheMiddle", [](Yard& y) { y.cart->setParent(y.barn, false); }},
        CacheCase{"UnparentingTheMiddle", [](Yard& y) { y.cart->setParent(nullptr, false); }},
        CacheCase{"SettingTheWorldPositionOfTheChild",
                  [](Yard& y) {
                      y.crate->transform().setPosition({7, 7, 7});
                      // Checked against the given point as well, since the crate's parents are
                      // moved, turned and scaled and the setter has to work back through all of
                      // them.
                      EXPECT_TRUE(near(y.crate->transform().position(), {7, 7, 7}));
                  }},
        CacheCase{"SettingTheWorldRotationOfTheMiddle",
                  [](Yard& y) {
                      y.cart->transform().setEulerAngles({10, 20, 30});
                  }},
        CacheCase{"InstantiatingUnderTheCrate",
                  [](Yard& y) {
                      // The template's root is read while it is built, detached; once placed
                      // under the crate its world values must come through the crate.
                      CodeTemplate t("Sack", [](SceneObject& root) {
                          root.transform().setLocalPosition({0, 2, 0});
                          (void)root.transform().position();
                      });
                      SceneObject* sack = y.world.instantiate(t, y.crate);
                      ASSERT_NE(sack, nullptr);
                      // Worked out through the yard, cart and crate, so a position kept from the
                      // time the root was detached, (0, 2, 0), would not match.
                      const Slow want = slowWorld(sack);
                      EXPECT_TRUE(near(sack->transform().position(), want.position));
                      // Moves the crate itself, because gaining a child does not change its
                      // version and the shared check after the change expects a new one.
                      y.crate->transform().translate({1, 0, 0});
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, ReadingLeavesTheWorldVersionAlone) {
    SceneObject* p = world.createObject("P");
    SceneObject* c = world.createObject("C", p);
    p->transform().setPosition({1, 2, 3});
    // Taken after the parent has been moved, so that the move is not counted as an effect of the
    // reads. Reading may store world values, but the version must count changes and not
    // recalculations.
    const uint64_t v = c->transform().worldVersion();
    (void)c->transform().position();
    (void)p->transform().rotation();
    EXPECT_EQ(c->transform().worldVersion(), v);
    world.createObject("Sibling", p);  // a new child changes nothing of the others
    EXPECT_EQ(c->transform().worldVersion(), v);
}

}  // namespace
}  // namespace tr::test
