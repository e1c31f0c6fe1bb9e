// The rope between the horse and a criminal: slack it does nothing, taut it holds its length,
// pulling the ends that move with dynamic bodies by their inverse masses; a towing end can be
// left unheld; and its points, for drawing, run from end to end and sag by the slack.

#include "criminal_fixture.h"
#include "platform/packages/cable.h"

namespace tr::game::test {
namespace {

struct RopeWorld {
    RopeWorld() {
        a = world.createObject("A");
        b = world.createObject("B");
        rope = world.createObject("Rope")->addComponent<Cable>();
        rope->endA = Ref<SceneObject>(a);
        rope->endB = Ref<SceneObject>(b);
        rope->length = 10;
    }
    RigidBody* body(SceneObject* o, float mass, bool kinematic = false) {
        auto* rb = o->addComponent<RigidBody>();
        rb->mass = mass;
        rb->useGravity = false;
        rb->isKinematic = kinematic;
        return rb;
    }
    AiTestScope scope;  // ahead of the world: made before it, gone after it
    World world;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    Cable* rope = nullptr;
};

TEST(Rope, SlackItLeavesBothEndsAlone) {
    RopeWorld w;
    RigidBody* rb = w.body(w.b, 70);
    w.b->transform().setPosition({0, 0, 9});
    rb->setVelocity({0, 0, 0.5f});
    w.world.runFrames(2);
    EXPECT_FALSE(w.rope->taut);
    EXPECT_NEAR(glm::length(rb->velocity() - glm::vec3(0, 0, 0.5f)), 0, 1e-4f);
}

TEST(Rope, TautItHoldsItsLengthAgainstAnAnchor) {
    RopeWorld w;
    RigidBody* rb = w.body(w.b, 70);
    w.b->transform().setPosition({0, 0, 9.9f});
    rb->setVelocity({1, 0, 6});  // off along the rope, and sideways
    w.world.runFrames(30);
    EXPECT_TRUE(w.rope->taut);
    EXPECT_NEAR(glm::distance(w.a->transform().position(), w.b->transform().position()), 10, 0.15f);
    EXPECT_EQ(w.a->transform().position(), glm::vec3(0));
    // Nothing left going away from the anchor (of the 6 m/s), but what the last step's
    // sideways swing turned outwards.
    const glm::vec3 n = glm::normalize(w.b->transform().position());
    EXPECT_LE(glm::dot(rb->velocity(), n), 0.05f);
}

TEST(Rope, BothEndsMoveByTheirInverseMassesUnlessEndAIsUnheld) {
    for (bool pullA : {true, false}) {
        SCOPED_TRACE(pullA);
        RopeWorld w;
        w.rope->pullEndA = pullA;
        RigidBody* ra = w.body(w.a, 450);
        RigidBody* rb = w.body(w.b, 50);
        w.b->transform().setPosition({0, 0, 11});
        ra->setVelocity({0, 0, 0});
        rb->setVelocity({0, 0, 0});
        w.world.runFrames(2);  // one physics step
        const float movedA = w.a->transform().position().z;
        const float movedB = 11 - w.b->transform().position().z;
        if (pullA) {
            EXPECT_NEAR(movedA, 0.1f, 0.01f);  // 1/10 of the metre of overshoot
            EXPECT_NEAR(movedB, 0.9f, 0.01f);
        } else {
            EXPECT_NEAR(movedA, 0, 1e-5f);
            EXPECT_NEAR(movedB, 1, 0.01f);
        }
    }
}

TEST(Rope, KinematicEndsAreAnchorsOnly) {
    RopeWorld w;
    w.body(w.b, 70, true);
    w.b->transform().setPosition({0, 0, 15});
    w.world.runFrames(2);
    EXPECT_TRUE(w.rope->taut);
    EXPECT_EQ(w.b->transform().position(), glm::vec3(0, 0, 15));
}

TEST(Rope, EndAFoundByTagAndChild) {
    RopeWorld w;
    w.rope->endA = Ref<SceneObject>();
    w.rope->endATag = "Horse";
    w.rope->endAChild = "Neck";
    SceneObject* horse = playerHorse(w.world, {0, 2, 1});
    SceneObject* neck = horse->findChild("Neck");
    EXPECT_EQ(w.rope->startObject(), neck);
    EXPECT_EQ(w.rope->startPoint(), glm::vec3(0, 2, 1));
    w.world.destroy(horse);
    w.world.runFrames(1);
    EXPECT_EQ(w.rope->startObject(), nullptr);
}

TEST(Rope, PointsRunEndToEndAndSagByTheSlack) {
    RopeWorld w;
    w.rope->segments = 8;
    w.b->transform().setPosition({0, 0, 8});
    std::vector<glm::vec3> pts = w.rope->points();
    ASSERT_EQ(pts.size(), 9u);
    EXPECT_EQ(pts.front(), glm::vec3(0));
    EXPECT_EQ(pts.back(), glm::vec3(0, 0, 8));
    // 2 m of slack over 8 m: the middle hangs sqrt(3 * 8 * 2 / 8) = 2.45 m down.
    EXPECT_NEAR(pts[4].y, -std::sqrt(6.0f), 1e-4f);
    EXPECT_NEAR(pts[4].z, 4, 1e-4f);
    // Drawn as the parabola, the rope is about its length.
    float along = 0;
    for (size_t i = 1; i < pts.size(); ++i) along += glm::distance(pts[i - 1], pts[i]);
    EXPECT_NEAR(along, 10, 0.4f);
    // Taut it is straight.
    w.b->transform().setPosition({0, 0, 12});
    for (const glm::vec3& p : w.rope->points()) EXPECT_FLOAT_EQ(p.y, 0);
}

}  // namespace
}  // namespace tr::game::test
