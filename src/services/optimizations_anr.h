#pragma once
// The device's tier and what the scenes do about it. The device is classified once per
// installation by its total memory: low-end below 1024 MB ("LowEnd"), high-end above 4024 MB
// ("HighEnd"); each key, once written, is never recomputed. OptimizationsANR scales a scene
// down on low-end devices (audio off, listed objects off, the lowest quality level) and turns
// on hard shadows and vertical sync on high-end ones; it removes the listed tween animations on
// every device. OptimizeCameraLowEnd makes the camera cheaper on low-end devices, RamChecker
// shortens the view on devices of 2100 MB or less, and FPSDisplay shows the frame time.

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/scene_object.h"

namespace tr::game {

class OptimizationsANR : public Component {
  public:
    // Components that animate their object through the tween package: the first component
    // of each listed object. Removing one also stops its object's running move.
    std::vector<Ref<Component>> allAnimations;
    std::vector<Ref<AudioSource>> audioSources;  // silenced on low-end devices
    std::vector<Ref<SceneObject>> disableInLowEnd;
    bool testingEditor = false;  // forces the low-end path, and stores "LowEnd" = 1 for good

    // The device's classification, written on first use (the world only asks its device).
    static bool IsLowEnd(World& world);
    static bool IsHighEnd(World& world);

    void OptimizeTweenAnimations();
    void DisableAudioSources();
    void DisableObjectsInLowEnd();

    void onStart() override;
};

class OptimizeCameraLowEnd : public Component {
  public:
    Ref<Camera> theCamera;
    std::vector<Ref<VirtualCamera>> allVCams;

    void onStart() override;
};

// On an object that carries a camera.
class RamChecker : public Component {
  public:
    void onStart() override;
};

class FPSDisplay : public Component {
  public:
    float deltaTime = 0;  // the smoothed unscaled frame time, seconds

    // "16.7 ms (60 fps)".
    std::string text() const;
    void onUpdate() override;
    void onGui() override;
};

}  // namespace tr::game
