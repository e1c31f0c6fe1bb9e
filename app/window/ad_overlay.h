#pragma once
// The ads as the player sees them in the window. An interstitial or a rewarded ad that is
// showing covers the screen with a close button in its top right corner; a click on the close
// button or Escape closes it (the SDK then raises its closed event), a click elsewhere on it is
// a tap on the ad (leaving the game for the advertiser). A rewarded ad closed after the SDK's
// reward seconds counts as earned, earlier as skipped. Banners are labelled rectangles of their
// size at their place. While a full-screen ad is up it takes every click and key, as a real
// one does. The window also tells the device its drawable size here.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/screen_layout.h"
#include "platform/sdk/ad_sdk.h"

namespace tr {
class World;
}

namespace tr::app {

class Painter;

struct AdBannerDraw {
    ScreenRect at;
    std::string label;
    uint64_t id = 0;
};

struct AdOverlayLayout {
    bool fullScreen = false;
    ScreenRect panel;  // the whole window
    ScreenRect close;  // the close button
    std::string title;
    std::string note;  // the rewarded ad's countdown or "reward earned"
    std::vector<AdBannerDraw> banners;
};

// Where a banner of `size` goes at `position` in a window of `w` x `h` pixels.
ScreenRect bannerRect(const AdSize& size, AdPosition position, float w, float h);
// What the ads on screen look like; `secondsOnScreen` of the full-screen ad, if any.
AdOverlayLayout adOverlayLayout(const AdSdk& sdk, float w, float h, double secondsOnScreen);

class AdOverlay {
  public:
    // The window holds full-screen ads until the player closes them.
    void attach(World& world);
    // True when the event was the overlay's (a click or key while a full-screen ad is up, a
    // click on a banner).
    bool take(const SDL_Event& e, World& world, float w, float h);
    // After each frame: the device's display size and the full-screen ad's time on screen.
    void afterFrame(World& world, int w, int h);
    void draw(Painter& p, World& world, float w, float h) const;

  private:
    double secondsOnScreen(World& world) const;
    const AdObject* shownAd_ = nullptr;
    double shownSince_ = 0;
};

}  // namespace tr::app
