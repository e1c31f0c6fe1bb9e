// Checks what the window drew of the UI in a screenshot, rect by rect (window pixels):
//   window_ui_check FILE.bmp CHECK X Y W H [CHECK X Y W H ...]
// `text`: light text lies inside the rect; `notext`: none does (the strip beside a label: the
// text stayed inside its own rect); `panel`: most of the rect is a button's leather panel;
// `nopanel`: hardly any of it is. Exit status 0, or 1 with one line for each check that fails.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "screenshot_picture.h"

namespace {

using tr::app::test::Picture;
using tr::app::test::Rgb;

// The UI's light ink: bright and nearly grey (the sky is bluer, the sand darker).
bool ink(Rgb c) {
    return c.r > 200 && c.g > 195 && c.b > 170 && c.b - c.r < 25;
}
// A button's leather, over the dark backdrop or blended over the world: red over green over
// blue, mid-dark.
bool leather(Rgb c) {
    return c.r > 90 && c.r < 170 && c.g * 100 > c.r * 50 && c.g * 100 < c.r * 75 &&
           c.b * 100 < c.r * 45;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || (argc - 2) % 5 != 0) {
        std::fprintf(stderr, "usage: window_ui_check FILE.bmp CHECK X Y W H [...]\n");
        return 2;
    }
    const Picture pic(argv[1]);
    if (!pic.ok()) return 1;
    auto at = [&](int x, int y) { return pic.at(x, y); };
    // How many pixels of the rect (clipped to the picture) pass `test`, and how many there are.
    auto count = [&](int x0, int y0, int w, int h, const std::function<bool(Rgb)>& test, int& all) {
        int hits = 0;
        all = 0;
        for (int y = std::max(0, y0); y < std::min(pic.h(), y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(pic.w(), x0 + w); ++x) {
                ++all;
                hits += test(at(x, y)) ? 1 : 0;
            }
        return hits;
    };
    int failed = 0;
    for (int i = 2; i + 4 < argc; i += 5) {
        const char* check = argv[i];
        const int x = std::atoi(argv[i + 1]), y = std::atoi(argv[i + 2]),
                  w = std::atoi(argv[i + 3]), h = std::atoi(argv[i + 4]);
        int all = 0;
        bool ok = false;
        int hits = 0;
        if (std::strcmp(check, "text") == 0 || std::strcmp(check, "notext") == 0) {
            hits = count(x, y, w, h, ink, all);
            ok = (check[0] == 't') == (hits >= 20);
        } else if (std::strcmp(check, "panel") == 0 || std::strcmp(check, "nopanel") == 0) {
            hits = count(x, y, w, h, leather, all);
            ok = check[0] == 'p' ? hits * 100 >= all * 50 : hits * 100 < all * 5;
        } else {
            std::fprintf(stderr, "unknown check %s\n", check);
            return 2;
        }
        if (!ok) {
            std::printf("%s: %s at %d,%d %dx%d fails: %d of %d pixels match\n", argv[1], check, x,
                        y, w, h, hits, all);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
