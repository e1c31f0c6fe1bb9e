/*
 * Places the ads for a window size and turns clicks and keys on them into calls on the ad SDK.
 * Both `take` and `draw` rebuild the layout through `adOverlayLayout` on each call, so with the
 * same `w` and `h` the areas that react are the areas painted. `afterFrame` notes when the
 * full-screen ad changed, and `secondsOnScreen` turns that into the age used for the countdown
 * note and passed to the SDK on closing.
 */
#include "window/ad_overlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/kernel/world.h"
#include "platform/sdk/device_info.h"
#include "window/ui_painter.h"

namespace tr::app {

ScreenRect bannerRect(const AdSize& size, AdPosition position, float w, float h) {
    // A smart banner spans the window and its own width is ignored; its height still comes from
    // `size`.
    const float bw = size.kind == AdSizeKind::SmartBanner ? w : static_cast<float>(size.width);
    const float bh = static_cast<float>(size.height);
    // Starts centred against the top edge, and each case changes only the coordinates that differ.
    // A 320 x 50 banner in an 800 x 600 window gets x = 240, and Bottom moves y to 550. A banner
    // wider than the window gets a negative x and hangs over both sides equally.
    float x = (w - bw) / 2, y = 0;
    switch (position) {
        case AdPosition::Top:
            break;
        case AdPosition::Bottom:
            y = h - bh;
            break;
        case AdPosition::TopLeft:
            x = 0;
            break;
        case AdPosition::TopRight:
            x = w - bw;
            break;
        case AdPosition::BottomLeft:
            x = 0;
            y = h - bh;
            break;
        case AdPosition::BottomRight:
            x = w - bw;
            y = h - bh;
            break;
        case AdPosition::Center:
            y = (h - bh) / 2;
            break;
    }
    return {x, y, bw, bh};
}

AdOverlayLayout adOverlayLayout(const AdSdk& sdk, float w, float h, double secondsOnScreen) {
    AdOverlayLayout out;
    for (const BannerView* b : sdk.visibleBanners())
        out.banners.push_back({bannerRect(b->size(), b->position(), w, h),
                               fmt::format("Ad banner {}", b->unit()), b->id()});
    const AdObject* ad = sdk.fullScreen();
    // Without a full-screen ad the panel, close button and texts keep their defaults, so callers
    // must check `fullScreen` before using them.
    if (!ad) return out;
    out.fullScreen = true;
    out.panel = {0, 0, w, h};
    // The button is 7% of the window height but at least 40 pixels a side: a height of 1080 gives
    // 76, a height of 500 gives 40 instead of 35.
    const float side = std::max(40.0f, std::round(h * 0.07f));
    out.close = {w - side - 16, 16, side, side};
    if (ad->kind() == AdKind::Rewarded) {
        out.title = "Rewarded ad";
        // Rounding up keeps the countdown from showing 0 while time is left: 0.2 s left reads as 1
        // s, and the earned text appears once `left` reaches 0.
        const double left = static_cast<double>(AdSdk::settings().rewardSeconds) - secondsOnScreen;
        out.note = left > 0 ? fmt::format("Reward in {} s - closing now skips it",
                                          static_cast<int>(std::ceil(left)))
                            : std::string("Reward earned - close the ad");
    } else {
        out.title = "Ad";
    }
    out.title += " " + ad->unit();
    return out;
}

void AdOverlay::attach(World& world) {
    AdSdk::of(world).holdFullScreen = true;
}

// The age is 0 while `shownAd_` is null, which it is until `afterFrame` has first seen an ad.
double AdOverlay::secondsOnScreen(World& world) const {
    return shownAd_ ? world.time().realtimeSinceStartup - shownSince_ : 0;
}

// `w` and `h` must be in the same units as the event's mouse coordinates, since the layout built
// from them is compared directly with the click.
bool AdOverlay::take(const SDL_Event& e, World& world, float w, float h) {
    AdSdk& sdk = AdSdk::of(world);
    const AdOverlayLayout layout = adOverlayLayout(sdk, w, h, secondsOnScreen(world));
    if (layout.fullScreen) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) {
            sdk.closeFullScreen(secondsOnScreen(world));
            return true;
        }
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
            const auto x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            if (layout.close.contains(x, y))
                sdk.closeFullScreen(secondsOnScreen(world));
            else
                sdk.clickFullScreen();
            return true;
        }
        // Everything else the player does lands on the ad, not on the game under it.
        return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP ||
               e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL || e.type == SDL_FINGERDOWN ||
               e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    }
    // Only a left press on a banner is consumed, and the first banner in the list that contains
    // the point gets it.
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
        for (const auto& b : layout.banners)
            if (b.at.contains(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) {
                sdk.clickBanner(b.id);
                return true;
            }
    return false;
}

void AdOverlay::afterFrame(World& world, int w, int h) {
    DeviceInfo::of(world).setDisplaySize(w, h);
    const AdObject* now = AdSdk::of(world).fullScreen();
    // The start time moves only when the SDK reports a different ad object, so later frames of the
    // same ad let its age grow. Closing the ad sets `shownAd_` to null and the age drops back to
    // 0.
    if (now != shownAd_) {
        shownAd_ = now;
        shownSince_ = world.time().realtimeSinceStartup;
    }
}

void AdOverlay::draw(Painter& p, World& world, float w, float h) const {
    const AdOverlayLayout layout = adOverlayLayout(AdSdk::of(world), w, h, secondsOnScreen(world));
    for (const auto& b : layout.banners) {
        p.rect(b.at, SDL_Color{235, 225, 200, 255}, true);
        p.rect(b.at, SDL_Color{90, 60, 30, 255}, false);
        p.textIn(b.label, b.at, 16, SDL_Color{60, 40, 20, 255});
    }
    // Banners are painted before this point, so a full-screen panel covers them.
    if (!layout.fullScreen) return;
    p.rect(layout.panel, SDL_Color{20, 24, 40, 250}, true);
    // The title box ends at half the window height and the note starts at 0.52 of it, so the two
    // texts have separate boxes.
    const ScreenRect titleBox{w * 0.1f, h * 0.35f, w * 0.8f, h * 0.15f};
    p.textIn(layout.title, titleBox, 36, SDL_Color{250, 240, 220, 255});
    if (!layout.note.empty())
        p.textIn(layout.note, ScreenRect{w * 0.1f, h * 0.52f, w * 0.8f, h * 0.08f}, 22,
                 SDL_Color{250, 210, 120, 255});
    p.rect(layout.close, SDL_Color{240, 240, 240, 255}, true);
    p.textIn("X", layout.close, 28, SDL_Color{20, 20, 20, 255});
}

}  // namespace tr::app
