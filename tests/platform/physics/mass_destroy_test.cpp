// Taking many crates out of a packed yard at once: the physics world sees them gone at once,
// whether they are destroyed (and go at the end of the frame), deactivated mid-frame, or a
// ray is cast from a destruction callback while the others are still going. Many at once
// are dropped from Bullet in one pass over its pairs; a few, pair by pair: both are here.

#include <set>

#include "physics_fixture.h"

namespace tr::test {
namespace {

constexpr int kSide = 10;      // crates a side
constexpr float kGap = 1.05f;  // metres between crates' centres: 1 m boxes, 5 cm apart (their
                               // bounds overlap, so Bullet keeps a pair for each neighbour)

enum class Way {
    Destroy,          // destroyed, then the frame ends (no physics step in it)
    Deactivate,       // deactivated; nothing else happens before the check
    DestroyWithARay,  // destroyed; the first one casts a ray from its destruction callback
};

enum class Check {
    Raycast,  // a ray down onto each crate's place hits the crate or, where it went, the ground
    Overlap,  // a small sphere inside each crate's place finds the crate or nothing
    Trigger,  // the zone over the last rows hears stays of the crates left and no exit
    Step,     // twenty steps: the crates left rest and hear only stays, counts are right
};

struct MassCase {
    std::string name;
    Way way;
    int removed;  // the first `removed` crates, row by row
    Check check;
};

// Casts a ray down onto its own place when destroyed.
class Prober : public Component {
  public:
    std::string* hit = nullptr;
    void onDestroy() override {
        auto where = object().transform().position();
        auto h = world().system<PhysicsWorld>()->raycast(where + glm::vec3(0, 5, 0), {0, -1, 0});
        *hit = h ? h->collider->name() : "nothing";
    }
};

class MassRemoval : public PhysicsTest, public ::testing::WithParamInterface<MassCase> {
  protected:
    std::string name(int i) const { return "Crate" + std::to_string(i); }
    glm::vec3 place(int i) const {
        return {static_cast<float>(i % kSide) * kGap, 0.5f, static_cast<float>(i / kSide) * kGap};
    }
    bool inZone(int i) const { return i / kSide >= kSide - 3; }
};

TEST_P(MassRemoval, GoneAtOnce) {
    const MassCase& tc = GetParam();
    ground();
    // A trigger zone over the last three rows, a little lower than the crates' tops.
    SceneObject* zone = object("Zone", {(kSide - 1) * kGap / 2, 0.5f, (kSide - 2) * kGap});
    box(zone, {kSide * kGap + 1, 0.5f, 2 * kGap + 0.8f}, true);
    listen(zone);
    std::vector<SceneObject*> crates;
    for (int i = 0; i < kSide * kSide; ++i) {
        SceneObject* c = object(name(i), place(i));
        box(c, {1, 1, 1});
        body(c);
        listen(c);
        crates.push_back(c);
    }
    step(3);  // resting and touching; the zone has heard its enters
    ASSERT_EQ(physics.bodyCount(), kSide * kSide);
    journal.clear();

    std::string probed;
    if (tc.way == Way::DestroyWithARay) crates[0]->addComponent<Prober>()->hit = &probed;
    for (int i = 0; i < tc.removed; ++i) {
        if (tc.way == Way::Deactivate)
            crates[static_cast<size_t>(i)]->setActive(false);
        else
            world.destroy(crates[static_cast<size_t>(i)]);
    }
    if (tc.way != Way::Deactivate) world.step(0.0);  // the destroys finish; no physics step
    if (tc.way == Way::DestroyWithARay) {
        EXPECT_EQ(probed, "Ground");
    }
    auto removed = [&](int i) { return i < tc.removed; };

    switch (tc.check) {
        case Check::Raycast:
            for (int i = 0; i < kSide * kSide; ++i) {
                auto hit = physics.raycast(place(i) + glm::vec3(0, 5, 0), {0, -1, 0});
                ASSERT_TRUE(hit) << i;
                EXPECT_EQ(hit->collider->name(), removed(i) ? "Ground" : name(i)) << i;
            }
            break;
        case Check::Overlap:
            for (int i = 0; i < kSide * kSide; ++i) {
                auto found = physics.overlapSphere(place(i), 0.2f);
                if (removed(i)) {
                    EXPECT_TRUE(found.empty()) << i;
                } else {
                    ASSERT_EQ(found.size(), 1u) << i;
                    EXPECT_EQ(found[0]->name(), name(i)) << i;
                }
            }
            break;
        case Check::Trigger: {
            step();
            std::set<std::string> heard, expected;
            for (const auto& line : linesOf("Zone")) heard.insert(line);
            const std::string at = std::to_string(physics.stepCount()) + ":stay(";
            for (int i = 0; i < kSide * kSide; ++i)
                if (inZone(i) && !removed(i)) expected.insert(at + name(i) + ")");
            EXPECT_EQ(heard, expected);
            break;
        }
        case Check::Step: {
            // A ball dropped onto a place left empty falls to the ground: no crate is left in
            // Bullet's world to stop it unseen.
            SceneObject* ball = object("Ball", place(1) + glm::vec3(0, 2, 0));
            sphere(ball, 0.3f);
            body(ball);
            listen(ball);
            step(60);
            EXPECT_NEAR(ball->transform().position().y, 0.3f, 0.02f);
            const auto heard = linesOf("Ball");
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_TRUE(heard[0].ends_with(":hit(Ground)")) << heard[0];
            EXPECT_EQ(physics.bodyCount(), kSide * kSide - tc.removed + 1);
            EXPECT_EQ(physics.colliderCount(), kSide * kSide - tc.removed + 3);
            for (int i = tc.removed; i < kSide * kSide; ++i) {
                for (const auto& line : linesOf(name(i)))
                    if (line.find(":stay(Zone)") == std::string::npos)
                        ADD_FAILURE() << name(i) << " " << line;
                EXPECT_NEAR(crates[static_cast<size_t>(i)]->transform().position().y, 0.5f, 0.02f)
                    << i;
            }
            // The pairs left are filed as they should be: the crates slide together (Bullet
            // offers their pairs again), then one goes by itself, pair by pair where many pairs
            // stay. A pair filed wrongly would be made twice and one left naming a freed crate.
            for (int i = tc.removed; i < kSide * kSide; ++i)
                crates[static_cast<size_t>(i)]->getComponent<RigidBody>()->setVelocity({2, 0, 0});
            step(10);
            world.destroy(crates[static_cast<size_t>(tc.removed)]);
            step(10);
            EXPECT_EQ(physics.bodyCount(), kSide * kSide - tc.removed);
            break;
        }
    }
}

std::vector<MassCase> allCases() {
    std::vector<MassCase> out;
    const std::pair<const char*, Way> ways[] = {
        {"Destroyed", Way::Destroy},
        {"Deactivated", Way::Deactivate},
        {"DestroyedWithARay", Way::DestroyWithARay},
    };
    // Ninety or thirty of a hundred: one pass over the pairs; three: pair by pair.
    const std::pair<const char*, int> counts[] = {{"Ninety", 90}, {"Thirty", 30}, {"Three", 3}};
    const std::pair<const char*, Check> checks[] = {
        {"ThenARay", Check::Raycast},
        {"ThenAnOverlap", Check::Overlap},
        {"ThenTheZone", Check::Trigger},
        {"ThenSteps", Check::Step},
    };
    for (auto [wn, w] : ways)
        for (auto [cn, c] : counts)
            for (auto [kn, k] : checks) out.push_back({std::string(cn) + wn + kn, w, c, k});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Physics, MassRemoval, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tr::test
