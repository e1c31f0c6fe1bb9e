// The window's frame at 1280 x 720 on whatever OpenGL the display gives (Mesa's software renderer
// under xvfb-run): the first Simulation level ridden at a walk, its HUD on, each frame doing
// what the window's frame does (the world's step on the real clock, the layout, the 3D view,
// the UI painted and laid over it, the swap) with no pacing, and finished (glFinish) before
// the clock stops. Needs a display:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_window_frame
//
// Goals: a frame within 16.7 ms (60 a second), counter `ratio`, with the world's shadows off
// (/0) and with hard shadows from the sun (/1, the depth map drawn every frame too); the game's
// own world step at most 1 % of it, counter `step_ratio` (its share over 1 %).

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/console/console.h"
#include "platform/content/content_library.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/quality_settings.h"
#include "platform/screen_layout.h"
#include "platform/store/key_value_store.h"
#include "window/gl_renderer.h"
#include "window/hud_marks.h"
#include "window/scene_view.h"
#include "window/ui_painter.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kGoalMs = 16.7;
constexpr double kStepGoalShare = 0.01;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The SDL window with its OpenGL 3.3 context and the UI's picture, as the window makes them.
struct Display {
    SDL_Window* win = nullptr;
    SDL_GLContext ctx = nullptr;
    std::unique_ptr<tr::app::GlRenderer> gl;
    SDL_Surface* ui = nullptr;
    SDL_Renderer* uiRen = nullptr;
    std::unique_ptr<tr::app::Painter> painter;
    std::string error;

    bool open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return fail(SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        win = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                               kHeight, SDL_WINDOW_OPENGL);
        ctx = win ? SDL_GL_CreateContext(win) : nullptr;
        if (!ctx) return fail(SDL_GetError());
        SDL_GL_SetSwapInterval(0);  // no vsync: the frame's own cost is what is timed
        gl = tr::app::GlRenderer::create(error);
        if (!gl) return false;
        ui = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        uiRen = ui ? SDL_CreateSoftwareRenderer(ui) : nullptr;
        if (!uiRen) return fail(SDL_GetError());
        SDL_SetRenderDrawBlendMode(uiRen, SDL_BLENDMODE_BLEND);
        if (!std::filesystem::exists(kFont)) return fail("no DejaVuSans font");
        painter = std::make_unique<tr::app::Painter>(uiRen, kFont);
        return true;
    }
    bool fail(const char* why) {
        error = why;
        return false;
    }
    // One frame's drawing, the way the window's OpenGL surface draws it.
    void draw(tr::World& world, const tr::Screen& screen, bool shadows) {
        gl->begin(kWidth, kHeight);
        const auto camera = tr::app::findCamera(world);
        const tr::app::SceneDraw scene =
            camera ? tr::app::collectScene(world) : tr::app::SceneDraw{};
        const bool threeD = camera && !scene.empty();
        if (threeD) gl->drawWorld(scene, *camera, shadows);
        SDL_SetRenderDrawColor(uiRen, 0, 0, 0, 0);
        SDL_RenderClear(uiRen);
        tr::app::ScreenExtras x;
        x.minimap = tr::app::collectMinimap(world);
        x.minimapAt = tr::app::minimapRect(screen.scale, static_cast<float>(kHeight));
        if (threeD)
            x.arrows =
                tr::app::collectEdgeArrows(world, *camera, kWidth, kHeight, 28 * screen.scale);
        tr::app::drawScreen(*painter, screen, threeD, x);
        SDL_RenderFlush(uiRen);
        gl->drawOverlay(ui->pixels, kWidth, kHeight);
        SDL_GL_SwapWindow(win);
        glFinish();
    }
    ~Display() {
        painter.reset();
        if (uiRen) SDL_DestroyRenderer(uiRen);
        if (ui) SDL_FreeSurface(ui);
        gl.reset();
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (win) SDL_DestroyWindow(win);
        TTF_Quit();
        SDL_Quit();
    }
};

void BM_WindowFrame(benchmark::State& state) {
    tr::registerAllTypes();
    tr::log().setEchoToStderr(false);
    auto store = tr::KeyValueStore::openInMemory();
    tr::game::PlayerPrefsManager::useStore(store.get());
    tr::game::Constants::reset();
    {
        Display display;
        tr::WorldOptions wo;
        wo.realClock = true;  // as in the window
        tr::World world(wo);
        tr::ContentLibrary content(world, tr::findContentRoot());
        tr::Console console(world, store.get());
        bool ok = display.open();
        if (!ok) state.SkipWithError(("no OpenGL 3.3 window: " + display.error).c_str());
        if (ok && !content.load()) {
            ok = false;
            state.SkipWithError("the content did not load");
        }
        for (const char* line :
             {"set static Constants.ModeNumber 1", "set static Constants.CurrentLevel 0",
              "load GamePlay", "frames 1", "call /SimulationLevel1 LevelManager.skipButton",
              "frames 2", "hold W"}) {
            if (!ok) break;
            if (!console.execute(line).ok()) {
                ok = false;
                state.SkipWithError((std::string("the level did not start at: ") + line).c_str());
            }
        }
        const bool shadows = state.range(0) != 0;
        if (ok && shadows && !display.gl->canDrawShadows()) {
            ok = false;
            state.SkipWithError("this OpenGL cannot draw the sun's depth map");
        }
        tr::QualitySettings::of(world).shadows =
            shadows ? tr::ShadowQuality::HardOnly : tr::ShadowQuality::Disable;
        double frameMs = 0, stepMs = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            if (!ok) break;
            const auto t0 = Clock::now();
            world.step();
            stepMs += msSince(t0);
            tr::ScreenLayoutOptions lo;
            lo.width = kWidth;
            lo.height = kHeight;
            display.draw(world, tr::layoutScreen(world, lo),
                         tr::QualitySettings::of(world).shadows != tr::ShadowQuality::Disable);
            frameMs += msSince(t0);
            ++frames;
        }
        if (frames > 0) {
            const double perFrame = frameMs / static_cast<double>(frames);
            const double share = stepMs / frameMs;
            state.counters["ms_per_frame"] = perFrame;
            state.counters["goal_ms"] = kGoalMs;
            state.counters["ratio"] = perFrame / kGoalMs;
            state.counters["step_ms"] = stepMs / static_cast<double>(frames);
            state.counters["step_share_pct"] = share * 100;
            state.counters["step_goal_pct"] = kStepGoalShare * 100;
            state.counters["step_ratio"] = share / kStepGoalShare;
        }
        tr::log().clear();
    }
    tr::game::PlayerPrefsManager::useStore(nullptr);
    tr::log().setEchoToStderr(true);
}
BENCHMARK(BM_WindowFrame)
    ->ArgName("shadows")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
