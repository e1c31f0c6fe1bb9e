#pragma once
// The engine's quality settings for one world: the quality level (an index into the game's
// levels, 0 the lowest), the shadow setting and the vertical-sync count. Game code sets them
// when a scene starts (by the device's tier); the window reads them each frame and draws
// accordingly, so what the game decides is what the player sees. Headless they are only
// recorded.

#include "platform/kernel/world.h"

namespace tr {

enum class ShadowQuality { Disable, HardOnly, All };

class QualitySettings : public WorldSystem {
  public:
    explicit QualitySettings(World&) {}
    static QualitySettings& of(World& world) { return world.getOrAddSystem<QualitySettings>(); }

    // The game's levels, lowest first; the names are for logs and the console.
    static constexpr const char* levelNames[] = {"Fastest", "Fast", "Simple", "Good"};
    static constexpr int levelCount = 4;

    int qualityLevel = 2;  // the level a new installation starts at
    ShadowQuality shadows = ShadowQuality::Disable;
    int vSyncCount = 0;  // 0 = draw as fast as the frame clock allows, 1 = once per refresh
};

}  // namespace tr
