// Baked navigation meshes: a scene load reads its bake when it was made from the same inputs,
// and builds as before (losing nothing) when the bake is missing, stale or broken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "navigation_fixture.h"
#include "platform/kernel/scene_manager.h"
#include "platform/kernel/template.h"

namespace tr::test {

namespace fs = std::filesystem;

// Loads a small scene, writes the resulting mesh to a bake file, then loads the scene again and
// checks whether the mesh came from the file or was built. Each test has its own temporary folder,
// set as the bake folder for its duration. The scene function reads barnWidth at every load, so
// changing that field between loads changes the build's inputs and makes an earlier bake stale.
// Tests clear the log just before the load they examine, so that only its lines are counted.
class BakeTest : public NavigationTest {
  public:
    void SetUp() override {
        NavigationTest::SetUp();
        // The seed and the test's name keep tests from sharing a folder. One left by an earlier
        // run with the same seed is deleted below, so the first load finds no bake.
        folder =
            fs::temp_directory_path() /
            ("tr_bake_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // bakeFolder() hands out a reference to a setting that outlives this test, so the old
        // value is kept for TearDown to put back.
        saved = Navigation::bakeFolder();
        Navigation::bakeFolder() = folder;
        // The function captures this fixture and runs again at each load, creating fresh objects
        // every time.
        world.scenes().addScene(
            "Yard", std::make_shared<CodeScene>([this](World& w, std::vector<SceneObject*>& roots) {
                SceneObject* g = w.createDetached("Ground");
                g->addComponent<PlaneCollider>()->size = {40, 40};
                g->addComponent<NavMeshSurface>();
                SceneObject* barn = w.createDetached("Barn");
                barn->transform().setPosition({0, 1, 0});
                barn->addComponent<NavMeshObstacle>()->size = {barnWidth, 2, 14};
                SceneObject* trough = w.createDetached("Trough");
                trough->transform().setPosition({8, 0.5f, 8});
                auto* t = trough->addComponent<NavMeshObstacle>();
                t->shape = NavMeshObstacle::Shape::Cylinder;
                t->radius = 1.5f;
                t->height = 1;
                roots = {g, barn, trough};
            }));
    }
    void TearDown() override {
        Navigation::bakeFolder() = saved;
        fs::remove_all(folder);
        NavigationTest::TearDown();
    }
    // Loads the yard and writes its bake, as `tallowreach bake` does.
    void bake() {
        ASSERT_TRUE(world.scenes().loadNow("Yard"));
        std::string problem;
        // A bake file takes a list of meshes, one for each variant of the scene; here there is
        // just one.
        ASSERT_TRUE(Navigation::writeBake(file(), {nav.bakedMesh()}, problem)) << problem;
    }
    fs::path file() const { return Navigation::bakeFile("Yard"); }
    std::vector<char> bytes() const {
        // Binary mode keeps bytes and offsets exact, which the cases that spoil chosen bytes
        // depend on.
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(const std::vector<char>& b) const {
        // Truncating matters when the new contents are shorter: otherwise the old tail would stay
        // and a cut file would not be cut.
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
    }

    fs::path folder, saved;
    // Width of the barn along x, in metres. It takes effect at the next load, not at once.
    float barnWidth = 2;
};

// Routes round the barn and the trough, from one side of the yard to the other.
const std::vector<std::pair<glm::vec3, glm::vec3>> kRoutes = {
    {{-10, 0, 0}, {10, 0, 0}},
    {{-15, 0, -15}, {15, 0, 15}},
    {{0, 0, -12}, {12, 0, 10}},
    {{-18, 0, 18}, {5, 0, 0}},
};

TEST_F(BakeTest, BakedMeshGivesTheSamePathsAsABuiltOne) {
    bake();
    // The paths and counts must be taken now, since the second load replaces the mesh they come
    // from.
    std::vector<NavMeshPath> built;
    for (const auto& [from, to] : kRoutes) {
        auto p = nav.calculatePath(from, to);
        ASSERT_TRUE(p);
        built.push_back(*p);
    }
    const int tiles = nav.tileCount(), polygons = nav.polygonCount();
    tr::log().clear();
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    ASSERT_TRUE(nav.loadedFromBake());
    EXPECT_EQ(tr::log().lines().size(), 0u);
    EXPECT_EQ(nav.tileCount(), tiles);
    EXPECT_EQ(nav.polygonCount(), polygons);
    for (size_t i = 0; i < kRoutes.size(); ++i) {
        auto p = nav.calculatePath(kRoutes[i].first, kRoutes[i].second);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->complete, built[i].complete) << "route " << i;
        // This has to stop the test on a mismatch, because the loop below indexes both corner
        // lists. The corners are then compared exactly, with no tolerance.
        ASSERT_EQ(p->corners.size(), built[i].corners.size()) << "route " << i;
        for (size_t k = 0; k < p->corners.size(); ++k)
            EXPECT_EQ(p->corners[k], built[i].corners[k]) << "route " << i << " corner " << k;
    }
}

TEST_F(BakeTest, ABadBakeIsBuiltOverWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(BakeTest&)> spoil;  // after a good bake
        const char* line;                      // the one line the load writes
        LogLevel level;
    };
    // A missing or stale bake is ordinary and logged as Info; a damaged one is an Error. In both
    // cases the load must still end with a usable mesh.
    const std::vector<Case> cases = {
        {"missing", [](BakeTest& t) { fs::remove(t.file()); }, "is missing", LogLevel::Info},
        // The barn was widened after the bake.
        {"stale hash", [](BakeTest& t) { t.barnWidth = 4; }, "is stale", LogLevel::Info},
        {"wrong version",
         [](BakeTest& t) {
             auto b = t.bytes();
             // Changing byte 8 alone makes the load report another format version, so it counts as
             // stale rather than broken.
             b[8] = static_cast<char>(b[8] + 1);
             t.put(b);
         },
         "is stale (made by format version", LogLevel::Info},
        {"truncated",
         [](BakeTest& t) {
             auto b = t.bytes();
             b.resize(b.size() / 2);
             t.put(b);
         },
         "is broken (truncated", LogLevel::Error},
        {"truncated header",
         [](BakeTest& t) {
             auto b = t.bytes();
             // Ten bytes end inside the header, so the length has to be checked before the
             // header's fields are read.
             b.resize(10);
             t.put(b);
         },
         "is broken (truncated", LogLevel::Error},
        {"garbage", [](BakeTest& t) { t.put(std::vector<char>(3000, 'x')); },
         "is broken (not a baked navigation mesh)", LogLevel::Error},
        {"garbage tiles",
         [](BakeTest& t) {
             auto b = t.bytes();
             // The first 80 bytes stay as they were, so the file still passes for a bake and only
             // the checksum can give it away. The values wrap at 256: byte 80 gets 560, which is
             // stored as 48.
             for (size_t i = 80; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
             t.put(b);
         },
         "is broken (its checksum does not match)", LogLevel::Error},
        // One changed byte deep in a tile, where Detour would read it unchecked.
        {"one byte changed",
         [](BakeTest& t) {
             auto b = t.bytes();
             // Flipping one bit with XOR changes the byte whatever it held, and leaves the file's
             // length alone.
             b[b.size() - 100] = static_cast<char>(b[b.size() - 100] ^ 0x40);
             t.put(b);
         },
         "is broken (its checksum does not match)", LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale case leaves the barn at 4 m, so the width is reset before the next good bake.
        barnWidth = 2;
        bake();
        c.spoil(*this);
        // The load inside bake() may have logged a line about the file the previous case spoiled.
        // Without this the count of one would fail.
        tr::log().clear();
        ASSERT_TRUE(world.scenes().loadNow("Yard"));
        EXPECT_FALSE(nav.loadedFromBake());
        ASSERT_TRUE(nav.isBuilt());
        ASSERT_EQ(tr::log().lines().size(), 1u);
        EXPECT_EQ(tr::log().lines()[0].level, c.level);
        EXPECT_TRUE(tr::log().contains(c.line)) << tr::log().lines()[0].text;
        // The mesh built instead is the one a fresh build makes.
        auto path = nav.calculatePath(kRoutes[0].first, kRoutes[0].second);
        ASSERT_TRUE(path);
        EXPECT_TRUE(path->complete);
    }
}

TEST_F(BakeTest, OneBakeHoldsEachVariantOfAScene) {
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    // Both meshes are collected before anything is written, so neither load can find a bake.
    auto narrow = nav.bakedMesh();
    barnWidth = 6;
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    auto wide = nav.bakedMesh();
    std::string problem;
    ASSERT_TRUE(Navigation::writeBake(file(), {narrow, wide}, problem)) << problem;
    // Each width must find its own mesh in the same file, whichever position it was written in.
    for (float w : {2.0f, 6.0f}) {
        barnWidth = w;
        ASSERT_TRUE(world.scenes().loadNow("Yard"));
        EXPECT_TRUE(nav.loadedFromBake()) << "barn " << w;
    }
    // A width of 4 matches neither stored variant, so the mesh is built although the file is good.
    barnWidth = 4;
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    EXPECT_FALSE(nav.loadedFromBake());
}

}  // namespace tr::test
