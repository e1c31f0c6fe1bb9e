// The level's spawner: one shipped civilian at each of its children, and the walkers' distance
// checks kept running on them, so one left far behind comes back ahead of the rider.

#include <filesystem>

#include "ai/template_spawner.h"
#include "criminal_fixture.h"
#include "platform/content/content_library.h"
#include "platform/kernel/template.h"

namespace tr::game::test {
namespace {

struct SpawnWorld : BountyWorld {
    SpawnWorld() : BountyWorld(7, {{10, 0, 10}}, 200) { EXPECT_TRUE(library.load()); }
    ContentLibrary library{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};

    // A spawn point at `at` with one child per offset, built the way a level builds it.
    TemplateSpawner* spawnPoint(const glm::vec3& at, const std::vector<glm::vec3>& offsets,
                                const char* prefab, float every) {
        return test::spawnPoint(world, "Spawn", at, offsets,
                                prefab ? world.findTemplate(prefab) : nullptr,
                                "navAgentMover.checkDifferenceFromRider", every);
    }
};

TEST(TemplateSpawner, OneAtEachChildAndTheirChecksKeepRunning) {
    SpawnWorld w;
    w.rider->transform().setPosition({0, 0, -40});
    // 110 m and more from the rider: the first round of checks brings them back.
    TemplateSpawner* s =
        w.spawnPoint({0, 0, 70}, {{0, 0, 0}, {3, 0, 1}, {-3, 0, 2}}, "Civilian0", 1);
    w.frames(1);
    ASSERT_EQ(s->spawned.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SceneObject* c = s->spawned[i].get();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name(), "Civilian0");
        EXPECT_NE(c->getComponent<navAgentMover>(), nullptr);
    }
    EXPECT_NEAR(s->spawned[1]->transform().position().x, 3, 0.3f);
    EXPECT_GT(s->spawned[2]->transform().position().z, 65);
    w.seconds(1.5);
    for (const Ref<SceneObject>& r : s->spawned)
        EXPECT_LT(glm::distance(r->transform().position(), w.rider->transform().position()), 10);
    EXPECT_EQ(w.errors(""), 0) << tr::log().lines().back().text;
}

TEST(TemplateSpawner, BadSettingsAreOneErrorLine) {
    struct Case {
        const char* prefab;
        float every;
        const char* error;
        size_t made;
    };
    for (const Case& c : {Case{nullptr, 1, "no template", 0},
                          Case{"Civilian1", 0, "repeatEvery must be above 0", 1}}) {
        SCOPED_TRACE(c.error);
        SpawnWorld w;
        TemplateSpawner* s = w.spawnPoint({0, 0, 0}, {}, c.prefab, c.every);
        w.seconds(1);
        EXPECT_EQ(s->spawned.size(), c.made);
        EXPECT_EQ(w.errors(c.error), 1);
        EXPECT_EQ(w.errors(""), 1);
    }
}

}  // namespace
}  // namespace tr::game::test
