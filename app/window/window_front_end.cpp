#include "window/window_front_end.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/console/console_registry.h"
#include "platform/input.h"
#include "platform/kernel/world.h"
#include "platform/packages/application.h"
#include "platform/quality_settings.h"
#include "platform/screen_layout.h"
#include "platform/ui.h"
#include "window/ad_overlay.h"
#include "window/gamepad.h"
#include "window/gl_renderer.h"
#include "window/hud_marks.h"
#include "window/scene_view.h"
#include "window/sound.h"
#include "window/ui_painter.h"
#include "window/window_habits.h"
#include "window/window_input.h"

namespace tr::app {

namespace {

const char* shadowName(ShadowQuality s) {
    switch (s) {
        case ShadowQuality::HardOnly:
            return "HardOnly";
        case ShadowQuality::All:
            return "All";
        case ShadowQuality::Disable:
            break;
    }
    return "Disable";
}

std::string findFont(const std::string& wanted) {
    if (!wanted.empty()) return wanted;
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

// The picture of a frame, top row first, 32-bit ARGB, saved as a BMP.
void saveScreenshot(SDL_Surface* shot, const std::string& path) {
    if (shot && SDL_SaveBMP(shot, path.c_str()) == 0)
        std::cout << "tallowreach: screenshot saved to " << path << "\n";
    else
        std::cerr << "tallowreach: the screenshot could not be saved: " << SDL_GetError() << "\n";
}

void saveScreenshot(SDL_Renderer* ren, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot && SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                     shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        shot = nullptr;
    }
    saveScreenshot(shot, path);
    if (shot) SDL_FreeSurface(shot);
}

// A left button going down (or up) at `at`, queued like the player's own.
void pushClick(std::pair<float, float> at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.first);
    e.button.y = static_cast<Sint32>(at.second);
    SDL_PushEvent(&e);
}

// The minimap and the off-screen arrows, from their components; the arrows only over the 3D
// view, where there is a camera to be out of view of. `w` x `h`: the UI's pixels.
ScreenExtras extrasFor(World& world, const Screen& screen, const std::optional<CameraView>& camera,
                       int w, int h) {
    ScreenExtras x;
    x.minimap = collectMinimap(world);
    x.minimapAt = minimapRect(screen.scale, static_cast<float>(h));
    if (camera)
        x.arrows = collectEdgeArrows(world, *camera, static_cast<float>(w), static_cast<float>(h),
                                     28 * screen.scale);
    return x;
}

// How the frames are drawn: the 3D view in OpenGL with the UI laid over it, or (where there is
// no OpenGL 3.3) the UI and the flat map with SDL's 2D renderer.
class Surface {
  public:
    virtual ~Surface() = default;
    virtual void draw(World& world, const Screen& screen) = 0;
    virtual void screenshot(const std::string& path) = 0;
    virtual void present() = 0;
    // Drawn over everything else: the ads on screen.
    const AdOverlay* overlay = nullptr;
};

class FlatSurface : public Surface {
  public:
    FlatSurface(SDL_Renderer* ren, const std::string& font) : ren_(ren), painter_(ren, font) {}
    ~FlatSurface() override { SDL_DestroyRenderer(ren_); }
    void draw(World& world, const Screen& screen) override {
        SDL_SetRenderDrawColor(ren_, 28, 22, 18, 255);
        SDL_RenderClear(ren_);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(ren_, &w, &h);
        drawScreen(painter_, screen, false, extrasFor(world, screen, std::nullopt, w, h), true);
        if (auto* gui = world.system<Gui>()) drawGuiLabels(painter_, gui->labels());
        if (overlay) overlay->draw(painter_, world, static_cast<float>(w), static_cast<float>(h));
    }
    void screenshot(const std::string& path) override { saveScreenshot(ren_, path); }
    void present() override { SDL_RenderPresent(ren_); }

  private:
    SDL_Renderer* ren_;
    Painter painter_;
};

class GlSurface : public Surface {
  public:
    GlSurface(SDL_Window* win, SDL_GLContext ctx, std::unique_ptr<GlRenderer> gl, std::string font)
        : win_(win), ctx_(ctx), gl_(std::move(gl)), font_(std::move(font)) {}
    ~GlSurface() override {
        dropUi();
        gl_.reset();
        SDL_GL_DeleteContext(ctx_);
    }
    void draw(World& world, const Screen& screen) override {
        int dw = 0, dh = 0, w = 0, h = 0;
        SDL_GL_GetDrawableSize(win_, &dw, &dh);
        SDL_GetWindowSize(win_, &w, &h);
        gl_->begin(dw, dh);
        // A scene with a camera and something to see is drawn in 3D; a menu's camera looks at
        // nothing, and the menu is drawn on the UI's backdrop.
        const std::optional<CameraView> camera = findCamera(world);
        const SceneDraw scene = camera ? collectScene(world) : SceneDraw{};
        const bool threeD = camera && !scene.empty();
        const QualitySettings* quality = world.system<QualitySettings>();
        const bool shadows = quality && quality->shadows != ShadowQuality::Disable;
        if (threeD) gl_->drawWorld(scene, *camera, shadows);
        // Vertical sync as the game sets it, asked of the driver only when it changes.
        const int interval = quality && quality->vSyncCount > 0 ? 1 : 0;
        if (interval != swapInterval_) {
            swapInterval_ = interval;
            // A driver without swap control (Xvfb's) refuses either way; only a refused
            // vsync is worth a line, once.
            if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 0 && !vsyncRefused_) {
                vsyncRefused_ = true;
                std::cerr << "tallowreach: the display refuses vertical sync " << interval << ": "
                          << SDL_GetError() << "\n";
            }
        }
        if ((!ui_ || ui_->w != w || ui_->h != h) && !(uiFailed_ && w == failedW_ && h == failedH_))
            makeUi(w, h);
        if (!uiRen_) return;
        SDL_SetRenderDrawColor(uiRen_, 0, 0, 0, 0);
        SDL_RenderClear(uiRen_);
        drawScreen(*painter_, screen, threeD,
                   extrasFor(world, screen, threeD ? camera : std::nullopt, w, h));
        if (auto* gui = world.system<Gui>()) drawGuiLabels(*painter_, gui->labels());
        if (overlay) overlay->draw(*painter_, world, static_cast<float>(w), static_cast<float>(h));
        SDL_RenderFlush(uiRen_);
        gl_->drawOverlay(ui_->pixels, ui_->w, ui_->h);
    }
    void screenshot(const std::string& path) override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(win_, &w, &h);
        const std::vector<unsigned char> pixels = gl_->readPixels();
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shot)
            for (int y = 0; y < h; ++y)
                std::copy_n(pixels.data() + static_cast<size_t>(y) * w * 4,
                            static_cast<size_t>(w) * 4,
                            static_cast<unsigned char*>(shot->pixels) +
                                static_cast<size_t>(y) * shot->pitch);
        saveScreenshot(shot, path);
        if (shot) SDL_FreeSurface(shot);
    }
    void present() override { SDL_GL_SwapWindow(win_); }

  private:
    // The UI is drawn by SDL's software renderer into a picture of the window's size, then laid
    // over the 3D view: the same drawing as the flat window, so menus look the same in both.
    void makeUi(int w, int h) {
        dropUi();
        ui_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        uiRen_ = ui_ ? SDL_CreateSoftwareRenderer(ui_) : nullptr;
        uiFailed_ = !uiRen_;
        if (uiFailed_) {
            // Said once for this size; the 3D view goes on without the UI.
            failedW_ = w;
            failedH_ = h;
            std::cerr << "tallowreach: the UI cannot be drawn: " << SDL_GetError() << "\n";
            return;
        }
        SDL_SetRenderDrawBlendMode(uiRen_, SDL_BLENDMODE_BLEND);
        painter_ = std::make_unique<Painter>(uiRen_, font_);
    }
    void dropUi() {
        painter_.reset();
        if (uiRen_) SDL_DestroyRenderer(uiRen_);
        if (ui_) SDL_FreeSurface(ui_);
        uiRen_ = nullptr;
        ui_ = nullptr;
    }

    SDL_Window* win_;
    SDL_GLContext ctx_;
    std::unique_ptr<GlRenderer> gl_;
    std::string font_;
    SDL_Surface* ui_ = nullptr;
    SDL_Renderer* uiRen_ = nullptr;
    std::unique_ptr<Painter> painter_;
    bool uiFailed_ = false;
    int failedW_ = 0, failedH_ = 0;
    int swapInterval_ = -1;  // as last set; -1 before the first frame
    bool vsyncRefused_ = false;
};

// An OpenGL 3.3 core context on a new window; null, with the reason in `why`, where the video
// driver or the system's OpenGL cannot give one.
std::unique_ptr<Surface> openGl(const WindowPlace& place, const std::string& font, SDL_Window*& win,
                                std::string& why) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    win = createWindow(place, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlRenderer> gl = GlRenderer::create(why);
    if (!gl) {
        SDL_GL_DeleteContext(ctx);
        return nullptr;
    }
    return std::make_unique<GlSurface>(win, ctx, std::move(gl), font);
}

std::unique_ptr<Surface> openFlat(const WindowPlace& place, const std::string& font,
                                  SDL_Window*& win) {
    win = createWindow(place, 0);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (win && !ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) return nullptr;
    return std::make_unique<FlatSurface>(ren, font);
}

}  // namespace

void registerQualityStatics(World& world) {
    World* w = &world;
    auto& reg = consoleRegistry();
    reg.registerStatic(
        StaticInfo{"QualitySettings.shadows", "text",
                   [w] { return nlohmann::json(shadowName(QualitySettings::of(*w).shadows)); },
                   [w](const nlohmann::json& j, ResolveContext&, std::string& err) {
                       for (ShadowQuality s :
                            {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All})
                           if (j.is_string() && j.get<std::string>() == shadowName(s)) {
                               QualitySettings::of(*w).shadows = s;
                               return true;
                           }
                       err = "expected \"Disable\", \"HardOnly\" or \"All\", got " + j.dump();
                       return false;
                   }});
    reg.registerStatic<int>(
        "QualitySettings.vSyncCount", [w] { return QualitySettings::of(*w).vSyncCount; },
        [w](int v) { QualitySettings::of(*w).vSyncCount = v; });
    reg.registerStatic<int>(
        "QualitySettings.qualityLevel", [w] { return QualitySettings::of(*w).qualityLevel; },
        [w](int v) { QualitySettings::of(*w).qualityLevel = v; });
}

bool displayAvailable() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

int runWindow(World& world, const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "tallowreach: the window cannot start: " << SDL_GetError() << "\n";
        return 1;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (options.requireRealDisplay && (driver == "offscreen" || driver == "dummy")) {
        std::cerr << "tallowreach: the display cannot be reached (SDL offers only its " << driver
                  << " driver)\n";
        SDL_Quit();
        return kNoRealDisplay;
    }
    if (TTF_Init() != 0) {
        std::cerr << "tallowreach: fonts cannot start: " << TTF_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    std::string fontPath = findFont(options.fontPath);
    TTF_Font* font = fontPath.empty() ? nullptr : TTF_OpenFont(fontPath.c_str(), 18);
    if (!font) {
        std::cerr << "tallowreach: no usable font (" << (fontPath.empty() ? "none found" : fontPath)
                  << "); install fonts-dejavu-core or pass a font file\n";
        TTF_Quit();
        SDL_Quit();
        return 1;
    }
    TTF_CloseFont(font);  // the painter opens the font at each size it needs
    WindowPlace place{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                      static_cast<int>(SDL_WINDOWPOS_CENTERED), options.width, options.height,
                      false};
    if (auto kept = loadWindowPlace(options.placeFile)) place = *kept;
    place.fullscreen = place.fullscreen || options.fullscreen;
    SDL_Window* win = nullptr;
    std::string why;
    std::unique_ptr<Surface> surface = openGl(place, fontPath, win, why);
    if (!surface) {
        std::cout << "tallowreach: no OpenGL 3.3 here (" << why
                  << "); the window draws the menus and a flat map of the world\n";
        if (win) SDL_DestroyWindow(win);
        surface = openFlat(place, fontPath, win);
    }
    if (!surface) {
        std::cerr << "tallowreach: the window cannot start: " << SDL_GetError() << "\n";
        if (win) SDL_DestroyWindow(win);
        TTF_Quit();
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        WindowHabits habits(win, place, options.placeFile);
        Screen screen;
        Gamepads pads;
        Sound sound(options.clipDir, world);
        AdOverlay ads;
        ads.attach(world);
        surface->overlay = &ads;
        bool running = !options.betweenFrames || options.betweenFrames(world);
        for (int frame = 0; running && (options.maxFrames < 0 || frame < options.maxFrames);
             ++frame) {
            const Uint64 frameStart = SDL_GetTicks64();
            if (options.clickAt && (frame == 2 || frame == 3))
                pushClick(*options.clickAt, frame == 2);
            SDL_Event e;
            std::vector<std::string> taps;  // wheel notches: down for this frame, up after it
            while (SDL_PollEvent(&e)) {
                if (habits.take(e, world)) continue;
                int ww = 0, wh = 0;
                SDL_GetWindowSize(win, &ww, &wh);
                if (ads.take(e, world, static_cast<float>(ww), static_cast<float>(wh))) continue;
                const FedEvent fed = feedEvent(e, world.input(), taps, [&](glm::vec2 at) {
                    if (habits.captured()) return false;
                    Button* b = screen.buttonAt(at.x, at.y);
                    if (b) b->click();
                    return b != nullptr;
                });
                if (fed.quit) running = false;
                pads.feed(e, world.input(), taps);
            }
            // The world's clock is the real one: each frame counts the time since the last,
            // its physics in fixed steps, and a stall at most maximumDeltaTime (docs/window.md).
            world.step();
            if (options.betweenFrames && !options.betweenFrames(world)) running = false;
            sound.update(world);
            for (const auto& k : taps) world.input().release(k);
            habits.afterFrame(world);
            // The game's own Quit (the main menu's quit panel) closes the window too.
            if (auto* app = world.system<Application>(); app && app->quitRequested())
                running = false;
            int w = options.width, h = options.height;
            SDL_GetWindowSize(win, &w, &h);
            ads.afterFrame(world, w, h);
            ScreenLayoutOptions lo;
            lo.width = static_cast<float>(w);
            lo.height = static_cast<float>(h);
            screen = layoutScreen(world, lo);
            surface->draw(world, screen);
            if (!options.screenshotPath.empty() &&
                !(running && (options.maxFrames < 0 || frame + 1 < options.maxFrames)))
                surface->screenshot(options.screenshotPath);
            surface->present();
            // At most 60 frames a second, also where the display does not pace the renderer.
            const Uint64 spent = SDL_GetTicks64() - frameStart;
            if (spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
        }
        habits.save();
    }
    surface.reset();
    SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return status;
}

}  // namespace tr::app
