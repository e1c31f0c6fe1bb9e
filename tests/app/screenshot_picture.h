#pragma once
// A window screenshot (BMP) read for the screenshot checkers: its size and its pixels' colours.

#include <SDL.h>

#include <cstdio>

namespace tr::app::test {

struct Rgb {
    int r, g, b;
};

class Picture {
  public:
    // Reads `path`; on failure prints one line naming it and ok() is false.
    explicit Picture(const char* path) {
        SDL_Surface* loaded = SDL_LoadBMP(path);
        if (!loaded) {
            std::fprintf(stderr, "%s: not a readable picture: %s\n", path, SDL_GetError());
            return;
        }
        s_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!s_) std::fprintf(stderr, "%s: cannot be converted: %s\n", path, SDL_GetError());
    }
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return s_ != nullptr; }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    Rgb at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch;
        const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        return Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                   static_cast<int>(p & 255)};
    }

  private:
    SDL_Surface* s_ = nullptr;
};

}  // namespace tr::app::test
