#pragma once
// Draws the screen of the UI model (screen_layout.h) with SDL's 2D renderer: labels set in their
// rect at their size and colour, buttons as panels, bars with their fill and value, tinted
// images, each at its canvas groups' alpha; then the minimap and the off-screen arrows, and,
// where there is no 3D view, the flat map of the world. docs/window.md has the rules.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/screen_layout.h"
#include "window/hud_marks.h"

namespace tr::app {

class Painter {
  public:
    // `fontPath`: the font every size is opened from, once per size as it is asked for.
    Painter(SDL_Renderer* r, std::string fontPath) : r_(r), fontPath_(std::move(fontPath)) {}
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void rect(const ScreenRect& rc, SDL_Color c, bool filled);
    // A filled triangle (arrows, the player's mark).
    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, SDL_Color col);
    // `s` set at `size` pixels with its top left at (x, y), in `c` (its alpha included).
    void text(const std::string& s, int size, float x, float y, SDL_Color c);
    // The width of `s` in pixels at `size`; 0 where the font cannot be opened.
    float textWidth(int size, const std::string& s);
    // `s` wrapped into `box` and shrunk until it fits, each line and the block placed by
    // `align` (centred both ways unless told). With `backing` alpha above 0, a dark strip
    // behind the lines.
    void textIn(const std::string& s, const ScreenRect& box, float size, SDL_Color c,
                Uint8 backing = 0, TextAlignment align = {});

  private:
    struct Cached {
        SDL_Texture* tex;
        int w, h;
    };
    TTF_Font* font(int size);

    SDL_Renderer* r_;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> cache_;  // white glyphs, tinted when drawn
};

// What is drawn over the UI's own widgets.
struct ScreenExtras {
    std::optional<MinimapDraw> minimap;
    ScreenRect minimapAt;  // window pixels
    std::vector<EdgeArrow> arrows;
};

// Where the minimap goes: a square of 150 reference pixels in the bottom left corner, above
// the joystick's area.
ScreenRect minimapRect(float scale, float windowHeight);

// `overWorld`: the 3D view is under the UI, so labels get a dark backing to stay readable
// against the sky. `flatMap`: the flat map of the world is drawn under the UI (the window
// without OpenGL).
void drawScreen(Painter& p, const Screen& s, bool overWorld, const ScreenExtras& extras = {},
                bool flatMap = false);

// The immediate-mode labels the game drew in its last GUI pass (the frame-time display), in
// window pixels, over the UI.
void drawGuiLabels(Painter& p, const std::vector<GuiLabel>& labels);

}  // namespace tr::app
