// The device's classification (kept for good once written), what OptimizationsANR and the
// camera components do with it, and the frame-time display.

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/packages/tween.h"
#include "platform/quality_settings.h"
#include "platform/ui.h"
#include "services/optimizations_anr.h"
#include "services_fixture.h"

namespace tr::game {
namespace {

class DeviceTierTest : public ServicesTest {};

struct KeptCase {
    const char* name;
    const char* key;  // "LowEnd" or "HighEnd"
    int stored;       // -1: absent
    int memoryMb;
    bool expected;
};

class Classification : public DeviceTierTest, public ::testing::WithParamInterface<KeptCase> {};

// Asks twice, with the memory changed in between. The first answer comes from the stored key or,
// if that is absent, from the memory size; the second must be the same.
TEST_P(Classification, NeverRecomputedWhileItsKeyExists) {
    const KeptCase& c = GetParam();
    // A negative value leaves the key absent, so the "fresh" cases have to work the answer out.
    if (c.stored >= 0) store->setInt(c.key, c.stored);
    DeviceInfo::settings().memoryMb = c.memoryMb;
    const bool low = std::string(c.key) == "LowEnd";
    auto ask = [&] {
        return low ? OptimizationsANR::IsLowEnd(world) : OptimizationsANR::IsHighEnd(world);
    };
    EXPECT_EQ(ask(), c.expected);
    // A new device (more or less memory) does not change a written classification.
    DeviceInfo::settings().memoryMb = low ? 8192 : 256;
    // If memory were read again, "lowFresh" would turn from true to false at 8192 MB, and
    // "highFresh" would do so at 256 MB.
    EXPECT_EQ(ask(), c.expected);
}

// Low-end means below 1024 MB and high-end above 4024 MB. A stored value beats the memory, so 600
// MB with a stored 0 is not low-end. A stored 2 does not count as low-end either.
INSTANTIATE_TEST_SUITE_P(Keys, Classification,
                         ::testing::Values(KeptCase{"lowFresh", "LowEnd", -1, 1023, true},
                                           KeptCase{"lowFreshAtBound", "LowEnd", -1, 1024, false},
                                           KeptCase{"lowKeptZero", "LowEnd", 0, 600, false},
                                           KeptCase{"lowKeptOne", "LowEnd", 1, 3000, true},
                                           KeptCase{"lowOddValue", "LowEnd", 2, 600, false},
                                           KeptCase{"highFresh", "HighEnd", -1, 4025, true},
                                           KeptCase{"highFreshAtBound", "HighEnd", -1, 4024, false},
                                           KeptCase{"highKeptOne", "HighEnd", 1, 2000, true},
                                           KeptCase{"highKeptZero", "HighEnd", 0, 8000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Plain pointers into the world that built the scene, usable only while that world lives.
struct Scene {
    SceneObject* root;
    OptimizationsANR* opt;
    AudioSource* music;
    SceneObject* grass;
    SceneObject* tweened;
    Camera* camera;
    VirtualCamera* vcam;
};

// Builds one level with everything the optimizer and the camera component act on. All references
// are filled in while the root is still detached, so both find them complete when they start.
Scene buildScene(World& w, bool testingEditor) {
    Scene s{};
    s.root = w.createDetached("Level");
    s.music = w.createDetached("Music", s.root)->addComponent<AudioSource>();
    s.grass = w.createDetached("Grass", s.root);
    s.tweened = w.createDetached("Sign", s.root);
    s.tweened->addComponent<AudioListener>();  // stands for the sign's tween animation
    SceneObject* cam = w.createDetached("Main Camera", s.root);
    s.camera = cam->addComponent<Camera>();
    s.vcam = w.createDetached("Rig", s.root)->addComponent<VirtualCamera>();
    auto* occ = cam->addComponent<OptimizeCameraLowEnd>();
    occ->theCamera = Ref<Camera>(s.camera);
    occ->allVCams = {Ref<VirtualCamera>(s.vcam)};
    // Created after the camera's component, which therefore starts first; the expectations about
    // the camera depend on this order.
    s.opt = w.createDetached("Optimizer", s.root)->addComponent<OptimizationsANR>();
    s.opt->audioSources = {Ref<AudioSource>(s.music)};
    s.opt->disableInLowEnd = {Ref<SceneObject>(s.grass)};
    s.opt->allAnimations = {Ref<Component>(s.tweened->getComponent<AudioListener>())};
    s.opt->testingEditor = testingEditor;
    w.activateBuilt(*s.root);
    // The duration of 10 is far longer than the two frames a test runs, so the tween can only have
    // ended because it was cancelled.
    Tweens::of(w).move(*s.tweened, glm::vec3(0, 5, 0), 10);
    return s;
}

struct SceneCase {
    const char* name;
    int memoryMb;
    bool testingEditor;
    int startQuality;
    // True when the music and the grass are expected to be switched off.
    bool scaledDown;
    int quality;
    ShadowQuality shadows;
    int vSync;
};

class SceneScaling : public DeviceTierTest, public ::testing::WithParamInterface<SceneCase> {};

// Starts from a chosen quality level, runs two frames, and compares the scene, the quality
// settings and the camera with what the tier should give.
TEST_P(SceneScaling, EachTierScalesTheSceneItsOwnWay) {
    const SceneCase& c = GetParam();
    DeviceInfo::settings().memoryMb = c.memoryMb;
    // Set before the scene is built, since the optimizer's result depends on the level it finds.
    QualitySettings::of(world).qualityLevel = c.startQuality;
    Scene s = buildScene(world, c.testingEditor);
    world.runFrames(2);
    EXPECT_EQ(s.music->enabled(), !c.scaledDown);
    EXPECT_EQ(s.grass->activeSelf(), !c.scaledDown);
    auto& q = QualitySettings::of(world);
    EXPECT_EQ(q.qualityLevel, c.quality);
    EXPECT_EQ(q.shadows, c.shadows);
    EXPECT_EQ(q.vSyncCount, c.vSync);
    // Tweens go on every device.
    EXPECT_EQ(s.tweened->getComponent<AudioListener>(), nullptr);
    EXPECT_FALSE(Tweens::of(world).isTweening(*s.tweened));
    // The camera is made cheaper only for a device classified low-end when it starts; here it
    // starts before the optimizer, so the testing switch reaches it only in a later scene.
    const bool lowByMemory = c.memoryMb < 1024;
    EXPECT_EQ(s.camera->renderingPath,
              lowByMemory ? RenderingPath::VertexLit : RenderingPath::UsePlayerSettings);
    EXPECT_FLOAT_EQ(s.vcam->lensFarClipPlane, lowByMemory ? 100.0f : 1000.0f);
}

// Low-end goes to level 0. The middle tier lifts 0 to 1 but leaves a 3 alone, and high-end keeps
// its level with hard shadows and vertical sync. The testing switch gives a 6144 MB device the
// low-end result.
INSTANTIATE_TEST_SUITE_P(
    Devices, SceneScaling,
    ::testing::Values(
        SceneCase{"lowEnd", 800, false, 2, true, 0, ShadowQuality::Disable, 0},
        SceneCase{"lowEndAtZero", 800, false, 0, true, 0, ShadowQuality::Disable, 0},
        SceneCase{"middleFromZero", 2048, false, 0, false, 1, ShadowQuality::Disable, 0},
        SceneCase{"middleKeepsItsLevel", 2048, false, 3, false, 3, ShadowQuality::Disable, 0},
        SceneCase{"highEnd", 6144, false, 2, false, 2, ShadowQuality::HardOnly, 1},
        SceneCase{"testingEditorOnHighEnd", 6144, true, 2, true, 0, ShadowQuality::Disable, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTierTest, TestingEditorMarksTheDeviceLowEndForGood) {
    // A stored 0 would normally settle the question, so this shows that the switch overwrites an
    // existing classification.
    store->setInt("LowEnd", 0);
    DeviceInfo::settings().memoryMb = 6144;
    {
        // The first world ends with this block; only the store carries the result over to the next
        // one.
        World w;
        buildScene(w, true);
        w.runFrames(1);
    }
    EXPECT_EQ(store->getInt("LowEnd"), 1);
    World later;
    Scene s = buildScene(later, false);
    later.runFrames(1);
    EXPECT_FALSE(s.music->enabled());  // still low-end with the switch off again
}

TEST_F(DeviceTierTest, FrameTimeDisplaySmoothsAndLabelsTheFrameTime) {
    DeviceInfo::settings().screenWidth = 1000;
    DeviceInfo::settings().screenHeight = 750;
    auto* fps = world.createObject("FPS")->addComponent<FPSDisplay>();
    // The displayed time is smoothed, so many equal steps are needed for it to settle at 0.02
    // within the tolerance.
    for (int i = 0; i < 400; ++i) world.step(0.02);
    EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-4f);
    // 0.02 s is 20.0 ms, and 1 / 0.02 gives 50 frames per second.
    EXPECT_EQ(fps->text(), "20.0 ms (50 fps)");
    const auto& labels = world.getOrAddSystem<Gui>().labels();
    // Still one label after 400 frames, so the list does not grow from frame to frame.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FLOAT_EQ(labels[0].x, 10);
    EXPECT_FLOAT_EQ(labels[0].w, 1000);
    EXPECT_FLOAT_EQ(labels[0].h, 15);         // 750 * 2 / 100
    // The exact result is 22.5, and the whole-number font size drops the half.
    EXPECT_EQ(labels[0].style.fontSize, 22);  // 750 * 3 / 100
    EXPECT_EQ(labels[0].style.color, (Color{0, 0, 0.5f, 1}));
}

// Memory is looked up in three places in order: the command line, the settings, then the machine
// itself. Each is removed in turn to reach the next.
TEST_F(DeviceTierTest, CommandLineMemoryWinsOverTheSettings) {
    DeviceInfo::settings().memoryMb = 4096;
    DeviceInfo::commandLineMemoryMb() = 800;
    EXPECT_EQ(DeviceInfo::of(world).systemMemorySize(), 800);
    // The value is static, so leaving it set would make later tests see an 800 MB device.
    DeviceInfo::commandLineMemoryMb().reset();
    DeviceInfo::settings().memoryMb.reset();
    EXPECT_EQ(DeviceInfo::of(world).systemMemorySize(), DeviceInfo::machineMemoryMb());
    EXPECT_GT(DeviceInfo::machineMemoryMb(), 0);
}

}  // namespace
}  // namespace tr::game
