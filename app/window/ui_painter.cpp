#include "window/ui_painter.h"

namespace tr::app {

Painter::~Painter() {
    for (auto& [_, t] : cache_) SDL_DestroyTexture(t.tex);
}

void Painter::rect(const ScreenRect& rc, SDL_Color c, bool filled) {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_FRect f{rc.x, rc.y, rc.w, rc.h};
    filled ? SDL_RenderFillRectF(r_, &f) : SDL_RenderDrawRectF(r_, &f);
}

void Painter::text(const std::string& s, float x, float y, SDL_Color c) {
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

int Painter::textWidth(const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

void drawScreen(Painter& p, const Screen& s, bool overWorld) {
    const SDL_Color ink{235, 225, 200, 255}, dim{140, 130, 110, 255}, button{120, 70, 30, 255},
        buttonOff{70, 55, 40, 255}, barBack{60, 50, 40, 255}, barFill{200, 60, 40, 255},
        map{40, 52, 38, 255}, backing{20, 16, 12, 170};
    auto backed = [&](const std::string& text, float x, float y) {
        if (overWorld && !text.empty())
            p.rect({x - 4, y - 2, static_cast<float>(p.textWidth(text)) + 8, 26}, backing, true);
    };
    // The flat map lies under the UI, which is laid out over the whole window.
    if (!overWorld) {
        p.rect(s.mapArea, map, true);
        for (const auto& m : s.markers) {
            p.rect({m.at.x - 3, m.at.y - 3, 6, 6}, ink, true);
            p.text(m.label, m.at.x + 6, m.at.y - 8, dim);
        }
    }
    backed(s.title, 12, 8);
    p.text(s.title, 12, 8, overWorld ? ink : dim);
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
                backed(w.text, w.rect.x, w.rect.y + 4);
                p.text(w.text, w.rect.x, w.rect.y + 4, ink);
                break;
        }
    }
}

}  // namespace tr::app
