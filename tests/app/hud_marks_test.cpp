// The minimap's marks around the player and the off-screen indicator's arrows, from their
// components, with no window.

#include "window/hud_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/minimap.h"
#include "platform/packages/offscreen_indicator.h"
#include "platform/packages/package_types.h"
#include "platform/platform_types.h"

namespace tr::app {
namespace {

constexpr float kPi = 3.14159265f;

// The types go into registry() rather than into the fixture's world, so a test that builds its own
// World can add the same components.
struct HudMarksTest : ::testing::Test {
    HudMarksTest() {
        registerPlatformTypes(registry());
        registerPackageTypes(registry());
    }
    // Takes the world as a parameter because the arrow cases each build their own; at() is the
    // shortcut for the fixture's world.
    static SceneObject* place(World& w, const char* name, glm::vec3 p) {
        SceneObject* o = w.createObject(name);
        o->transform().setPosition(p);
        return o;
    }
    SceneObject* at(const char* name, glm::vec3 p) { return place(world, name, p); }
    World world;
};

TEST_F(HudMarksTest, ArrowsPointAtTargetsOutOfViewFromTheScreensEdge) {
    struct Case {
        const char* what;
        glm::vec3 target;
        bool shown;
        // Radians with y growing down the screen: 0 points right, -kPi / 2 up and kPi / 2 down.
        std::optional<float> angle;  // none: no arrow
        // With the 28 px inset the right edge is 1280 - 28 = 1252 and the bottom edge 720 - 28 =
        // 692.
        glm::vec2 near;              // where the arrow sits, to within 2 px
    };
    // 1280 x 720 seen from the origin along +z; arrows 28 px inside the edge.
    const Case cases[] = {
        {"in view", {0, 0, 10}, true, std::nullopt, {}},
        {"hidden", {100, 0, 10}, false, std::nullopt, {}},
        {"off to the right", {100, 0, 10}, true, 0.0f, {1252, 360}},
        {"off to the left", {-100, 0, 10}, true, kPi, {28, 360}},
        {"high above", {0, 100, 10}, true, -kPi / 2, {640, 28}},
        {"behind on the right", {5, 0, -10}, true, 0.0f, {1252, 360}},
        {"straight behind", {0, 0, -10}, true, kPi / 2, {640, 692}},
    };
    CameraView camera;
    for (const auto& c : cases) {
        // A fresh world for each case keeps earlier targets out of the count of one arrow.
        World w;
        place(w, "Maps", {0, 0, 0})->addComponent<OffscreenIndicator>();
        // The hidden case shares its position with the one off to the right, so only this flag can
        // account for the missing arrow.
        place(w, "Target", c.target)->addComponent<OffscreenTarget>()->shown = c.shown;
        const auto arrows = collectEdgeArrows(w, camera, 1280, 720, 28);
        if (!c.angle) {
            EXPECT_TRUE(arrows.empty()) << c.what;
            continue;
        }
        // Must stop here on a wrong count, since the lines below index arrows[0].
        ASSERT_EQ(arrows.size(), 1u) << c.what;
        // The difference is wrapped to the nearest whole turn, so an arrow pointing left passes as
        // either kPi or -kPi: -2 kPi leaves a remainder of 0.
        EXPECT_NEAR(std::remainder(arrows[0].angle - *c.angle, 2 * kPi), 0, 0.01) << c.what;
        EXPECT_NEAR(arrows[0].at.x, c.near.x, 2) << c.what;
        EXPECT_NEAR(arrows[0].at.y, c.near.y, 2) << c.what;
    }
}

TEST_F(HudMarksTest, TemporaryTargetsGetArrowsAndMapMarksToo) {
    SceneObject* maps = at("Maps", {0, 0, 0});
    auto* ind = maps->addComponent<OffscreenIndicator>();
    maps->addComponent<Minimap>();
    SceneObject* goal = at("Goal", {0, 0, -30});
    // The goal carries neither an OffscreenTarget nor a MinimapItem; this call alone makes it show
    // up in both collections.
    ind->AddTemporaryTarget(goal);
    SceneObject* player = at("Player", {0, 0, 0});
    player->setTag("Player");
    // The goal at z = -30 lies behind a camera looking along +z, so it needs an arrow.
    EXPECT_EQ(collectEdgeArrows(world, CameraView{}, 1280, 720, 28).size(), 1u);
    const auto map = collectMinimap(world);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->marks.size(), 2u);
    EXPECT_EQ(map->marks[0].kind, MapMark::Kind::Goal);
    // The map's y offset is the world z relative to the player: -30 - 0.
    EXPECT_NEAR(map->marks[0].offset.y, -30, 1e-4);
    EXPECT_EQ(map->marks.back().kind, MapMark::Kind::Player);
}

TEST_F(HudMarksTest, TheMinimapShowsShownMarkersAroundThePlayerNorthUp) {
    at("Maps", {0, 0, 0})->addComponent<Minimap>();
    EXPECT_FALSE(collectMinimap(world).has_value()) << "no player, no map";
    // Named differently from its tag, which shows that the player is found by tag.
    SceneObject* player = at("Rider", {100, 0, 50});
    player->setTag("Player");
    SceneObject* horse = at("Horse", {110, 0, 50});
    horse->addComponent<MinimapItem>()->playerHorse = true;
    at("Far", {100, 0, 350})->addComponent<MinimapItem>();
    at("Hidden", {100, 0, 60})->addComponent<MinimapItem>()->shown = false;
    // A disabled component leaves its object off the map just as shown = false does.
    at("Off", {100, 0, 70})->addComponent<MinimapItem>()->setEnabled(false);
    at("Post", {90, 0, 50})->addComponent<MinimapItem>()->post = true;
    const auto map = collectMinimap(world);
    ASSERT_TRUE(map.has_value());
    // Horse, Far, Post and the player; the checks below rely on markers coming in the order they
    // were placed.
    ASSERT_EQ(map->marks.size(), 4u);
    EXPECT_EQ(map->marks[0].kind, MapMark::Kind::Horse);
    EXPECT_NEAR(map->marks[0].offset.x, 10, 1e-4) << "east is +x";
    EXPECT_FALSE(map->marks[0].atEdge);
    EXPECT_EQ(map->marks[1].kind, MapMark::Kind::Item);
    EXPECT_TRUE(map->marks[1].atEdge) << "300 m north is past the map's reach";
    // Far is 350 - 50 = 300 m away, and its offset is cut to the range.
    EXPECT_NEAR(map->marks[1].offset.y, kMinimapRange, 1e-3);
    EXPECT_EQ(map->marks[2].kind, MapMark::Kind::CheckPoint) << "a post is drawn as one";
    EXPECT_NEAR(map->marks[2].offset.x, -10, 1e-4);
    EXPECT_NEAR(map->heading, 0, 1e-5) << "facing +z is facing north";
}

}  // namespace
}  // namespace tr::app
