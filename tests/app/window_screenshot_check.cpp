// Checks a screenshot of the window's 3D view of a level seen from behind the horse:
//   window_screenshot_check FILE.bmp
// sky at the top, ground at the bottom, and the horse's brown near the middle of the picture.
// Exit status 0, or 1 with one line for each thing that is not there.

#include <cstdio>
#include <functional>

#include "screenshot_picture.h"

namespace {

using tr::app::test::Picture;
using tr::app::test::Rgb;

// The sky's blue: blue over red, and light.
bool sky(Rgb c) {
    return c.b > c.r + 20 && c.b > 150;
}
// The sand of the ground: warm and light, green close to red.
bool ground(Rgb c) {
    return c.r > 130 && c.r > c.g && c.g > c.b && c.g * 100 > c.r * 78;
}
// The horse's brown, lit or in shade: red well over green, green well over blue, darker than
// the sand.
bool brown(Rgb c) {
    return c.r > 40 && c.r < 190 && c.g * 100 > c.r * 45 && c.g * 100 < c.r * 75 &&
           c.b * 100 < c.r * 50;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshot_check FILE.bmp\n");
        return 2;
    }
    const Picture pic(argv[1]);
    if (!pic.ok()) return 1;
    auto at = [&](int x, int y) { return pic.at(x, y); };
    // The share (in %) of the pixels of a box (fractions of the picture) that pass `test`.
    auto share = [&](double x0, double y0, double x1, double y1,
                     const std::function<bool(Rgb)>& test) {
        int hits = 0, all = 0;
        for (int y = static_cast<int>(y0 * pic.h()); y < static_cast<int>(y1 * pic.h()); ++y)
            for (int x = static_cast<int>(x0 * pic.w()); x < static_cast<int>(x1 * pic.w()); ++x) {
                ++all;
                hits += test(at(x, y)) ? 1 : 0;
            }
        return all ? 100 * hits / all : 0;
    };
    int failures = 0;
    auto expect = [&](bool ok, const char* what, int seen) {
        if (ok) return;
        std::fprintf(stderr, "%s: %s (%d%%)\n", argv[1], what, seen);
        ++failures;
    };
    // The UI's column of buttons runs down the left; the checks look right of it.
    const int top = share(0.4, 0.0, 1.0, 0.1, sky);
    expect(top >= 90, "the top of the picture is not sky", top);
    const int bottom = share(0.4, 0.9, 1.0, 1.0, ground);
    expect(bottom >= 90, "the bottom of the picture is not ground", bottom);
    const int middle = share(0.45, 0.3, 0.55, 0.55, brown);
    expect(middle >= 10, "no horse near the middle of the picture", middle);
    const int elsewhere = share(0.75, 0.3, 1.0, 0.55, brown);
    expect(elsewhere < 2, "horse brown far off the middle of the picture", elsewhere);
    if (failures == 0) std::printf("%s: sky, ground and the horse in the middle\n", argv[1]);
    return failures ? 1 : 0;
}
