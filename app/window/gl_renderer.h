#pragma once
// The 3D view in OpenGL 3.3 core (through libepoxy): the sky, the scene's parts lit by one
// sun, and the UI picture laid over them. Needs a current GL context for its whole life.

#include <memory>
#include <string>
#include <vector>

#include "window/scene_view.h"

namespace tr::app {

class GlRenderer {
  public:
    // Compiles the shaders and uploads the unit shapes; null, with the reason in `error`, when
    // the context cannot.
    static std::unique_ptr<GlRenderer> create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Starts a frame of `width` by `height` pixels: cleared to the UI's backdrop colour.
    void begin(int width, int height);
    // The sky and the scene seen from `camera`; with `shadows`, the solid parts cast hard
    // shadows from the sun round the view (where the driver can draw them).
    void drawWorld(const SceneDraw& scene, const CameraView& camera, bool shadows = false);
    // False where the driver could not give the sun's depth map: no shadows are drawn.
    bool canDrawShadows() const;
    // Lays a `width` by `height` picture of 32-bit pixels (bytes B, G, R, A; colours weighted
    // by alpha; top row first) over the whole frame.
    void drawOverlay(const void* pixels, int width, int height);
    // The frame as drawn so far, top row first, bytes B, G, R, A (alpha 255).
    std::vector<unsigned char> readPixels() const;

  private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tr::app
