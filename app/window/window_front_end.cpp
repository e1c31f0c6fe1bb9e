#include "window/window_front_end.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/kernel/world.h"
#include "platform/packages/application.h"
#include "platform/screen_layout.h"
#include "platform/ui.h"
#include "window/window_input.h"

namespace tr::app {

namespace {

std::string findFont(const std::string& wanted) {
    if (!wanted.empty()) return wanted;
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

class Painter {
  public:
    Painter(SDL_Renderer* r, TTF_Font* f) : r_(r), font_(f) {}
    ~Painter() {
        for (auto& [_, t] : cache_) SDL_DestroyTexture(t.tex);
    }
    void rect(const ScreenRect& rc, SDL_Color c, bool filled) {
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_FRect f{rc.x, rc.y, rc.w, rc.h};
        filled ? SDL_RenderFillRectF(r_, &f) : SDL_RenderDrawRectF(r_, &f);
    }
    void text(const std::string& s, float x, float y, SDL_Color c) {
        if (s.empty()) return;
        auto key = s + "#" + std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            SDL_Surface* surf = TTF_RenderUTF8_Blended(font_, s.c_str(), c);
            if (!surf) return;
            Cached t{SDL_CreateTextureFromSurface(r_, surf), surf->w, surf->h};
            SDL_FreeSurface(surf);
            if (cache_.size() > 512) {  // texts change every frame (timers); keep the cache small
                for (auto& [_, old] : cache_) SDL_DestroyTexture(old.tex);
                cache_.clear();
            }
            it = cache_.emplace(key, t).first;
        }
        SDL_FRect dst{x, y, static_cast<float>(it->second.w), static_cast<float>(it->second.h)};
        SDL_RenderCopyF(r_, it->second.tex, nullptr, &dst);
    }

  private:
    struct Cached {
        SDL_Texture* tex;
        int w, h;
    };
    SDL_Renderer* r_;
    TTF_Font* font_;
    std::unordered_map<std::string, Cached> cache_;
};

void draw(Painter& p, const Screen& s) {
    const SDL_Color ink{235, 225, 200, 255}, dim{140, 130, 110, 255}, button{120, 70, 30, 255},
        buttonOff{70, 55, 40, 255}, barBack{60, 50, 40, 255}, barFill{200, 60, 40, 255},
        map{40, 52, 38, 255};
    // The map lies under the UI, which is laid out over the whole window.
    p.rect(s.mapArea, map, true);
    for (const auto& m : s.markers) {
        p.rect({m.at.x - 3, m.at.y - 3, 6, 6}, ink, true);
        p.text(m.label, m.at.x + 6, m.at.y - 8, dim);
    }
    p.text(s.title, 12, 8, dim);
    for (const auto& w : s.widgets) {
        switch (w.kind) {
            case ScreenWidget::Kind::Button:
                p.rect(w.rect, w.enabled ? button : buttonOff, true);
                p.text(w.text, w.rect.x + 8, w.rect.y + 4, w.enabled ? ink : dim);
                break;
            case ScreenWidget::Kind::Bar: {
                p.rect(w.rect, barBack, true);
                ScreenRect f = w.rect;
                f.w *= w.fill;
                p.rect(f, barFill, true);
                p.text(w.text, w.rect.x + 8, w.rect.y + 4, ink);
                break;
            }
            case ScreenWidget::Kind::Image: {
                ScreenRect f = w.rect;
                f.w *= w.fill;
                p.rect(f, barBack, true);
                break;
            }
            case ScreenWidget::Kind::Label:
                p.text(w.text, w.rect.x, w.rect.y + 4, ink);
                break;
        }
    }
}

void saveScreenshot(SDL_Renderer* ren, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot &&
        SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) ==
            0 &&
        SDL_SaveBMP(shot, path.c_str()) == 0)
        std::cout << "tallowreach: screenshot saved to " << path << "\n";
    else
        std::cerr << "tallowreach: the screenshot could not be saved: " << SDL_GetError() << "\n";
    if (shot) SDL_FreeSurface(shot);
}

}  // namespace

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
    SDL_Window* win =
        SDL_CreateWindow("Tallowreach", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (win && !ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        std::cerr << "tallowreach: the window cannot start: " << SDL_GetError() << "\n";
        if (win) SDL_DestroyWindow(win);
        TTF_CloseFont(font);
        TTF_Quit();
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        Painter painter(ren, font);
        Screen screen;
        bool running = true;
        for (int frame = 0; running && (options.maxFrames < 0 || frame < options.maxFrames);
             ++frame) {
            const Uint64 frameStart = SDL_GetTicks64();
            SDL_Event e;
            std::vector<std::string> taps;  // wheel notches: down for this frame, up after it
            while (SDL_PollEvent(&e)) {
                const FedEvent fed = feedEvent(e, world.input(), taps);
                if (fed.quit) running = false;
                if (fed.click)
                    if (Button* b = screen.buttonAt(fed.click->x, fed.click->y)) b->click();
            }
            world.step();
            for (const auto& k : taps) world.input().release(k);
            // The game's own Quit (the main menu's quit panel) closes the window too.
            if (auto* app = world.system<Application>(); app && app->quitRequested())
                running = false;
            int w = options.width, h = options.height;
            SDL_GetRendererOutputSize(ren, &w, &h);
            ScreenLayoutOptions lo;
            lo.width = static_cast<float>(w);
            lo.height = static_cast<float>(h);
            screen = layoutScreen(world, lo);
            SDL_SetRenderDrawColor(ren, 28, 22, 18, 255);
            SDL_RenderClear(ren);
            draw(painter, screen);
            if (!options.screenshotPath.empty() &&
                !(running && (options.maxFrames < 0 || frame + 1 < options.maxFrames)))
                saveScreenshot(ren, options.screenshotPath);
            SDL_RenderPresent(ren);
            // At most 60 frames a second, also where the display does not pace the renderer.
            const Uint64 spent = SDL_GetTicks64() - frameStart;
            if (spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
        }
    }
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return status;
}

}  // namespace tr::app
