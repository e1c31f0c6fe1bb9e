// Checks a screenshot of tests/app/window_shadow_box.txt (a box on the ground from straight
// above, 1280 x 720, 31 pixels a metre):
//   window_shadow_check FILE.bmp shadow|none
// `shadow`: the ground north-west of the box, where the sun casts its shadow, is much darker
// than the ground south-east of it; `none`: the two are alike. Exit status 0, or 1 with one line
// saying what is wrong.

#include <cstdio>
#include <cstring>

#include "screenshot_picture.h"

namespace {

using tr::app::test::Picture;
using tr::app::test::Rgb;

struct Box {
    double x0, y0, x1, y1;  // fractions of the picture
};

// Ground 2.7 to 4.1 m west of the box's centre and 1.3 to 3.2 m north of it (in the shadow
// when the sun draws one), and its mirror south-east of the box (always in sun).
constexpr Box kShadowSide{0.400, 0.360, 0.434, 0.446};
constexpr Box kSunSide{0.566, 0.554, 0.600, 0.640};

// Mean brightness (0..255) of a box, and the share of it that is warm like sand lit or shaded
// (red over green over blue): the box's own colour would be the same, so it must not be there.
struct Seen {
    double brightness = 0;
    int sandPct = 0;
};

Seen look(const Picture& pic, const Box& b) {
    long sum = 0;
    int all = 0, sand = 0;
    for (int y = static_cast<int>(b.y0 * pic.h()); y < static_cast<int>(b.y1 * pic.h()); ++y)
        for (int x = static_cast<int>(b.x0 * pic.w()); x < static_cast<int>(b.x1 * pic.w()); ++x) {
            const Rgb c = pic.at(x, y);
            sum += c.r + c.g + c.b;
            ++all;
            sand += c.r >= c.g && c.g >= c.b && c.r > 60 ? 1 : 0;
        }
    if (all == 0) return {};
    return {static_cast<double>(sum) / (3.0 * all), 100 * sand / all};
}

}  // namespace

int main(int argc, char** argv) {
    const bool want = argc == 3 && std::strcmp(argv[2], "shadow") == 0;
    if (argc != 3 || (!want && std::strcmp(argv[2], "none") != 0)) {
        std::fprintf(stderr, "usage: window_shadow_check FILE.bmp shadow|none\n");
        return 2;
    }
    const Picture pic(argv[1]);
    if (!pic.ok()) return 1;
    const Seen shade = look(pic, kShadowSide), sun = look(pic, kSunSide);
    if (shade.sandPct < 95 || sun.sandPct < 95) {
        std::fprintf(stderr, "%s: the ground beside the box is not ground (%d%%, %d%% sand)\n",
                     argv[1], shade.sandPct, sun.sandPct);
        return 1;
    }
    const double ratio = sun.brightness > 0 ? shade.brightness / sun.brightness : 1;
    // The sun gives lit sand about half its light; a shadow takes all of that away.
    const bool dark = ratio<0.75, alike = ratio> 0.92;
    if (want ? !dark : !alike) {
        std::fprintf(
            stderr, "%s: %s: the north-west ground is %.2f times as bright as the south-east\n",
            argv[1], want ? "no shadow beside the box" : "a shadow where none is drawn", ratio);
        return 1;
    }
    std::printf("%s: north-west of the box %.2f times as bright as south-east (%s)\n", argv[1],
                ratio, want ? "its shadow" : "no shadow");
    return 0;
}
