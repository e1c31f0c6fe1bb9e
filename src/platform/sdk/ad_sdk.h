#pragma once
// The ad network's SDK: initialisation, the request builder, banners, interstitials and
// rewarded ads, each with the events the game subscribes to.
//
// Headless there is no network: a load ends after a number of frames with a fill, a no-fill
// or a load failure (with its message), chosen by the settings for the ad's kind or its unit;
// a full-screen ad stays up for some frames and closes, a rewarded one ending earned or
// skipped as the settings say. A window holds full-screen ads until the player closes them
// (`holdFullScreen`, `closeFullScreen`) and draws visible banners. Every call is recorded and
// written to the log the way the SDK's debug log would ("Ads: ...").
//
// Events fire from the SDK's frame step, outside the game's per-frame calls, the way a real
// SDK calls back from its own thread; `RunOnMainLoop` hands work to the game's next frame.
//
//   auto ad = AdSdk::of(world).createInterstitial(unit);
//   ad->events.OnAdLoaded = [] { ... };
//   ad->LoadAd(AdRequestBuilder().AddKeyword("game").Build());
//   if (ad->IsLoaded()) ad->Show();

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

enum class AdGender { Unknown, Male, Female };

struct AdDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const AdDate&) const = default;
};

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    AdGender gender = AdGender::Unknown;
    std::optional<AdDate> birthday;
    std::optional<bool> childDirected;  // none: not tagged
    std::vector<std::pair<std::string, std::string>> extras;
    bool operator==(const AdRequest&) const = default;
    // "{test devices: A, B; keywords: game; gender: Male; ...}"; "{}" for a bare request.
    std::string describe() const;
};

class AdRequestBuilder {
  public:
    AdRequestBuilder& AddTestDevice(std::string id);
    AdRequestBuilder& AddKeyword(std::string keyword);
    AdRequestBuilder& SetGender(AdGender g);
    AdRequestBuilder& SetBirthday(AdDate d);
    AdRequestBuilder& TagForChildDirectedTreatment(bool on);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request_; }

  private:
    AdRequest request_;
};

enum class AdSizeKind { Banner, MediumRectangle, SmartBanner };
struct AdSize {
    AdSizeKind kind = AdSizeKind::Banner;
    int width = 320, height = 50;  // a smart banner's width is the screen's (0 here)
    static AdSize Banner() { return {AdSizeKind::Banner, 320, 50}; }
    static AdSize MediumRectangle() { return {AdSizeKind::MediumRectangle, 300, 250}; }
    static AdSize SmartBanner() { return {AdSizeKind::SmartBanner, 0, 50}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* adPositionName(AdPosition p);

// How a load ends.
enum class AdFill { Fill, NoFill, Failure };
struct AdLoadOutcome {
    AdFill fill = AdFill::Fill;
    int frames = 2;  // frames until the load ends (0: inside the load call's frame step)
    std::string message = "Internal error";  // a failure's message
    bool operator==(const AdLoadOutcome&) const = default;
};

enum class AdReward { Earned, Skipped };

struct AdSdkSettings {
    int initFrames = 1;  // frames until the initialisation completes
    AdLoadOutcome banner{AdFill::Fill, 2, "Internal error"};
    AdLoadOutcome interstitial{AdFill::Fill, 3, "Internal error"};
    AdLoadOutcome rewarded{AdFill::Fill, 3, "Internal error"};
    std::map<std::string, AdLoadOutcome> units;  // by ad unit, over its kind's outcome
    int showFrames = 2;                          // headless: frames a full-screen ad stays up
    AdReward reward = AdReward::Earned;          // headless: how a rewarded ad on screen ends
    float rewardSeconds = 5;  // window: seconds on screen before a close counts as earned
    std::string rewardType = "coins";
    double rewardAmount = 10;
    bool operator==(const AdSdkSettings&) const = default;
};

// Reads {"initFrames": N, "banner": {"fill": "Fill"|"NoFill"|"Failure", "frames": N,
// "message": "..."}, "interstitial": {...}, "rewarded": {...}, "units": {"<unit>": {...}},
// "showFrames": N, "reward": "Earned"|"Skipped", "rewardSeconds": S, "rewardType": "...",
// "rewardAmount": X} over `out`; every key optional. False, with `error` set and `out`
// unchanged, for an unknown key or a bad value (frames are whole numbers in [0, 100000]).
bool readAdSdkSettings(const nlohmann::json& doc, AdSdkSettings& out, std::string& error);
nlohmann::json writeAdSdkSettings(const AdSdkSettings& s);

struct AdEvents {
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;
};

struct AdRewardItem {
    std::string Type;
    double Amount = 0;
};

struct RewardedAdEvents {
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string&)> OnAdFailedToShow;
    std::function<void(const AdRewardItem&)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;
};

class AdSdk;

enum class AdKind { Banner, Interstitial, Rewarded };
const char* adKindName(AdKind k);

// What every ad object has: its unit, its load state and its place in the SDK's records.
class AdObject {
  public:
    enum class State { Created, Loading, Loaded, Failed, Shown, Destroyed };
    virtual ~AdObject() = default;
    uint64_t id() const { return id_; }
    AdKind kind() const { return kind_; }
    const std::string& unit() const { return unit_; }
    State state() const { return state_; }
    // The request of the latest load.
    const AdRequest& request() const { return request_; }

  protected:
    friend class AdSdk;
    AdObject(AdSdk& sdk, AdKind kind, uint64_t id, std::string unit)
        : sdk_(&sdk), kind_(kind), id_(id), unit_(std::move(unit)) {}
    void startLoad(const AdRequest& r);
    std::string label() const;  // "interstitial 3 (pub-.../123)"

    AdSdk* sdk_;
    AdKind kind_;
    uint64_t id_;
    std::string unit_;
    State state_ = State::Created;
    AdRequest request_;
    uint64_t dueFrame_ = 0;
    AdLoadOutcome outcome_;
};

class BannerView : public AdObject {
  public:
    AdEvents events;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool visible() const { return visible_; }

    void LoadAd(const AdRequest& r);
    void Show();
    void Hide();
    void Destroy();

  private:
    friend class AdSdk;
    BannerView(AdSdk& sdk, uint64_t id, std::string unit, AdSize size, AdPosition pos)
        : AdObject(sdk, AdKind::Banner, id, std::move(unit)), size_(size), position_(pos) {}
    AdSize size_;
    AdPosition position_;
    // On screen only after Show and once loaded; a Show before the load ends takes effect
    // when it does, a Hide until the next Show.
    bool visible_ = false;
    bool wantShown_ = false;
};

class InterstitialAd : public AdObject {
  public:
    AdEvents events;
    void LoadAd(const AdRequest& r);
    bool IsLoaded() const { return state_ == State::Loaded; }
    void Show();
    void Destroy();

  private:
    friend class AdSdk;
    InterstitialAd(AdSdk& sdk, uint64_t id, std::string unit)
        : AdObject(sdk, AdKind::Interstitial, id, std::move(unit)) {}
};

class RewardedAd : public AdObject {
  public:
    RewardedAdEvents events;
    void LoadAd(const AdRequest& r);
    bool IsLoaded() const { return state_ == State::Loaded; }
    void Show();

  private:
    friend class AdSdk;
    RewardedAd(AdSdk& sdk, uint64_t id, std::string unit)
        : AdObject(sdk, AdKind::Rewarded, id, std::move(unit)) {}
};

struct AdInitializationStatus {
    bool ready = true;
};

class AdSdk : public WorldSystem {
  public:
    explicit AdSdk(World& world) : world_(world) {}
    static AdSdk& of(World& world) { return world.getOrAddSystem<AdSdk>(); }
    // The settings every world's SDK answers from (the app sets them from content).
    static AdSdkSettings& settings();

    // Completes after `initFrames` frames and calls `done` from the SDK's frame step. A second
    // call completes at once.
    void Initialize(std::function<void(const AdInitializationStatus&)> done);
    bool initialized() const { return initialized_; }
    // Runs `fn` on the game's main loop: at the start of the next frame step.
    void RunOnMainLoop(std::function<void()> fn);

    std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size,
                                             AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit);
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unit);

    // --- the screen ---
    // The full-screen ad on screen; null when none.
    const AdObject* fullScreen() const { return fullScreen_.get(); }
    // Banners shown and not hidden or destroyed, oldest first.
    std::vector<const BannerView*> visibleBanners() const;
    // With a window, full-screen ads stay until closeFullScreen (the player's close).
    bool holdFullScreen = false;
    // The player closed the full-screen ad after `secondsOnScreen`; a rewarded ad pays when
    // that reached `rewardSeconds`.
    void closeFullScreen(double secondsOnScreen);
    // The player tapped the ad on screen (the full-screen one, else the banner): it leaves
    // the game for the advertiser.
    void clickFullScreen();
    void clickBanner(uint64_t bannerId);

    // Every call and event, as logged (without the "Ads: " prefix), in order.
    const std::vector<std::string>& calls() const { return calls_; }
    int shownCount(AdKind k) const;

    void frameStep(float dt) override;

  private:
    friend class AdObject;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;
    void record(const std::string& text);
    AdLoadOutcome outcomeFor(const AdObject& ad) const;
    void showFullScreen(std::shared_ptr<AdObject> ad);
    void endFullScreen(bool earned);
    void finishLoad(AdObject& ad);
    std::shared_ptr<AdObject> find(const AdObject* ad) const;

    World& world_;
    bool initialized_ = false;
    bool initializing_ = false;
    uint64_t initDue_ = 0;
    std::vector<std::function<void(const AdInitializationStatus&)>> initWaiters_;
    std::vector<std::function<void()>> mainLoop_;
    std::vector<std::shared_ptr<AdObject>> ads_;  // every ad made, for loads and the screen
    std::shared_ptr<AdObject> fullScreen_;
    uint64_t fullScreenDue_ = 0;
    std::vector<std::string> calls_;
    std::map<AdKind, int> shown_;
    uint64_t nextId_ = 1;
};

}  // namespace tr
