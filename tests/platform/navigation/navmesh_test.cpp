// Building the navigation mesh: what content marks walkable, what obstacles cut out, paths,
// and the build when a scene loads.

#include "platform/kernel/template.h"

#include "navigation_fixture.h"

namespace tr::test {
namespace {

// Arranges surfaces and obstacles in a world, builds the mesh, then probes the result with point
// samples, paths and tile counts. A sample with a small search radius serves as an inside or
// outside test: an empty answer means no mesh lies within that distance. Objects and settings have
// to be in place before build(), since they are read there. Most expected edges follow from an
// object's half size plus the 0.5 m agent radius. The last test never calls build() and relies on
// the scene load to do it.
TEST_F(NavigationTest, WalkableGeometry) {
    struct Case {
        const char* what;
        std::function<void(World&)> make;
        glm::vec3 probe;                   // a point to look for the mesh near
        std::optional<float> heightThere;  // the mesh's height near it; none: no mesh there
    };
    auto surfaceObject = [](World& w, glm::vec3 pos, glm::vec3 euler = {0, 0, 0}) {
        SceneObject* o = w.createObject("Surface");
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        return o;
    };
    const std::vector<Case> cases = {
        {"plane collider",
         [&](World& w) {
             auto* o = surfaceObject(w, {0, 0, 0});
             o->addComponent<PlaneCollider>()->size = {10, 10};
             o->addComponent<NavMeshSurface>();
         },
         {0, 0, 0},
         0.0f},
        {"top of a box collider",
         [&](World& w) {
             // The box is 1 m high and centred at 0.5, so its top lies at height 1.
             auto* o = surfaceObject(w, {0, 0.5f, 0});
             o->addComponent<BoxCollider>()->size = {6, 1, 6};
             o->addComponent<NavMeshSurface>();
         },
         {0, 1, 0},
         1.0f},
        {"the surface's own flat size",
         [&](World& w) {
             // There is no collider here: the surface supplies its own 8 m square, at the object's
             // height of 2.
             auto* o = surfaceObject(w, {0, 2, 0});
             o->addComponent<NavMeshSurface>()->size = {8, 0, 8};
         },
         {0, 2, 0},
         2.0f},
        {"a gentle mesh ramp",
         [&](World& w) {
             // The probe sits at the middle of the ramp, where the height is half of the 2 m rise.
             auto* o = surfaceObject(w, {0, 0, 0});
             // 10 m long, rising 2 m: about 11 degrees.
             o->addComponent<MeshCollider>()->setMesh(
                 {{-5, 0, -3}, {5, 2, -3}, {5, 2, 3}, {-5, 0, 3}}, {0, 2, 1, 0, 3, 2});
             o->addComponent<NavMeshSurface>();
         },
         {0, 1, 0},
         1.0f},
        {"a surface on a turned, scaled object",
         [&](World& w) {
             // The scale makes the 4 m plane 8 m wide, and the turn points a corner along z, about
             // 5.7 m from the centre. The probe is 3.5 m out. Unscaled, the corner would reach
             // only 2.8 m, less the agent's margin, and the 1 m search would miss it.
             auto* o = surfaceObject(w, {3, 0, 3}, {0, 45, 0});
             o->transform().setLocalScale({2, 1, 2});
             o->addComponent<PlaneCollider>()->size = {4, 4};
             o->addComponent<NavMeshSurface>();
         },
         {3, 0, 6.5f},
         0.0f},
        {"too steep a ramp",
         [&](World& w) {
             // Rising 6 m over 4 m is about 56 degrees, against 11 for the ramp above.
             auto* o = surfaceObject(w, {0, 0, 0});
             o->addComponent<MeshCollider>()->setMesh(
                 {{-2, 0, -3}, {2, 6, -3}, {2, 6, 3}, {-2, 0, 3}}, {0, 2, 1, 0, 3, 2});
             o->addComponent<NavMeshSurface>();
         },
         {0, 3, 0},
         std::nullopt},
        {"a collider without a surface",
         [&](World& w) {
             surfaceObject(w, {0, 0, 0})->addComponent<PlaneCollider>();
         },
         {0, 0, 0},
         std::nullopt},
        {"a disabled surface",
         [&](World& w) {
             auto* o = surfaceObject(w, {0, 0, 0});
             o->addComponent<PlaneCollider>();
             o->addComponent<NavMeshSurface>()->setEnabled(false);
         },
         {0, 0, 0},
         std::nullopt},
        {"a surface on an inactive object",
         [&](World& w) {
             auto* o = surfaceObject(w, {0, 0, 0});
             o->addComponent<PlaneCollider>();
             o->addComponent<NavMeshSurface>();
             // The surface itself is still enabled, so the build has to look at the object's state
             // as well as the component's.
             o->setActive(false);
         },
         {0, 0, 0},
         std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps one case's geometry out of the next.
        World w;
        auto& n = w.getOrAddSystem<Navigation>();
        c.make(w);
        const bool built = n.build();
        // This also runs when nothing was built, and must then come back empty.
        auto at = n.samplePosition(c.probe, 1.0f);
        if (!c.heightThere) {
            EXPECT_FALSE(at) << c.what;
            continue;
        }
        EXPECT_TRUE(built) << c.what;
        ASSERT_TRUE(at) << c.what;
        EXPECT_NEAR(at->y, *c.heightThere, 0.2f) << c.what;
    }
}

TEST_F(NavigationTest, ObstaclesAreCutOutWithTheAgentRadius) {
    ground();
    wall({0, 1, 0}, {2, 2, 2});
    SceneObject* post = world.createObject("Post");
    post->transform().setPosition({5, 1, 5});
    auto* cyl = post->addComponent<NavMeshObstacle>();
    cyl->shape = NavMeshObstacle::Shape::Cylinder;
    cyl->radius = 1;
    ASSERT_TRUE(nav.build());
    // Inside the box, and within the agent radius of it: off the mesh.
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 0.5f));
    // The box ends at x = 1 and the agent's margin at 1.5. Searching 0.1 m round 1.3 reaches 1.4,
    // still off the mesh; searching 0.2 m round 1.8 reaches 1.6, which is on it.
    EXPECT_FALSE(nav.samplePosition({1.3f, 0, 0}, 0.1f));
    EXPECT_TRUE(nav.samplePosition({1.8f, 0, 0}, 0.2f));
    // A full metre of search from the post's centre reaches its rim but not the mesh, which starts
    // 1.5 m out. The two checks below test that edge at x = 6.5.
    EXPECT_FALSE(nav.samplePosition({5, 0, 5}, 1.0f));
    EXPECT_FALSE(nav.samplePosition({6.3f, 0, 5}, 0.1f));
    EXPECT_TRUE(nav.samplePosition({6.8f, 0, 5}, 0.2f));
}

// The scene's build settings: a wider agent keeps further from the wall, and a coarse grid
// builds fewer polygons' worth of cells for the same ground.
TEST_F(NavigationTest, SceneBuildSettingsApplyAtTheBuild) {
    ground();
    wall({0, 1, 0}, {2, 2, 2});
    ASSERT_TRUE(nav.build());
    EXPECT_TRUE(nav.samplePosition({1.8f, 0, 0}, 0.2f)) << "0.5 m agent: close to the wall";
    // The settings component may sit on any object. Adding it changes nothing by itself; the next
    // build picks it up.
    auto* config = world.createObject("Settings")->addComponent<NavMeshBuildConfig>();
    config->agentRadius = 2;
    config->cellSize = 0.5f;
    ASSERT_TRUE(nav.build());
    // The build takes the component's values over into the navigation system's own settings.
    EXPECT_EQ(nav.settings().cellSize, 0.5f);
    EXPECT_FALSE(nav.samplePosition({1.8f, 0, 0}, 0.2f)) << "2 m agent: kept off";
    // A 2 m radius moves the edge from x = 1.5 to x = 3, and 3.6 less the 0.3 m search is 3.3.
    EXPECT_TRUE(nav.samplePosition({3.6f, 0, 0}, 0.3f));
}

TEST_F(NavigationTest, TurnedObstacle) {
    ground();
    SceneObject* w = wall({0, 1, 0}, {1, 2, 10});
    // The turn lays the 10 m length along the line x = z. So (2, 2) is on the fence and (2, -2) is
    // 2.8 m from it; unturned, both points would be clear.
    w->transform().setEulerAngles({0, 45, 0});  // a diagonal fence
    ASSERT_TRUE(nav.build());
    EXPECT_FALSE(nav.samplePosition({2, 0, 2}, 0.3f));
    EXPECT_TRUE(nav.samplePosition({2, 0, -2}, 0.3f));
}

TEST_F(NavigationTest, Paths) {
    // Two grounds 10 m apart with no way between: a path across is partial.
    ground(20);
    SceneObject* island = world.createObject("Island");
    // The island covers x from 25 to 35, while the first ground ends at x = 10.
    island->transform().setPosition({30, 0, 0});
    island->addComponent<PlaneCollider>()->size = {10, 10};
    island->addComponent<NavMeshSurface>();
    wall({0, 1, 0}, {2, 2, 12});
    ASSERT_TRUE(nav.build());
    auto round = nav.calculatePath({-6, 0, 0}, {6, 0, 0});
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->complete);
    // A straight path has two corners, so more of them means that it bends round the wall.
    EXPECT_GT(round->corners.size(), 2u);
    EXPECT_GT(round->length(), 16);
    auto across = nav.calculatePath({-6, 0, 0}, {30, 0, 0});
    // An unreachable goal that lies on the mesh still gives a path, marked incomplete. A goal far
    // from any mesh, as in the last check, gives none.
    ASSERT_TRUE(across);
    EXPECT_FALSE(across->complete);
    EXPECT_NEAR(across->corners.back().x, 9.5f, 0.3f);  // as far as the first ground goes
    EXPECT_FALSE(nav.calculatePath({-6, 0, 0}, {300, 0, 0}));
}

TEST_F(NavigationTest, LargeGroundIsBuiltInTiles) {
    ground(200);
    ASSERT_TRUE(nav.build());
    // Over 40,000 square metres, more than 100 tiles means less than 400 square metres each on
    // average.
    EXPECT_GT(nav.tileCount(), 100);
    auto path = nav.calculatePath({-95, 0, -95}, {95, 0, 95});
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->complete);
    // The diagonal is 190 * 1.414, about 268.7 m. Being within 1 m of it shows that the path
    // crosses tile borders without detours.
    EXPECT_NEAR(path->length(), glm::distance(glm::vec2(-95, -95), glm::vec2(95, 95)), 1.0f);
}

TEST_F(NavigationTest, NothingWalkableBuildsNothingQuietly) {
    EXPECT_FALSE(nav.build());
    EXPECT_FALSE(nav.isBuilt());
    // Having nothing to walk on is not an error, unlike the bad settings in the next test, so the
    // log stays empty.
    EXPECT_EQ(tr::log().lines().size(), 0u);
}

TEST_F(NavigationTest, BadSettingsAreOneLine) {
    ground();
    // A cell size of zero could not divide the ground into a grid, so the build must refuse it
    // before starting.
    nav.settings().cellSize = 0;
    EXPECT_FALSE(nav.build());
    EXPECT_EQ(tr::log().count("the build settings are out of range"), 1);
}

TEST_F(NavigationTest, BuiltWhenASceneLoads) {
    world.scenes().addScene(
        "Yard", std::make_shared<CodeScene>([](World& w, std::vector<SceneObject*>& roots) {
            SceneObject* g = w.createDetached("Ground");
            g->addComponent<PlaneCollider>()->size = {20, 20};
            g->addComponent<NavMeshSurface>();
            SceneObject* walker = w.createDetached("Walker");
            walker->transform().setPosition({-5, 0, 0});
            // The agent is made along with the ground, before there is a mesh, and must be on it
            // once loadNow() returns.
            walker->addComponent<NavMeshAgent>();
            roots = {g, walker};
        }));
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    EXPECT_TRUE(nav.isBuilt());
    auto* a = world.find("Walker")->getComponent<NavMeshAgent>();
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->setDestination({5, 0, 0}));
    // Four seconds for 10 m: arriving in time needs an average of about 2.5 m/s.
    frames(240);
    EXPECT_NEAR(a->transform().position().x, 5, 0.1);
}

}  // namespace
}  // namespace tr::test
