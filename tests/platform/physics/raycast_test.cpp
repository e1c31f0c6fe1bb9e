// Ray casts: the nearest hit first, distance limits, triggers, parts of bodies, and what the
// world looks like between steps.

#include "physics_fixture.h"

namespace tr::test {
namespace {

// Queries a row of three solid posts and one trigger zone with rays and spheres, and checks which
// colliders come back, in what order and how far away. The setup leaves the world unstepped, so
// the queries must work on colliders that no physics step has processed; only the falling ball
// needs steps. Expected distances run to a box's near face, half a metre before its centre.
class Raycasts : public PhysicsTest {
  protected:
    void SetUp() override {
        // The base goes first: it registers the component types and clears the log, whose lines
        // one test counts.
        PhysicsTest::SetUp();
        // Three posts along +x (1 m boxes), a trigger zone between the origin and the first.
        for (auto [name, x] : {std::pair{"Near", 5.f}, {"Mid", 10.f}, {"Far", 15.f}})
            box(object(name, {x, 0, 0}), {1, 1, 1});
        // Spans x = 1.5 to 2.5, so a ray along +x from the origin meets it before the first post,
        // whose face is at 4.5.
        box(object("Zone", {2, 0, 0}), {1, 1, 1}, true);
    }
};

TEST_F(Raycasts, FirstHitWithinTheDistance) {
    struct Case {
        const char* what;
        glm::vec3 from, dir;
        float reach;
        TriggerHits triggers;
        const char* hit;  // null: nothing
        float distance;
    };
    // The post faces towards the origin are at x = 4.5, 9.5 and 14.5. From x = 7 the next is 2.5
    // away; from x = 20 going back, the last post's other face at 15.5 is 4.5 away. A ray starting
    // inside a post passes out of it and reports the next one.
    const Case cases[] = {
        {"unlimited", {0, 0, 0}, {1, 0, 0}, kRayUnlimited, TriggerHits::Ignore, "Near", 4.5f},
        {"direction need not be unit",
         {0, 0, 0},
         {7, 0, 0},
         kRayUnlimited,
         TriggerHits::Ignore,
         "Near",
         4.5f},
        {"just short", {0, 0, 0}, {1, 0, 0}, 4.4f, TriggerHits::Ignore, nullptr, 0},
        {"just long enough", {0, 0, 0}, {1, 0, 0}, 4.6f, TriggerHits::Ignore, "Near", 4.5f},
        {"the other way", {0, 0, 0}, {-1, 0, 0}, kRayUnlimited, TriggerHits::Ignore, nullptr, 0},
        {"from between posts",
         {7, 0, 0},
         {1, 0, 0},
         kRayUnlimited,
         TriggerHits::Ignore,
         "Mid",
         2.5f},
        {"back towards the origin",
         {20, 0, 0},
         {-1, 0, 0},
         kRayUnlimited,
         TriggerHits::Ignore,
         "Far",
         4.5f},
        {"above everything", {0, 2, 0}, {1, 0, 0}, kRayUnlimited, TriggerHits::Ignore, nullptr, 0},
        {"triggers seen when asked",
         {0, 0, 0},
         {1, 0, 0},
         kRayUnlimited,
         TriggerHits::Collide,
         "Zone",
         1.5f},
        {"from inside a post",
         {5, 0, 0},
         {1, 0, 0},
         kRayUnlimited,
         TriggerHits::Ignore,
         "Mid",
         4.5f},
        {"negative distance", {0, 0, 0}, {1, 0, 0}, -1, TriggerHits::Ignore, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto hit = physics.raycast(c.from, c.dir, c.reach, c.triggers);
        if (!c.hit) {
            // The hit is read only when the expectation fails, so an empty result is never
            // dereferenced here.
            EXPECT_FALSE(hit) << c.what << ": hit " << hit->collider->name();
            continue;
        }
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider->name(), c.hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3) << c.what;
        // The direction is normalized because distances are in metres, not multiples of its
        // length: {7, 0, 0} unnormalized would put the point at x = 31.5 instead of 4.5.
        EXPECT_NEAR(glm::distance(hit->point, c.from + glm::normalize(c.dir) * c.distance), 0, 1e-3)
            << c.what;
        // A dot product of -1 means the normal points straight back at the ray.
        EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.dir)), -1, 1e-3) << c.what;
    }
}

TEST_F(Raycasts, AllHitsNearestFirst) {
    auto hits = physics.raycastAll({0, 0, 0}, {1, 0, 0});
    std::vector<std::pair<std::string, float>> seen;
    // Rounded to a tenth so that the floats can be compared exactly below.
    for (auto& h : hits) seen.push_back({h.collider->name(), std::round(h.distance * 10) / 10});
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, float>>{
                        {"Near", 4.5f}, {"Mid", 9.5f}, {"Far", 14.5f}}));
    // A reach of 12 takes in the faces at 4.5 and 9.5 but not the one at 14.5.
    EXPECT_EQ(physics.raycastAll({0, 0, 0}, {1, 0, 0}, 12).size(), 2u);
}

TEST_F(Raycasts, SeesChangesMadeSinceTheLastStep) {
    // Nothing has stepped yet: colliders made, moved and disabled this frame count at once.
    world.find("Near")->transform().setPosition({5, 10, 0});
    auto hit = physics.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Mid");
    world.find("Mid")->getComponent<BoxCollider>()->setEnabled(false);
    hit = physics.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Far");
    // And bodies the last step moved.
    SceneObject* ball = object("Ball", {12, 5, 0});
    sphere(ball, 0.5f);
    body(ball);
    step(60);  // it falls past y = 0
    // The ball falls at x = 12, between the posts, so nothing else is in this column. The first
    // ray ends at y = -10, below the ball; the unlimited one reaches it.
    EXPECT_FALSE(physics.raycast({12, -50, 0}, {0, 1, 0}, 40));
    EXPECT_TRUE(physics.raycast({12, -100, 0}, {0, 1, 0}));
}

TEST_F(Raycasts, PartOfABodyReportsItsColliderAndBody) {
    SceneObject* rider = object("Rider", {0, 0, 5});
    RigidBody* b = body(rider, true);
    sphere(object("Hat", {0, 1, 0}, rider), 0.3f);
    box(object("Saddle", {0, 0, 0}, rider), {1, 0.5f, 1});
    auto hit = physics.raycast({0, 10, 5}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Hat");
    EXPECT_EQ(hit->rigidBody, b);
    EXPECT_EQ(&hit->object(), world.find("Hat"));
    // The hat's centre is at y = 1 in the world and its radius is 0.3, so the ray from y = 10
    // travels 8.7 to its top. The saddle's top, at 0.25, comes second.
    EXPECT_NEAR(hit->distance, 8.7f, 1e-3);
    auto all = physics.raycastAll({0, 10, 5}, {0, -1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider->name(), "Saddle");
}

TEST_F(Raycasts, ZeroDirectionHitsNothingWithALine) {
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(tr::log().count("the direction has no length"), 1);
}

TEST_F(Raycasts, OverlapSphere) {
    // Sorts the names, so the checks don't depend on the order in which the query returns
    // colliders.
    auto names = [&](std::vector<Collider*> cs) {
        std::vector<std::string> n;
        for (auto* c : cs) n.push_back(c->name());
        std::sort(n.begin(), n.end());
        return n;
    };
    // The sphere spans x = 5.3 to 9.7 and so reaches 0.2 into each neighbouring post: touching a
    // collider is enough, its centre need not be inside.
    EXPECT_EQ(names(physics.overlapSphere({7.5f, 0, 0}, 2.2f)),
              (std::vector<std::string>{"Mid", "Near"}));
    EXPECT_EQ(names(physics.overlapSphere({2, 0, 0}, 0.5f)), std::vector<std::string>{});
    EXPECT_EQ(names(physics.overlapSphere({2, 0, 0}, 0.5f, TriggerHits::Collide)),
              std::vector<std::string>{"Zone"});
}

}  // namespace
}  // namespace tr::test
