#pragma once
// Draws the screen of the UI model (screen_layout.h) with SDL's 2D renderer: the scene's title,
// its labels, buttons and bars, and, where there is no 3D view, the flat map of the world.

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>

#include "platform/screen_layout.h"

namespace tr::app {

class Painter {
  public:
    Painter(SDL_Renderer* r, TTF_Font* f) : r_(r), font_(f) {}
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void rect(const ScreenRect& rc, SDL_Color c, bool filled);
    void text(const std::string& s, float x, float y, SDL_Color c);
    // The width of `s` in pixels as the font sets it.
    int textWidth(const std::string& s);

  private:
    struct Cached {
        SDL_Texture* tex;
        int w, h;
    };
    SDL_Renderer* r_;
    TTF_Font* font_;
    std::unordered_map<std::string, Cached> cache_;
};

// `overWorld`: the 3D view is under the UI, so the flat map is left out and labels get a dark
// backing to stay readable against the sky.
void drawScreen(Painter& p, const Screen& s, bool overWorld);

}  // namespace tr::app
