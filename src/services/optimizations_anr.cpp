/*
 * Sorts the device into tiers by memory and lets scene components trim or enrich the scene once,
 * in onStart. The tier answers are kept in the player store, so components that ask separately get
 * the same answer. RamChecker stands apart and measures memory itself, while FPSDisplay works on
 * every frame.
 */
#include "services/optimizations_anr.h"

#include <fmt/format.h>

#include "core/player_prefs_manager.h"
#include "platform/kernel/world.h"
#include "platform/packages/tween.h"
#include "platform/quality_settings.h"
#include "platform/sdk/device_info.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game {

namespace {

// Reads a tier key, writing it first from the device's memory when the installation has none.
bool tier(World& world, const char* key, bool (*rule)(int memoryMb)) {
    auto& store = PlayerPrefsManager::store();
    // A key already present wins over the measurement; this is how the value stored by
    // testingEditor reaches each later IsLowEnd call.
    if (!store.hasKey(key)) {
        const int mb = DeviceInfo::of(world).systemMemorySize();
        const int value = rule(mb) ? 1 : 0;
        store.setInt(key, value);
        world.log().infof("device tier: {} = {} ({} MB)", key, value, mb);
    }
    return store.getInt(key, 0) == 1;
}

}  // namespace

bool OptimizationsANR::IsLowEnd(World& world) {
    return tier(world, "LowEnd", [](int mb) { return mb < 1024; });
}

bool OptimizationsANR::IsHighEnd(World& world) {
    // Both bounds are strict: 1024 MB is not low-end and 4024 MB is not high-end, so devices from
    // 1024 to 4024 MB belong to neither tier.
    return tier(world, "HighEnd", [](int mb) { return mb > 4024; });
}

void OptimizationsANR::OptimizeTweenAnimations() {
    auto& tweens = Tweens::of(world());
    for (auto& anim : allAnimations) {
        if (!anim) continue;
        // The tween is looked up by object, so it is cancelled while the component can still name
        // that object. Only the component is destroyed; the object stays.
        tweens.cancel(anim->object());
        world().destroy(anim.get());
    }
}

void OptimizationsANR::DisableAudioSources() {
    for (auto& source : audioSources)
        if (source) source->setEnabled(false);
}

void OptimizationsANR::DisableObjectsInLowEnd() {
    for (auto& obj : disableInLowEnd)
        if (obj) obj->setActive(false);
}

void OptimizationsANR::onStart() {
    auto& store = PlayerPrefsManager::store();
    // Has to precede IsLowEnd, which would otherwise store the measured tier when the key is
    // absent.
    if (testingEditor) store.setInt("LowEnd", 1);
    OptimizeTweenAnimations();
    auto& quality = QualitySettings::of(world());
    if (IsLowEnd(world()) || testingEditor) {
        DisableAudioSources();
        DisableObjectsInLowEnd();
        if (quality.qualityLevel != 0) quality.qualityLevel = 0;
        world().log().info("device tier: low-end, scene scaled down");
        return;
    }
    // Level 0 is the low-end level, so other devices are lifted to 1; a higher level is left
    // alone.
    if (quality.qualityLevel == 0) quality.qualityLevel = 1;
    if (IsHighEnd(world())) {
        quality.shadows = ShadowQuality::HardOnly;
        quality.vSyncCount = 1;
        world().log().info("device tier: high-end, hard shadows and vertical sync on");
    }
}

void OptimizeCameraLowEnd::onStart() {
    if (!OptimizationsANR::IsLowEnd(world())) return;
    if (theCamera) theCamera->renderingPath = RenderingPath::VertexLit;
    for (auto& vcam : allVCams)
        if (vcam) vcam->lensFarClipPlane = 100;
}

void RamChecker::onStart() {
    if (DeviceInfo::of(world()).systemMemorySize() > 2100) return;
    if (auto* cam = object().getComponent<Camera>())
        cam->farClipPlane = 150;
    else
        world().log().errorf("RamChecker on '{}': the object has no Camera", object().name());
}

std::string FPSDisplay::text() const {
    const float ms = deltaTime * 1000.0f;
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", ms, fps);
}

void FPSDisplay::onUpdate() {
    // Moves a tenth of the way to the newest frame time. Starting from 0 with steady 0.02 s frames
    // it holds 0.002, then 0.0038, so the first readings show far too many frames per second.
    deltaTime += (world().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

void FPSDisplay::onGui() {
    auto& device = DeviceInfo::of(world());
    const int w = device.screenWidth();
    const int h = device.screenHeight();
    GuiStyle style;
    style.alignment = GuiStyle::Align::UpperLeft;
    // Multiplying before dividing keeps the integer result useful: a height of 1080 gives a font
    // size of 32 and a label height of 21.
    style.fontSize = h * 3 / 100;
    style.color = Color{0, 0, 0.5f, 1};
    world().getOrAddSystem<Gui>().label(10, 10, static_cast<float>(w),
                                        static_cast<float>(h * 2 / 100), text(), style);
}

}  // namespace tr::game
