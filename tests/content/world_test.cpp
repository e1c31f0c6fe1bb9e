// The shared open world of GamePlay (scripts/make_world.py) with the Simulation levels placed
// in it: every level's route from its start through its checkpoints is ridable along the
// navigation mesh, fits the level's time limit for a good rider and still asks for a gallop;
// no checkpoint sits inside a wall; and the Training yard holds none of the world's solids.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "all_types.h"
#include "level/level_tables.h"
#include "platform/content/content_library.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/navigation/navigation.h"
#include "platform/packages/horse_controller.h"
#include "platform/physics/collider.h"

namespace tr::test {
namespace {

constexpr float kGallop = 12;  // m/s, a good rider's speed between the turns

// A template's object: its world position (the templates' objects are not turned), or none.
std::optional<glm::vec3> placeOf(const nlohmann::json& root, const std::string& path) {
    const nlohmann::json* o = &root;
    glm::vec3 at(0);
    size_t from = 0;
    while (from <= path.size()) {
        const size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        const nlohmann::json* next = nullptr;
        if (auto kids = o->find("children"); kids != o->end())
            for (const auto& c : *kids)
                if (c.value("name", "") == name) next = &c;
        if (!next) return std::nullopt;
        o = next;
        if (o->contains("position")) {
            const auto& p = (*o)["position"];
            at += glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        }
        from = to + 1;
    }
    return at;
}

struct Route {
    const char* level;
    std::vector<const char*> stops;  // in the order a player rides them
    bool paced = true;               // false: something else sets the pace, not the clock
};

const Route kRoutes[] = {
    {"SimulationLevel1", {"Deliveries/PostOffice", "Deliveries/CarterRanch"}},
    {"SimulationLevel2", {"Town"}},
    {"SimulationLevel3", {"HerHouse"}},
    {"SimulationLevel4", {"Deliveries/Saloon", "Deliveries/Bank"}},
    {"SimulationLevel5", {"Deliveries/Mill", "Deliveries/Church"}},
    {"SimulationLevel6", {"Vavezaz", "Friend"}},
    {"SimulationLevel7", {"VavezazHome", "MadHorse", "BackHome"}},
    {"SimulationLevel8", {"Deliveries/Farm", "Deliveries/Forge", "Deliveries/Station"}},
    {"SimulationLevel9", {"Station", "Carter"}},
    {"SimulationLevel10", {"Corral"}, false},  // a race against the runaway horse
    {"SimulationLevel11", {"Stations/NorthStation", "Stations/SouthStation", "Carter"}},
    {"SimulationLevel12", {"Carter", "Horses/HorseA", "Horses/HorseB", "Ranch"}},
};

class OpenWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAllTypes();
        tr::log().setEchoToStderr(false);
        ASSERT_TRUE(library.load());
        ASSERT_TRUE(world.scenes().loadNow("GamePlay"));
        world.runFrames(1);
        nav = world.system<Navigation>();
        ASSERT_NE(nav, nullptr);
        ASSERT_TRUE(nav->isBuilt());
        SceneObject* w = world.findPath("/World", true);
        ASSERT_NE(w, nullptr);
        for (auto* box : w->getComponentsInChildren<BoxCollider>(true))
            if (!box->isTrigger) solids.push_back(box);
        ASSERT_FALSE(solids.empty());
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    static nlohmann::json templateOf(const std::string& name) {
        std::ifstream in(std::filesystem::path(TR_SOURCE_DIR) / "content" / "templates" /
                         (name + ".json"));
        return nlohmann::json::parse(in);
    }

    // The world's solid whose footprint holds `p` (grown by `margin`), if any.
    const BoxCollider* solidAt(const glm::vec3& p, float margin) const {
        for (const auto* box : solids) {
            const glm::vec3 c = box->object().transform().position() + box->center;
            const glm::vec3 half = box->size * 0.5f + glm::vec3(margin);
            if (std::abs(p.x - c.x) < half.x && std::abs(p.z - c.z) < half.z) return box;
        }
        return nullptr;
    }

    // Metres along the mesh from `a` to `b`, the last stretch off the mesh ridden straight.
    // Detour's search gives up on the longest detours, so a ride over the river is searched in
    // two halves, to the bridge (the one way over) and on from it.
    std::optional<float> metresAlong(const glm::vec3& a, const glm::vec3& b) const {
        auto leg = [&](const glm::vec3& from, const glm::vec3& to) -> std::optional<float> {
            const auto path = nav->calculatePath(from, to);
            if (!path || !path->complete) return std::nullopt;
            return path->length() + glm::length(to - path->corners.back());
        };
        if (auto direct = leg(a, b)) return direct;
        const glm::vec3 bridge(260, 0, -40);
        auto first = leg(a, bridge), second = leg(bridge, b);
        if (!first || !second) return std::nullopt;
        return *first + *second;
    }

    World world;
    ContentLibrary library{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};
    Navigation* nav = nullptr;
    std::vector<const BoxCollider*> solids;
};

TEST_F(OpenWorld, TheTrainingYardHoldsNoneOfTheWorldsSolids) {
    for (const auto* box : solids) {
        const glm::vec3 c = box->object().transform().position();
        const glm::vec3 half = box->size * 0.5f;
        const bool overlaps =
            c.x + half.x > -25 && c.x - half.x < 45 && c.z + half.z > -10 && c.z - half.z < 135;
        EXPECT_FALSE(overlaps) << box->object().path();
    }
}

TEST_F(OpenWorld, EverySimulationRouteIsRidableInTimeAndAsksForAGallop) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.level);
        const nlohmann::json doc = templateOf(r.level);
        const int levelNumber = doc["components"][0]["levelNumber"].get<int>();
        std::optional<glm::vec3> at = placeOf(doc, "HorseStart");
        ASSERT_TRUE(at);
        float metres = 0;
        for (const char* stop : r.stops) {
            SCOPED_TRACE(stop);
            const std::optional<glm::vec3> to = placeOf(doc, stop);
            ASSERT_TRUE(to);
            EXPECT_EQ(solidAt(*to, 1), nullptr) << "the checkpoint stands in a wall";
            const std::optional<float> ride = metresAlong(*at, *to);
            ASSERT_TRUE(ride) << "no way there over the navigation mesh";
            metres += *ride;
            at = to;
        }
        const float seconds = metres / kGallop;
        if (const auto limit = game::level_tables::timeLimit(levelNumber); limit && r.paced) {
            // Riding well (a gallop, the turns cost the rest) makes it; a trot would not.
            EXPECT_LT(seconds, 0.8f * *limit) << metres << " m";
            EXPECT_GT(seconds, 0.35f * *limit) << metres << " m";
        }
        std::printf("%s (level %d): %.0f m, %.0f s at a gallop\n", r.level, levelNumber, metres,
                    seconds);
    }
}

// A level is lost by its clock, by a hazard that kills the horse (a death zone) or by a
// failure its own events call; a level with none of them could never be lost by riding.
TEST_F(OpenWorld, EverySimulationLevelCanBeLost) {
    std::function<bool(const nlohmann::json&)> losable = [&](const nlohmann::json& o) {
        if (o.is_object()) {
            if (o.value("type", "") == "DeathZone" ||
                o.value("call", "") == "LevelManager.callLevelFail")
                return true;
            for (const auto& [key, value] : o.items())
                if (losable(value)) return true;
        } else if (o.is_array()) {
            for (const auto& value : o)
                if (losable(value)) return true;
        }
        return false;
    };
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.level);
        const nlohmann::json doc = templateOf(r.level);
        const int levelNumber = doc["components"][0]["levelNumber"].get<int>();
        EXPECT_TRUE(game::level_tables::timeLimit(levelNumber) || losable(doc));
    }
}

// The round hills: their tops are on the navigation mesh and the ground under them is not, and
// the horse gallops straight up one side and down the other without being stopped.
TEST_F(OpenWorld, TheRoundHillsAreRiddenUpAndOverAndWalkedOnTheMesh) {
    const struct {
        const char* name;
        glm::vec3 top;  // the hill's centre on the ground
    } hills[] = {{"SouthDown", {-85, 0, -150}}, {"EastKnoll", {470, 0, 45}}};
    SceneObject* horse = world.findPath("/Horse", true);
    ASSERT_NE(horse, nullptr);
    auto* ride = horse->getComponent<HorseController>();
    ASSERT_NE(ride, nullptr);
    ride->playerInput = false;
    const float standing = horse->transform().position().y;  // its height over flat ground
    for (const auto& h : hills) {
        SCOPED_TRACE(h.name);
        ASSERT_NE(world.findPath(std::string("/World/Hills/") + h.name, true), nullptr);
        const auto onTop = nav->samplePosition(h.top + glm::vec3(0, 5, 0), 0.5f);
        ASSERT_TRUE(onTop) << "the hilltop is not on the mesh";
        EXPECT_NEAR(onTop->y, 5, 0.5f);
        EXPECT_FALSE(nav->samplePosition(h.top, 1)) << "the ground under the hill is on the mesh";
        const auto over =
            nav->calculatePath(h.top - glm::vec3(0, 0, 45), h.top + glm::vec3(0, 0, 45));
        ASSERT_TRUE(over && over->complete) << "no way over the hill on the mesh";
        EXPECT_LT(over->length(), 95) << "the mesh goes round the hill, not over it";

        horse->transform().setPositionAndRotation(h.top + glm::vec3(0, standing, -45),
                                                  glm::quat(1, 0, 0, 0));
        float highest = 0;
        for (int frame = 0; frame < 60 * 15 && horse->transform().position().z < h.top.z + 45;
             ++frame) {
            ride->drive(ride->gaitCount() - 2, 0);  // a gallop, straight north
            world.runFrames(1);
            highest = std::max(highest, horse->transform().position().y - standing);
        }
        const glm::vec3 at = horse->transform().position();
        EXPECT_GT(at.z, h.top.z + 45) << "the horse did not get over the hill";
        EXPECT_NEAR(at.x, h.top.x, 1) << "the hill turned the horse";
        EXPECT_GT(highest, 4.5f) << "the horse did not ride up the hill";
        EXPECT_LT(highest, 6) << "the horse flew off the hill";
    }
}

// The round hills stand off every race's line: the races are ridden on flat ground, and their
// scenarios are pinned to the rides they were written for.
TEST_F(OpenWorld, NoRoundHillLiesOnARaceLine) {
    std::vector<std::pair<std::string, glm::vec3>> hills;
    for (const auto* mesh :
         world.findPath("/World/Hills", true)->getComponentsInChildren<MeshCollider>(true))
        hills.emplace_back(mesh->object().name(), mesh->object().transform().position());
    ASSERT_EQ(hills.size(), 2u);
    constexpr float kHillRadius = 34, kClear = 10;
    for (const char* race :
         {"RacingLevel1", "RacingLevel2", "RacingLevel3", "RacingLevel4", "RacingLevel5",
          "RacingLevel6", "BetRaceTown", "BetRaceTownLong", "BetRaceDesert"}) {
        SCOPED_TRACE(race);
        const nlohmann::json doc = templateOf(race);
        std::vector<glm::vec3> posts;
        for (int n = 1;; ++n) {
            const std::optional<glm::vec3> at = placeOf(doc, "Circuit/" + std::to_string(n));
            if (!at) break;
            posts.push_back(*at);
        }
        ASSERT_GE(posts.size(), 3u) << "no circuit found";
        for (size_t i = 0; i < posts.size(); ++i) {
            const glm::vec2 a(posts[i].x, posts[i].z);
            const glm::vec2 b(posts[(i + 1) % posts.size()].x, posts[(i + 1) % posts.size()].z);
            for (const auto& [name, c] : hills) {
                const glm::vec2 p(c.x, c.z);
                const float t =
                    std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
                EXPECT_GT(glm::length(p - (a + t * (b - a))), kHillRadius + kClear)
                    << name << " on the line from post " << i + 1;
            }
        }
    }
}

}  // namespace
}  // namespace tr::test
