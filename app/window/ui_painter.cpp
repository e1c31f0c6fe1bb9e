/*
 * Turns a laid-out screen into SDL 2D draw calls, back to front: the flat map if asked for, then
 * the widgets in their listed order, then the minimap and the edge arrows, so later items cover
 * earlier ones. The drawing functions keep nothing between frames; they work out colours and
 * rectangles and hand them to the Painter, which owns the opened fonts and a cache of rendered
 * strings. Boxed text is first wrapped and shrunk by fitText, measured with the same fonts that
 * later draw it, then placed line by line. Clearing the target and presenting the result are left
 * to the caller.
 */
#include "window/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "window/text_layout.h"

namespace tr::app {

namespace {

// Out-of-range channels are clamped before the conversion, and adding 0.5 before the cast rounds
// to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color fromColor(const Color& c, float alpha) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

// `base` (a UI shade) tinted by the content's colour and faded by the widget's alpha.
SDL_Color tinted(SDL_Color base, const Color& tint, float alpha) {
    // Channels multiply, so a white tint leaves the shade as it is and a darker one can only
    // darken it: red 128 under a tint of 0.5 becomes 64.
    return {byte(base.r / 255.0f * tint.r), byte(base.g / 255.0f * tint.g),
            byte(base.b / 255.0f * tint.b), byte(base.a / 255.0f * tint.a * alpha)};
}

SDL_Color faded(SDL_Color c, float alpha) {
    // Only the alpha changes, and it scales the shade's own: 220 at a widget alpha of 0.5 becomes
    // 110.
    c.a = byte(c.a / 255.0f * alpha);
    return c;
}

// Takes dx off both sides and dy off top and bottom. A rect too small for that ends with size 0,
// never negative, though its origin still moves: 6 wide with dx 4 gives width 0 at x + 4.
ScreenRect inset(const ScreenRect& r, float dx, float dy) {
    return {r.x + dx, r.y + dy, std::max(0.0f, r.w - 2 * dx), std::max(0.0f, r.h - 2 * dy)};
}

// The smallest size a label is shrunk to: half its own, never under 9 px.
int smallestSize(int size) {
    // 40 may shrink to 20 and 14 to 9; a label already below 9, say 7, stays at 7 because of the
    // outer min.
    return std::min(size, std::max(9, size / 2));
}

// A bar's value as it reads: "2 / 3" over a range of whole numbers wider than 1 (health, a
// horse's speed), else the share of the range in percent (stamina, a loading bar).
std::string barValue(const ScreenWidget& w) {
    // A range of 0 to 3 with value 2 reads "2 / 3". A range of 0 to 1 is whole too but no wider
    // than 1, so it falls through to the percentage, which comes from `fill` and not from `value`:
    // 0.42 reads "42%".
    const bool whole = std::floor(w.minValue) == w.minValue && std::floor(w.maxValue) == w.maxValue;
    if (whole && w.maxValue - w.minValue > 1)
        return std::to_string(static_cast<int>(std::lround(w.value))) + " / " +
               std::to_string(static_cast<int>(std::lround(w.maxValue)));
    return std::to_string(static_cast<int>(std::lround(w.fill * 100))) + "%";
}

}  // namespace

Painter::~Painter() {
    for (auto& [_, t] : cache_) SDL_DestroyTexture(t.tex);
    // A size whose font failed to open is kept as a null entry, hence the check before closing.
    for (auto& [_, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* Painter::font(int size) {
    size = std::clamp(size, 4, 400);
    auto it = fonts_.find(size);
    // The result is stored even when it is null, so a font that cannot be opened is tried once per
    // size and not on every draw. Callers must check for null.
    if (it == fonts_.end()) it = fonts_.emplace(size, TTF_OpenFont(fontPath_.c_str(), size)).first;
    return it->second;
}

void Painter::rect(const ScreenRect& rc, SDL_Color c, bool filled) {
    if (c.a == 0 || rc.w <= 0 || rc.h <= 0) return;
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_FRect f{rc.x, rc.y, rc.w, rc.h};
    filled ? SDL_RenderFillRectF(r_, &f) : SDL_RenderDrawRectF(r_, &f);
}

void Painter::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, SDL_Color col) {
    // No texture is bound, so the texture coordinates stay at zero and the vertex colour alone
    // fills the shape.
    const SDL_Vertex v[3] = {
        {{a.x, a.y}, col, {0, 0}}, {{b.x, b.y}, col, {0, 0}}, {{c.x, c.y}, col, {0, 0}}};
    SDL_RenderGeometry(r_, nullptr, v, 3, nullptr, 0);
}

void Painter::text(const std::string& s, int size, float x, float y, SDL_Color c) {
    if (s.empty() || c.a == 0) return;
    TTF_Font* f = font(size);
    if (!f) return;
    // The size is part of the key because the same string at another size is another texture; the
    // "#" keeps the size's digits apart from a text that starts with digits.
    const std::string key = std::to_string(size) + "#" + s;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surf) return;
        Cached t{SDL_CreateTextureFromSurface(r_, surf), surf->w, surf->h};
        SDL_FreeSurface(surf);
        if (!t.tex) return;
        if (cache_.size() > 512) {  // texts change every frame (timers); keep the cache small
            for (auto& [_, old] : cache_) SDL_DestroyTexture(old.tex);
            cache_.clear();
        }
        // Inserted after the purge, so the new texture is not destroyed with the old ones, and
        // `it`, which the purge may have invalidated, is set afresh.
        it = cache_.emplace(key, t).first;
    }
    // Colour and alpha are set on every draw because texts of different colours share one cached
    // texture and it keeps the last values set.
    SDL_SetTextureColorMod(it->second.tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(it->second.tex, c.a);
    SDL_FRect dst{x, y, static_cast<float>(it->second.w), static_cast<float>(it->second.h)};
    SDL_RenderCopyF(r_, it->second.tex, nullptr, &dst);
}

float Painter::textWidth(int size, const std::string& s) {
    int w = 0, h = 0;
    TTF_Font* f = font(size);
    if (s.empty() || !f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

void Painter::textIn(const std::string& s, const ScreenRect& box, float size, SDL_Color c,
                     Uint8 backing, TextAlignment align) {
    if (s.empty() || c.a == 0) return;
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    // The measuring function uses the same font lookup as the drawing, so the line breaks match
    // the glyphs that appear.
    const FittedText fit =
        fitText(s, box.w, box.h, px, smallestSize(px),
                [this](int sz, const std::string& t) { return textWidth(sz, t); });
    TTF_Font* f = font(fit.size);
    if (!f) return;
    // Lines are placed by the font's own height, so the block sits where the label says.
    const float lineH = static_cast<float>(TTF_FontLineSkip(f));
    const float glyphH = static_cast<float>(TTF_FontHeight(f));
    // The last line counts by its glyph height, not a full skip: 3 lines with a skip of 20 and a
    // height of 18 make 2 * 20 + 18 = 58. Text that is not empty wraps to at least one line, so
    // the subtraction cannot wrap round.
    const float blockH = static_cast<float>(fit.lines.size() - 1) * lineH + glyphH;
    float y = alignedBlockY(box.y, box.h, blockH, align.down);
    // A block that still overflows keeps its first lines in the rect.
    if (!fit.fits) y = std::max(y, box.y);
    for (const auto& line : fit.lines) {
        const float w = textWidth(fit.size, line);
        const float x = alignedLineX(box.x, box.w, w, align.across);
        // The strip reaches 4 px past the line on both sides and is drawn before the glyphs so
        // that it lies behind them. An empty line has width 0 and gets no strip.
        if (backing > 0 && w > 0)
            rect({x - 4, y, w + 8, glyphH}, SDL_Color{20, 16, 12, backing}, true);
        text(line, fit.size, x, y, c);
        y += lineH;
    }
}

// At scale 1 in a window 720 high the square spans 290 to 440 from the top, which leaves 20 px
// above the joystick's area starting at 460.
ScreenRect minimapRect(float scale, float height) {
    const float side = 150 * scale, margin = 20 * scale;
    // Above the joystick's area (220 reference pixels, 40 in from the bottom left corner).
    return {margin, height - 280 * scale - side, side, side};
}

namespace {

// The UI's own shades: warm leather and sand against the desert.
constexpr SDL_Color kInk{235, 225, 200, 255}, kDim{150, 140, 120, 255}, kButton{128, 76, 34, 235},
    kButtonEdge{214, 170, 110, 255}, kButtonOff{74, 64, 56, 220},
    kButtonOffEdge{120, 110, 100, 255}, kBarBack{46, 38, 30, 225}, kBarFill{200, 60, 40, 255},
    kBarEdge{110, 92, 72, 255}, kImage{176, 150, 112, 255}, kTrack{34, 28, 22, 160},
    kMapGround{40, 52, 38, 255};

// The strip's alpha is scaled by the label's, so both fade out together; a fully visible label
// gets 171 of 255.
void drawLabel(Painter& p, const ScreenWidget& w, bool overWorld) {
    const SDL_Color c = fromColor(w.color, w.alpha);
    p.textIn(w.text, inset(w.rect, 4, 0), w.fontSize, c,
             overWorld ? byte(0.67f * w.alpha) : Uint8{0}, w.alignment);
}

void drawButton(Painter& p, const ScreenWidget& w) {
    // The button's own image colours its panel; a greyed button loses the colour.
    const SDL_Color panel =
        w.enabled ? tinted(kButton, w.tint, w.alpha) : faded(kButtonOff, w.alpha);
    p.rect(w.rect, panel, true);
    p.rect(w.rect, faded(w.enabled ? kButtonEdge : kButtonOffEdge, w.alpha), false);
    SDL_Color ink = fromColor(w.color, w.alpha);
    // Dividing by 3 and not 2 makes the ink darker than the mean of the two colours: a red of 255
    // with the dim 150 gives 135. The sum is at most 510, so the result fits a Uint8.
    if (!w.enabled)
        ink = {static_cast<Uint8>((ink.r + kDim.r) / 3), static_cast<Uint8>((ink.g + kDim.g) / 3),
               static_cast<Uint8>((ink.b + kDim.b) / 3), ink.a};
    p.textIn(w.text, inset(w.rect, 6, 2), w.fontSize, ink, 0, w.alignment);
}

void drawBar(Painter& p, const ScreenWidget& w) {
    p.rect(w.rect, faded(kBarBack, w.alpha), true);
    ScreenRect f = inset(w.rect, 2, 2);
    // The fill is measured inside the 2 px border: a bar 200 wide at 0.5 fills 98 of its 196 inner
    // pixels. The clamp keeps a fill outside 0 to 1 from leaving the bar.
    f.w *= std::clamp(w.fill, 0.0f, 1.0f);
    // The fill image's colour where content gives one, else the bar's red.
    const bool white = w.tint.r == 1 && w.tint.g == 1 && w.tint.b == 1;
    // Pure white counts as no colour given, but its alpha still applies. The edge is drawn
    // afterwards so that it stays on top of the fill.
    p.rect(f, white ? faded(kBarFill, w.alpha * w.tint.a) : fromColor(w.tint, w.alpha), true);
    p.rect(w.rect, faded(kBarEdge, w.alpha), false);
    if (!w.text.empty()) {
        p.textIn(w.text, inset(w.rect, 6, 0), w.fontSize, fromColor(w.color, w.alpha));
    } else if (w.rect.h >= 16) {
        // The value at the bar's right end, small enough to sit inside it.
        const float size = w.rect.h * 0.7f;
        const std::string v = barValue(w);
        // The right half of the bar, ending 6 px short of its edge: for a bar at x 10 and 200
        // wide, 110 to 204.
        const ScreenRect box{w.rect.x + w.rect.w * 0.5f, w.rect.y, w.rect.w * 0.5f - 6, w.rect.h};
        const float tw = p.textWidth(static_cast<int>(size), v);
        // textIn centres by default, so the box is narrowed to the text's width and pushed right
        // to put the value at the right end; a value 30 px wide starts at 174 in that bar.
        p.textIn(v, {box.x + box.w - tw, box.y, tw, box.h}, size, faded(kInk, w.alpha));
    }
}

void drawImage(Painter& p, const ScreenWidget& w) {
    // A partly filled image (a loading bar) shows the track it fills.
    if (w.fill < 1) p.rect(w.rect, faded(kTrack, w.alpha), true);
    ScreenRect f = w.rect;
    f.w *= std::clamp(w.fill, 0.0f, 1.0f);
    p.rect(f, tinted(kImage, w.tint, w.alpha), true);
    if (!w.text.empty())
        p.textIn(w.text, inset(w.rect, 4, 0), w.fontSize, fromColor(w.color, w.alpha));
}

void drawMinimap(Painter& p, const MinimapDraw& map, const ScreenRect& at, float scale) {
    p.rect(at, SDL_Color{24, 30, 22, 190}, true);
    p.rect(at, SDL_Color{214, 170, 110, 220}, false);
    const glm::vec2 centre{at.x + at.w / 2, at.y + at.h / 2};
    // A mark kMinimapRange away along one axis lands 8 * scale inside the edge, which leaves room
    // for its shape. Marks are not clipped here, so one with a larger offset would be drawn nearer
    // the edge or past it.
    const float perMetre = (at.w / 2 - 8 * scale) / kMinimapRange;
    for (const auto& m : map.marks) {
        // The offset's y grows northwards while the screen's grows downwards, hence the minus.
        const glm::vec2 c = centre + glm::vec2(m.offset.x, -m.offset.y) * perMetre;
        const float r = 4 * scale;
        switch (m.kind) {
            case MapMark::Kind::Player: {
                // An arrow along the player's heading, north up.
                const glm::vec2 f{std::sin(map.heading), -std::cos(map.heading)};
                // The heading is in radians, clockwise from north: 0 gives (0, -1), up, and a
                // quarter turn gives (1, 0), right. `side` is `f` turned by a right angle and
                // spreads the arrow's base.
                const glm::vec2 side{-f.y, f.x};
                const float s = 8 * scale;
                p.triangle(c + f * s, c - f * s * 0.6f + side * s * 0.7f,
                           c - f * s * 0.6f - side * s * 0.7f, SDL_Color{90, 150, 255, 255});
                break;
            }
            case MapMark::Kind::Horse:
                p.rect({c.x - r, c.y - r, 2 * r, 2 * r}, SDL_Color{150, 90, 45, 255}, true);
                break;
            case MapMark::Kind::Goal:
                // The goal is a diamond made of two triangles that share its vertical diagonal,
                // reaching 6.4 px from the centre at scale 1.
                p.triangle(c + glm::vec2(0, -r * 1.6f), c + glm::vec2(r * 1.6f, 0),
                           c + glm::vec2(0, r * 1.6f), SDL_Color{255, 220, 40, 255});
                p.triangle(c + glm::vec2(0, -r * 1.6f), c + glm::vec2(-r * 1.6f, 0),
                           c + glm::vec2(0, r * 1.6f), SDL_Color{255, 220, 40, 255});
                break;
            case MapMark::Kind::CheckPoint:
                p.rect({c.x - r, c.y - r, 2 * r, 2 * r}, SDL_Color{255, 220, 40, 220}, false);
                break;
            case MapMark::Kind::Item:
                p.rect({c.x - r * 0.7f, c.y - r * 0.7f, 1.4f * r, 1.4f * r}, kInk, true);
                break;
        }
    }
}

void drawArrow(Painter& p, const EdgeArrow& a, float scale) {
    // Here the angle is measured from the screen's right, and positive turns go clockwise because
    // y points down. This differs from the minimap's heading, where 0 is up.
    const glm::vec2 f{std::cos(a.angle), std::sin(a.angle)};
    const glm::vec2 side{-f.y, f.x};
    const float s = 28 * scale;
    // The tip is half a length ahead, so the arrow is centred on `a.at`: at scale 1 it runs from
    // 14 px in front to 14 px behind.
    const glm::vec2 tip = a.at + f * s * 0.5f;
    p.triangle(tip, tip - f * s + side * s * 0.6f, tip - f * s - side * s * 0.6f,
               SDL_Color{20, 16, 12, 200});
    // A smaller yellow arrow over the dark one leaves a border: at scale 1 its tip is 3 px back,
    // its base 3 px forward, and its half width 12.8 against 16.8.
    p.triangle(tip - f * 3.0f * scale, tip - f * (s - 3 * scale) + side * (s * 0.6f - 4 * scale),
               tip - f * (s - 3 * scale) - side * (s * 0.6f - 4 * scale),
               SDL_Color{255, 220, 40, 255});
}

}  // namespace

void drawScreen(Painter& p, const Screen& s, bool overWorld, const ScreenExtras& extras,
                bool flatMap) {
    // The flat map lies under the UI, which is laid out over the whole window: the world's
    // stand-in where there is no OpenGL.
    if (flatMap && !overWorld) {
        p.rect(s.mapArea, kMapGround, true);
        for (const auto& m : s.markers) {
            p.rect({m.at.x - 3, m.at.y - 3, 6, 6}, kInk, true);
            p.text(m.label, 14, m.at.x + 6, m.at.y - 8, kDim);
        }
        p.text(s.title, 14, s.mapArea.x + 8, s.mapArea.y + 6, kDim);
    }
    for (const auto& w : s.widgets) {
        switch (w.kind) {
            case ScreenWidget::Kind::Button:
                drawButton(p, w);
                break;
            case ScreenWidget::Kind::Bar:
                drawBar(p, w);
                break;
            case ScreenWidget::Kind::Image:
                drawImage(p, w);
                break;
            case ScreenWidget::Kind::Label:
                drawLabel(p, w, overWorld);
                break;
        }
    }
    if (extras.minimap) drawMinimap(p, *extras.minimap, extras.minimapAt, s.scale);
    // Arrows come last, so neither a widget nor the minimap can hide them.
    for (const auto& a : extras.arrows) drawArrow(p, a, s.scale);
}

void drawGuiLabels(Painter& p, const std::vector<GuiLabel>& labels) {
    constexpr int kDefaultSize = 16;  // pixels, the GUI's own default
    for (const GuiLabel& l : labels) {
        // A font size of 0 or less means the style sets none.
        const int size = l.style.fontSize > 0 ? l.style.fontSize : kDefaultSize;
        TextAlignment align;  // centred both ways
        if (l.style.alignment == GuiStyle::Align::UpperLeft)
            align = {TextAlignment::Across::Left, TextAlignment::Down::Upper};
        // These labels have no widget alpha, so 1 is passed and the style's own alpha stands. An
        // alignment other than UpperLeft is drawn centred.
        p.textIn(l.text, {l.x, l.y, l.w, l.h}, static_cast<float>(size),
                 fromColor(l.style.color, 1), 0, align);
    }
}

}  // namespace tr::app
