#pragma once
// A camera's settings the game changes at run time: its rendering path and its far clip
// plane. `VirtualCamera` is one shot of the camera-rig package: the rig's lens settings that
// the live camera takes over while that shot is active; only the far clip plane is used here.

#include "platform/kernel/component.h"

namespace tr {

// Vertex-lit is the cheapest path, per-vertex lighting only.
enum class RenderingPath { UsePlayerSettings, VertexLit, Forward, Deferred };

class Camera : public Component {
  public:
    RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres: nothing further away is drawn
};

class VirtualCamera : public Component {
  public:
    float lensFarClipPlane = 1000;  // metres
};

}  // namespace tr
