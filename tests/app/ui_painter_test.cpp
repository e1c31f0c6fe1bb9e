// The painter draws what the layout says: panels for buttons (greyed when they would not
// respond), a bar's fill by its value, images faded by their canvas groups' alpha, and labels
// kept inside their rects. Drawn with SDL's software renderer into a picture, no window.

#include "window/ui_painter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tr::app {
namespace {

// Each test paints widgets onto a black 400 by 200 surface and then reads colours, or counts light
// pixels, straight from the surface's memory. The fixture builds surface, renderer and painter in
// that order for each test, because each is made from the one before. What draw paints stays on
// the surface, so a test can place two widgets side by side and compare them. The renderer must be
// flushed before pixels are read, since SDL may hold its commands back in a batch.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rgb {
    int r, g, b;
};

class UiPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping returns from SetUp before anything is created. TearDown still runs, hence its
        // null checks.
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no DejaVu font";
        ASSERT_EQ(TTF_Init(), 0);
        pic = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        ren = SDL_CreateSoftwareRenderer(pic);
        ASSERT_NE(ren, nullptr);
        // SDL's default draw mode overwrites pixels whatever the alpha; blending mixes a
        // translucent colour with what lies beneath.
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        painter = std::make_unique<Painter>(ren, kFont);
    }
    void TearDown() override {
        // The painter draws through ren, and ren into pic, so they go in the reverse of the order
        // they were made.
        painter.reset();
        if (ren) SDL_DestroyRenderer(ren);
        if (pic) SDL_FreeSurface(pic);
        TTF_Quit();
    }
    void draw(const ScreenWidget& w) {
        Screen s;
        s.widgets.push_back(w);
        drawScreen(*painter, s, false);
        SDL_RenderFlush(ren);
    }
    Rgb at(int x, int y) const {
        // The row offset is in bytes, as pitch may include padding, while x counts 32-bit pixels.
        // The shifts match ARGB8888, with red in bits 16 to 23. Coordinates are not checked here.
        const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pic->pixels) +
                                                         y * pic->pitch)[x];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                static_cast<int>(p & 255)};
    }
    // Light pixels (text) in a box of the picture.
    int inkIn(int x0, int y0, int x1, int y1) const {
        // The box excludes x1 and y1 and is clipped to the picture. Blue is not tested, so
        // yellowish text counts as ink too.
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(pic->h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(pic->w, x1); ++x)
                if (const Rgb c = at(x, y); c.r > 120 && c.g > 120) ++n;
        return n;
    }
    SDL_Surface* pic = nullptr;
    SDL_Renderer* ren = nullptr;
    std::unique_ptr<Painter> painter;
};

ScreenWidget widget(ScreenWidget::Kind kind, ScreenRect r) {
    ScreenWidget w;
    w.kind = kind;
    w.rect = r;
    return w;
}

TEST_F(UiPainterTest, AButtonThatWouldNotRespondIsGreyed) {
    ScreenWidget on = widget(ScreenWidget::Kind::Button, {10, 10, 100, 40});
    ScreenWidget off = widget(ScreenWidget::Kind::Button, {200, 10, 100, 40});
    off.enabled = false;
    draw(on);
    draw(off);
    const Rgb a = at(15, 15), b = at(205, 15);
    EXPECT_GT(a.r - a.b, 60) << "leather";
    EXPECT_LT(b.r - b.b, 30) << "grey";
}

TEST_F(UiPainterTest, ABarFillsByItsValueInItsFillColour) {
    ScreenWidget bar = widget(ScreenWidget::Kind::Bar, {0, 0, 400, 10});  // too thin for a value
    bar.fill = 0.25f;
    bar.tint = Color{0.2f, 0.8f, 0.2f, 1};
    draw(bar);
    // The fill ends at 0.25 * 400 = 100 px, so x = 50 lies inside it and x = 150 on the track. A
    // green of 0.8 is about 204 of 255.
    EXPECT_GT(at(50, 5).g, 150) << "filled";
    EXPECT_LT(at(150, 5).g, 80) << "the track beyond the value";
}

TEST_F(UiPainterTest, ACanvasGroupsAlphaFadesAnImage) {
    ScreenWidget solid = widget(ScreenWidget::Kind::Image, {0, 0, 100, 100});
    ScreenWidget faded = widget(ScreenWidget::Kind::Image, {200, 0, 100, 100});
    faded.alpha = 0.5f;
    draw(solid);
    draw(faded);
    const Rgb a = at(50, 50), b = at(250, 50);
    // Over black, half alpha leaves half of each channel; the 4 levels allow for rounding.
    EXPECT_NEAR(b.r, a.r / 2, 4);
    EXPECT_NEAR(b.g, a.g / 2, 4);
}

TEST_F(UiPainterTest, ALongLabelStaysInsideItsRect) {
    ScreenWidget label = widget(ScreenWidget::Kind::Label, {100, 40, 200, 120});
    label.text = "Ride to the post ahead and tie the horse before the storm comes over the ridge";
    label.fontSize = 22;
    draw(label);
    EXPECT_GT(inkIn(100, 40, 300, 160), 200) << "the text is drawn";
    EXPECT_EQ(inkIn(0, 0, 100, 200) + inkIn(300, 0, 400, 200), 0) << "nothing left or right";
    EXPECT_EQ(inkIn(0, 0, 400, 40) + inkIn(0, 160, 400, 200), 0) << "nothing above or below";
}

// The game's immediate-mode labels (the frame-time display) are drawn in their own colour,
// where their rect and alignment put them.
TEST_F(UiPainterTest, GuiLabelsAreDrawnInTheirRectAndColour) {
    struct Case {
        const char* what;
        GuiStyle::Align align;
        int x0, x1;  // where the ink must be, across
    };
    const Case cases[] = {
        {"upper left", GuiStyle::Align::UpperLeft, 10, 150},
        {"centred", GuiStyle::Align::MiddleCenter, 130, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share the fixture's picture, so the first label's ink would break the
        // second's empty strips.
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        GuiStyle style;
        style.alignment = c.align;
        style.fontSize = 18;
        style.color = {1, 1, 0.5f, 1};
        drawGuiLabels(*painter, {{10, 10, 380, 40, "16.7 ms", style}});
        SDL_RenderFlush(ren);
        EXPECT_GT(inkIn(c.x0, 10, c.x1, 50), 30) << "the text is drawn there";
        EXPECT_EQ(inkIn(0, 0, c.x0, 200) + inkIn(c.x1, 0, 400, 200), 0) << "and nowhere else";
    }
}

}  // namespace
}  // namespace tr::app
