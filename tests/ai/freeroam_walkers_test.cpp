// Free roam's walkers: each draws from a random stream of his own, so placing them (and
// replacing a fallen one) leaves every other pick of the world as it was under a seed; and one
// brought back to the rider is never put on a place the player rides to.

#include <filesystem>
#include <vector>

#include "ai/template_spawner.h"
#include "criminal_fixture.h"
#include "platform/content/content_library.h"
#include "platform/kernel/template.h"
#include "platform/packages/minimap.h"

namespace tr::game::test {
namespace {

struct FreeRoamWorld : BountyWorld {
    explicit FreeRoamWorld(uint64_t seed) : BountyWorld(seed, {{20, 0, 20}, {-20, 0, 30}}, 200) {
        EXPECT_TRUE(library.load());
    }
    ContentLibrary library{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};

    // A spawn point with one place per offset, each making `prefab`, built as a level builds.
    TemplateSpawner* spawnPoint(const std::string& name, const glm::vec3& at,
                                const std::vector<glm::vec3>& offsets, const char* prefab) {
        return test::spawnPoint(world, name, at, offsets, world.findTemplate(prefab),
                                "navAgentMover.checkDifferenceFromHorse", 0.5f);
    }

    std::vector<float> worldDraws(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) out.push_back(world.random().value());
        return out;
    }
};

// Walkers spawned by two spawners near the horse (so they hurry, a draw each check), a walk
// of 20 s with their pace changes, and one fallen civilian replaced.
std::vector<TemplateSpawner*> populate(FreeRoamWorld& w) {
    w.horse->transform().setPosition({0, 0.5f, 2});
    std::vector<TemplateSpawner*> spawners = {
        w.spawnPoint("SpawnA", {0, 0, 0}, {{2, 0, 0}, {-2, 0, 0}, {0, 0, 3}}, "Civilian0"),
        w.spawnPoint("SpawnB", {4, 0, -4}, {{0, 0, 0}, {1, 0, 2}, {-1, 0, 2}}, "Civilian3"),
    };
    return spawners;
}

TEST(FreeRoamWalkers, PlacingWalkersChangesNoOtherDrawOfTheWorld) {
    FreeRoamWorld bare(4242);
    bare.seconds(25);
    const std::vector<float> expected = bare.worldDraws(16);

    FreeRoamWorld w(4242);
    const std::vector<TemplateSpawner*> spawners = populate(w);
    w.seconds(20);
    // They did draw: a pace each, a goal each.
    int walkers = 0;
    for (TemplateSpawner* s : spawners)
        for (const Ref<SceneObject>& r : s->spawned) {
            auto* m = r->getComponent<navAgentMover>();
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(m->hasOwnStream());
            EXPECT_GE(m->speed, 1);
            EXPECT_LE(m->speed, 3.5f);
            EXPECT_GT(glm::length(m->destination), 1);
            ++walkers;
        }
    EXPECT_EQ(walkers, 6);
    // A fallen one replaced: the successor is drawn from his stream and has one of his own.
    SceneObject* fallen = spawners[0]->spawned[1].get();
    const uint64_t fallenKey = fallen->getComponent<navAgentMover>()->streamKey();
    auto* reviver = fallen->findChild("Reviver")->getComponent<MakeItAliveAgain>();
    SceneObject* fresh = reviver->replaceCivilian();
    ASSERT_NE(fresh, nullptr);
    // He takes the old one's place under the spawner, whose checks now reach him.
    EXPECT_EQ(fresh->parent(), &spawners[0]->object());
    EXPECT_EQ(spawners[0]->spawned[1].get(), fresh);
    w.seconds(5);
    auto* next = fresh->getComponent<navAgentMover>();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->hasOwnStream());
    EXPECT_NE(next->streamKey(), fallenKey);
    EXPECT_EQ(w.worldDraws(16), expected);
    EXPECT_EQ(w.errors(""), 0);
}

TEST(FreeRoamWalkers, AWalkersPaceRepeatsUnderTheSeedAndDiffersByPlaceAndSeed) {
    auto paces = [](uint64_t seed) {
        FreeRoamWorld w(seed);
        const std::vector<TemplateSpawner*> spawners = populate(w);
        w.frames(2);
        std::vector<float> out;
        for (TemplateSpawner* s : spawners)
            for (const Ref<SceneObject>& r : s->spawned)
                out.push_back(r->getComponent<navAgentMover>()->speed);
        return out;
    };
    const std::vector<float> first = paces(7);
    EXPECT_EQ(paces(7), first);
    EXPECT_NE(paces(8), first);
    // Six places, six streams: no two walkers step alike.
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = i + 1; j < first.size(); ++j)
            EXPECT_NE(first[i], first[j]) << i << " and " << j;
}

struct PostCase {
    const char* what;
    const char* tag;    // the post's tag, or null
    bool minimap;       // it shows on the minimap
    bool playersHorse;  // the marker is the player's horse's own
    float off;          // metres from the place he would be put
    bool broughtBack;
};

TEST(FreeRoamWalkers, AWalkerBroughtBackToTheRiderKeepsClearOfPosts) {
    const PostCase cases[] = {
        {"nothing there", nullptr, false, false, 0, true},
        {"a mission giver on the minimap", nullptr, true, false, 0, false},
        {"a race's checkpoint", "checkpoint", false, false, 5, false},
        {"a bet race's checkpoint", "checkpointBet", false, false, 14, false},
        {"a giver far enough away", nullptr, true, false, 16, true},
        {"the player's horse's own marker", nullptr, true, true, 0, true},
        {"a goal of the walkers", "AiGoal", false, false, 0, true},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.what);
        BountyWorld w(12345);
        navAgentMover* m = w.walker({0, 0, 80});
        w.frames(1);
        // He would be put 4 m ahead of the rider (the reach of 2, twice).
        const glm::vec3 place =
            w.rider->transform().position() +
            w.rider->transform().forward() *
                (2.0f * static_cast<float>(w.gc->MaxDifferenceOfAgentFromPlayer));
        SceneObject* post = w.world.createObject("Post");
        post->transform().setPosition(place + glm::vec3(c.off, 0, 0));
        if (c.tag) post->setTag(c.tag);
        if (c.minimap) post->addComponent<MinimapItem>()->playerHorse = c.playersHorse;
        m->checkDifferenceFromRider();
        const float moved = glm::distance(m->transform().position(), place);
        if (c.broughtBack)
            EXPECT_LT(moved, 0.5f);
        else
            EXPECT_NEAR(m->transform().position().z, 80, 0.5f);
    }
}

TEST(FreeRoamWalkers, ACiviliansHatHasABodyOnlyOnceItIsKnockedOff) {
    FreeRoamWorld w(12345);
    for (int n = 0; n < 6; ++n) {
        const std::string name = "Civilian" + std::to_string(n);
        SCOPED_TRACE(name);
        const Template* t = w.world.findTemplate(name);
        ASSERT_NE(t, nullptr);
        SceneObject* c = w.world.instantiate(*t, {static_cast<float>(n) * 3, 0, 10}, {1, 0, 0, 0});
        w.frames(1);
        SceneObject* hat = c->findDescendant("Hat Rigged");
        ASSERT_NE(hat, nullptr);
        auto* body = hat->getComponent<RigidBody>();
        auto* box = hat->getComponent<BoxCollider>();
        // Worn: nothing of it in the physics step.
        EXPECT_FALSE(body->enabled());
        EXPECT_FALSE(box->enabled());
        c->getComponent<navAgentMover>()->dead();
        EXPECT_TRUE(body->enabled());
        EXPECT_TRUE(box->enabled());
        EXPECT_FALSE(body->isKinematic);
        const float before = hat->transform().position().y;
        w.seconds(0.5);
        EXPECT_LT(hat->transform().position().y, before - 0.3f);  // it falls
        // Put back on by the get-up: held on the head again.
        c->getComponent<navAgentMover>()->resetHat();
        EXPECT_TRUE(body->isKinematic);
        EXPECT_NEAR(hat->transform().localPosition().y, 0, 1e-4f);
    }
}

TEST(FreeRoamWalkers, OnlyWalkersNearTheRiderSteerRoundOthers) {
    struct Case {
        float riderOff;
        bool steers;
    };
    BountyWorld w(12345);
    navAgentMover* m = w.walker({0, 0, 0});
    w.frames(1);
    for (const Case& c :
         {Case{5, true}, Case{59, true}, Case{61, false}, Case{400, false}, Case{30, true}}) {
        SCOPED_TRACE(c.riderOff);
        w.rider->transform().setPosition(m->transform().position() + glm::vec3(c.riderOff, 0, 0));
        w.frames(1);
        EXPECT_EQ(m->nAgent->avoidOthers, c.steers);
    }
}

}  // namespace
}  // namespace tr::game::test
