/*
 * Plays the part of an ad SDK without fetching ads: AdSdkSettings decides how each load ends and
 * how many frames it takes. Calls on ad objects change their state and are recorded, and
 * AdSdk::frameStep later finishes whatever has come due and runs the callbacks for it. Opening
 * callbacks run inside Show itself. An ad has to be loaded before it can be shown, and a
 * full-screen ad has to be loaded again for each showing. AdSdk shares ownership of its ads with
 * the game and drops those that the game has destroyed or let go.
 */
#include "platform/sdk/ad_sdk.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "platform/kernel/log.h"

namespace tr {

namespace {

// The largest frame count the settings accept, itself included; it also keeps the conversion to
// int in readFrames from overflowing.
constexpr int kMaxFrames = 100000;

const char* genderName(AdGender g) {
    switch (g) {
        case AdGender::Male:
            return "Male";
        case AdGender::Female:
            return "Female";
        case AdGender::Unknown:
            break;
    }
    return "Unknown";
}

// The names must match those readOutcome accepts, or written settings could not be read back.
const char* fillName(AdFill f) {
    switch (f) {
        case AdFill::NoFill:
            return "NoFill";
        case AdFill::Failure:
            return "Failure";
        case AdFill::Fill:
            break;
    }
    return "Fill";
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

bool readFrames(const nlohmann::json& v, const std::string& where, int& out, std::string& error) {
    // The type test comes first because get throws on a value that is not a number. A number
    // written as 3.0 is a float to the JSON library and is refused.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > kMaxFrames) {
        error = where + ": expected a whole number of frames in [0, " + std::to_string(kMaxFrames) +
                "], got " + v.dump();
        return false;
    }
    out = v.get<int>();
    return true;
}

// Keys left out keep the values already in out, so the caller picks the defaults by what it passes
// in. A failure can leave out partly changed, which is why callers pass a working copy.
bool readOutcome(const nlohmann::json& j, const std::string& where, AdLoadOutcome& out,
                 std::string& error) {
    if (!j.is_object()) {
        error = where + ": expected an object with \"fill\", \"frames\" and \"message\"";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "fill") {
            const std::string s = value.is_string() ? value.get<std::string>() : "";
            if (s == "Fill")
                out.fill = AdFill::Fill;
            else if (s == "NoFill")
                out.fill = AdFill::NoFill;
            else if (s == "Failure")
                out.fill = AdFill::Failure;
            else {
                error = where + "/fill: expected Fill, NoFill or Failure, got " + value.dump();
                return false;
            }
        } else if (key == "frames") {
            if (!readFrames(value, where + "/frames", out.frames, error)) return false;
        } else if (key == "message") {
            if (!value.is_string()) {
                error = where + "/message: expected text, got " + value.dump();
                return false;
            }
            out.message = value.get<std::string>();
        } else {
            error = where + ": unknown key \"" + key + "\" (expected fill, frames or message)";
            return false;
        }
    }
    return true;
}

nlohmann::json writeOutcome(const AdLoadOutcome& o) {
    return {{"fill", fillName(o.fill)}, {"frames", o.frames}, {"message", o.message}};
}

}  // namespace

// The enum's value is the index into the table, so the names must stay in the order of the
// enumerators. A value past the end gives "Unknown".
const char* adPositionName(AdPosition p) {
    static constexpr std::array<const char*, 7> names = {
        "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
    const auto i = static_cast<size_t>(p);
    return i < names.size() ? names[i] : "Unknown";
}

const char* adKindName(AdKind k) {
    switch (k) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::Banner:
            break;
    }
    return "banner";
}

// Lists only what has been set: two keywords a and b and a female gender give "{keywords: a, b;
// gender: Female}", and an untouched request gives "{}".
std::string AdRequest::describe() const {
    std::vector<std::string> parts;
    if (!testDevices.empty()) parts.push_back("test devices: " + joined(testDevices));
    if (!keywords.empty()) parts.push_back("keywords: " + joined(keywords));
    if (gender != AdGender::Unknown) parts.push_back(std::string("gender: ") + genderName(gender));
    if (birthday)
        parts.push_back(fmt::format("birthday: {:04}-{:02}-{:02}", birthday->year, birthday->month,
                                    birthday->day));
    // Tests whether the tag was set, not its value: an explicit false is still listed.
    if (childDirected)
        parts.push_back(std::string("child-directed: ") + (*childDirected ? "true" : "false"));
    if (!extras.empty()) {
        std::vector<std::string> kv;
        for (const auto& [k, v] : extras) kv.push_back(k + "=" + v);
        parts.push_back("extras: " + joined(kv));
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return "{" + out + "}";
}

// Each builder call changes the one request in place and returns the builder for chaining. The Add
// calls append, so repeats pile up, while setting the gender, birthday or child tag again replaces
// the earlier value.
AdRequestBuilder& AdRequestBuilder::AddTestDevice(std::string id) {
    request_.testDevices.push_back(std::move(id));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetGender(AdGender g) {
    request_.gender = g;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetBirthday(AdDate d) {
    request_.birthday = d;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::TagForChildDirectedTreatment(bool on) {
    request_.childDirected = on;
    return *this;
}
// A repeated key is kept as a second entry and does not replace the first.
AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

bool readAdSdkSettings(const nlohmann::json& doc, AdSdkSettings& out, std::string& error) {
    if (!doc.is_object()) {
        error = "ad SDK settings: expected an object, got " + doc.dump();
        return false;
    }
    // Works on a copy of the current settings, so keys missing from the document keep their values
    // and an error anywhere leaves out untouched.
    AdSdkSettings read = out;
    for (const auto& [key, value] : doc.items()) {
        const std::string where = "ad SDK settings/" + key;
        if (key == "initFrames") {
            if (!readFrames(value, where, read.initFrames, error)) return false;
        } else if (key == "showFrames") {
            if (!readFrames(value, where, read.showFrames, error)) return false;
        } else if (key == "banner") {
            if (!readOutcome(value, where, read.banner, error)) return false;
        } else if (key == "interstitial") {
            if (!readOutcome(value, where, read.interstitial, error)) return false;
        } else if (key == "rewarded") {
            if (!readOutcome(value, where, read.rewarded, error)) return false;
        } else if (key == "units") {
            if (!value.is_object()) {
                error = where + ": expected an object of ad units, got " + value.dump();
                return false;
            }
            for (const auto& [unit, o] : value.items()) {
                // A unit already known is updated key by key. A new one starts from the defaults
                // of AdLoadOutcome, not from the outcome set for its kind of ad.
                AdLoadOutcome unitOutcome;
                if (auto it = read.units.find(unit); it != read.units.end())
                    unitOutcome = it->second;
                if (!readOutcome(o, where + "/" + unit, unitOutcome, error)) return false;
                read.units[unit] = unitOutcome;
            }
        } else if (key == "reward") {
            const std::string s = value.is_string() ? value.get<std::string>() : "";
            if (s != "Earned" && s != "Skipped") {
                error = where + ": expected Earned or Skipped, got " + value.dump();
                return false;
            }
            read.reward = s == "Earned" ? AdReward::Earned : AdReward::Skipped;
        } else if (key == "rewardSeconds") {
            // The range is checked on the double, before the value is narrowed to float.
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 600) {
                error = where + ": expected seconds in [0, 600], got " + value.dump();
                return false;
            }
            read.rewardSeconds = value.get<float>();
        } else if (key == "rewardType") {
            if (!value.is_string()) {
                error = where + ": expected text, got " + value.dump();
                return false;
            }
            read.rewardType = value.get<std::string>();
        } else if (key == "rewardAmount") {
            // Any number passes, including fractions and negative ones.
            if (!value.is_number()) {
                error = where + ": expected a number, got " + value.dump();
                return false;
            }
            read.rewardAmount = value.get<double>();
        } else {
            error = "ad SDK settings: unknown key \"" + key +
                    "\" (expected initFrames, banner, interstitial, rewarded, units, showFrames, "
                    "reward, rewardSeconds, rewardType or rewardAmount)";
            return false;
        }
    }
    out = std::move(read);
    return true;
}

// Writes every key that readAdSdkSettings knows, so the result can be read back in; a new setting
// has to be added to both.
nlohmann::json writeAdSdkSettings(const AdSdkSettings& s) {
    // Starts as an empty object because a default json value is null, which the reader refuses for
    // units.
    nlohmann::json units = nlohmann::json::object();
    for (const auto& [unit, o] : s.units) units[unit] = writeOutcome(o);
    return {{"initFrames", s.initFrames},
            {"banner", writeOutcome(s.banner)},
            {"interstitial", writeOutcome(s.interstitial)},
            {"rewarded", writeOutcome(s.rewarded)},
            {"units", units},
            {"showFrames", s.showFrames},
            {"reward", s.reward == AdReward::Earned ? "Earned" : "Skipped"},
            {"rewardSeconds", s.rewardSeconds},
            {"rewardType", s.rewardType},
            {"rewardAmount", s.rewardAmount}};
}

// --- ad objects ---

std::string AdObject::label() const {
    return fmt::format("{} {} ({})", adKindName(kind_), id_, unit_);
}

// Allowed from any state but Destroyed, so a new load can follow a failure or a showing, and a
// load under way starts over.
void AdObject::startLoad(const AdRequest& r) {
    if (state_ == State::Destroyed) {
        sdk_->record(label() + " load refused: destroyed");
        return;
    }
    request_ = r;
    // Fixed at the start of the load: settings changed afterwards do not affect it.
    outcome_ = sdk_->outcomeFor(*this);
    state_ = State::Loading;
    // A load of 30 frames begun at frame 100 ends in the first frameStep at frame 130 or later.
    // Even with 0 frames it ends in a frameStep and not inside this call.
    dueFrame_ = sdk_->world_.time().frameCount + static_cast<uint64_t>(outcome_.frames);
    sdk_->record(label() + " load " + r.describe());
}

// A banner already on screen stays visible during a reload, until finishLoad sets its visibility
// from the new outcome.
void BannerView::LoadAd(const AdRequest& r) {
    startLoad(r);
}

void BannerView::Show() {
    if (state_ == State::Destroyed) return sdk_->record(label() + " show refused: destroyed");
    wantShown_ = true;
    visible_ = state_ == State::Loaded;
    sdk_->record(label() + " show" + (visible_ ? "" : " (on screen once loaded)"));
}

void BannerView::Hide() {
    if (state_ == State::Destroyed) return sdk_->record(label() + " hide refused: destroyed");
    // Dropping the wish as well keeps a load still under way from bringing the banner up when it
    // ends.
    wantShown_ = false;
    visible_ = false;
    sdk_->record(label() + " hide");
}

// Leaving the Loading state also cancels a pending load: frameStep passes over it and no load
// callback runs. A second call does nothing and is not recorded.
void BannerView::Destroy() {
    if (state_ == State::Destroyed) return;
    state_ = State::Destroyed;
    visible_ = false;
    sdk_->record(label() + " destroy");
}

void InterstitialAd::LoadAd(const AdRequest& r) {
    startLoad(r);
}

void InterstitialAd::Show() {
    if (state_ != State::Loaded) {
        sdk_->record(label() + " show refused: not loaded");
        return;
    }
    // Set before showFullScreen, which may close another ad and run its callbacks; by then this
    // one no longer counts as loaded.
    state_ = State::Shown;
    sdk_->record(label() + " show");
    // find turns the raw pointer into the shared one held by the SDK, so the ad stays alive while
    // on screen. An ad shown before it has closed by the time OnAdOpening runs.
    sdk_->showFullScreen(sdk_->find(this));
    if (events.OnAdOpening) events.OnAdOpening();
}

// Does not take the ad off the screen: if it is showing, it still closes later and OnAdClosed
// runs.
void InterstitialAd::Destroy() {
    if (state_ == State::Destroyed) return;
    state_ = State::Destroyed;
    sdk_->record(label() + " destroy");
}

void RewardedAd::LoadAd(const AdRequest& r) {
    startLoad(r);
}

// A refused show is reported to the game through OnAdFailedToShow, whereas an interstitial only
// records it. Any state but Loaded is refused, including an ad already shown once.
void RewardedAd::Show() {
    if (state_ != State::Loaded) {
        const std::string msg = "The ad is not ready to be shown";
        sdk_->record(label() + " show failed: " + msg);
        if (events.OnAdFailedToShow) events.OnAdFailedToShow(msg);
        return;
    }
    state_ = State::Shown;
    sdk_->record(label() + " show");
    sdk_->showFullScreen(sdk_->find(this));
    if (events.OnAdOpening) events.OnAdOpening();
}

// --- the SDK ---

AdSdkSettings& AdSdk::settings() {
    // One instance for the whole process, shared by every AdSdk and outliving any single world.
    static AdSdkSettings s;
    return s;
}

// The text goes both to the list of calls and to the log; only the log line has the prefix.
void AdSdk::record(const std::string& text) {
    calls_.push_back(text);
    world_.log().info("Ads: " + text);
}

// An entry for the ad's unit wins over the outcome for its kind.
AdLoadOutcome AdSdk::outcomeFor(const AdObject& ad) const {
    const auto& s = settings();
    if (auto it = s.units.find(ad.unit()); it != s.units.end()) return it->second;
    switch (ad.kind()) {
        case AdKind::Interstitial:
            return s.interstitial;
        case AdKind::Rewarded:
            return s.rewarded;
        case AdKind::Banner:
            break;
    }
    return s.banner;
}

void AdSdk::Initialize(std::function<void(const AdInitializationStatus&)> done) {
    // Once initialised, the callback runs inside this call; before that it waits for a frameStep.
    if (initialized_) {
        record("initialize: already initialised");
        if (done) done(AdInitializationStatus{});
        return;
    }
    record("initialize");
    if (done) initWaiters_.push_back(std::move(done));
    // Only the first call sets the due frame. Later ones join the waiters without putting it off.
    if (!initializing_) {
        initializing_ = true;
        initDue_ = world_.time().frameCount + static_cast<uint64_t>(settings().initFrames);
    }
}

// The function runs in a later frameStep, never inside this call.
void AdSdk::RunOnMainLoop(std::function<void()> fn) {
    record("run on main loop: queued");
    mainLoop_.push_back(std::move(fn));
}

// The caller must keep the returned pointer: frameStep drops an ad that only the SDK still holds.
// Ids come from one counter for all kinds, so clickBanner can find a banner by its id alone.
std::shared_ptr<BannerView> AdSdk::createBanner(const std::string& unit, AdSize size,
                                                AdPosition position) {
    auto b = std::shared_ptr<BannerView>(new BannerView(*this, nextId_++, unit, size, position));
    ads_.push_back(b);
    record(fmt::format(
        "{} create {}x{} at {}", b->label(),
        size.kind == AdSizeKind::SmartBanner ? std::string("smart") : std::to_string(size.width),
        size.height, adPositionName(position)));
    return b;
}

std::shared_ptr<InterstitialAd> AdSdk::createInterstitial(const std::string& unit) {
    auto a = std::shared_ptr<InterstitialAd>(new InterstitialAd(*this, nextId_++, unit));
    ads_.push_back(a);
    record(a->label() + " create");
    return a;
}

std::shared_ptr<RewardedAd> AdSdk::createRewarded(const std::string& unit) {
    auto a = std::shared_ptr<RewardedAd>(new RewardedAd(*this, nextId_++, unit));
    ads_.push_back(a);
    record(a->label() + " create");
    return a;
}

// Gives a shared owner for a raw pointer, or null when the ad is no longer on the list.
std::shared_ptr<AdObject> AdSdk::find(const AdObject* ad) const {
    for (const auto& a : ads_)
        if (a.get() == ad) return a;
    return nullptr;
}

// The pointers carry no ownership and should not be kept across a frameStep, which may drop the
// ads behind them.
std::vector<const BannerView*> AdSdk::visibleBanners() const {
    std::vector<const BannerView*> out;
    for (const auto& a : ads_)
        if (a->kind() == AdKind::Banner) {
            const auto* b = static_cast<const BannerView*>(a.get());
            if (b->visible()) out.push_back(b);
        }
    return out;
}

// Looks the kind up without adding an entry; a kind not shown yet counts as 0.
int AdSdk::shownCount(AdKind k) const {
    auto it = shown_.find(k);
    return it == shown_.end() ? 0 : it->second;
}

// An ad that is pushed out ends as if its time had run out, with the reward decided by the
// settings.
void AdSdk::showFullScreen(std::shared_ptr<AdObject> ad) {
    // One full-screen ad at a time: a new one closes the one on screen first.
    if (fullScreen_) endFullScreen(settings().reward == AdReward::Earned);
    fullScreen_ = std::move(ad);
    if (!fullScreen_) return;
    ++shown_[fullScreen_->kind()];
    fullScreenDue_ = world_.time().frameCount + static_cast<uint64_t>(settings().showFrames);
}

void AdSdk::endFullScreen(bool earned) {
    // Taken out of the slot before any callback runs, so a callback that shows another ad finds
    // the slot empty. The local pointer keeps this ad alive until its callbacks are done.
    auto ad = std::move(fullScreen_);
    fullScreen_.reset();
    if (!ad) return;
    if (ad->kind() == AdKind::Interstitial) {
        auto& i = static_cast<InterstitialAd&>(*ad);
        record(ad->label() + " closed");
        if (i.events.OnAdClosed) i.events.OnAdClosed();
        return;
    }
    // Banners never go through showFullScreen, so what remains here is a rewarded ad.
    auto& r = static_cast<RewardedAd&>(*ad);
    const auto& s = settings();
    // The reward is reported before the closing, so the game already has it when OnAdClosed runs.
    if (earned) {
        record(
            fmt::format("{} user earned reward {} {}", ad->label(), s.rewardAmount, s.rewardType));
        if (r.events.OnUserEarnedReward)
            r.events.OnUserEarnedReward(AdRewardItem{s.rewardType, s.rewardAmount});
    } else {
        record(ad->label() + " skipped before the reward");
    }
    record(ad->label() + " closed");
    if (r.events.OnAdClosed) r.events.OnAdClosed();
}

// Closes at once, whatever the due frame or holdFullScreen say. Here the time on screen decides
// the reward and not the reward setting: with rewardSeconds at 15, 14.9 seconds earn nothing and
// 15 do.
void AdSdk::closeFullScreen(double secondsOnScreen) {
    if (!fullScreen_) return;
    endFullScreen(fullScreen_->kind() == AdKind::Rewarded &&
                  secondsOnScreen >= static_cast<double>(settings().rewardSeconds));
}

// The ad stays on screen. For a rewarded ad the click is recorded but no callback runs.
void AdSdk::clickFullScreen() {
    if (!fullScreen_) return;
    record(fullScreen_->label() + " leaving application");
    if (fullScreen_->kind() == AdKind::Interstitial) {
        auto& i = static_cast<InterstitialAd&>(*fullScreen_);
        if (i.events.OnAdLeavingApplication) i.events.OnAdLeavingApplication();
    }
}

// An unknown id or a banner that is not visible is passed over without a record.
void AdSdk::clickBanner(uint64_t bannerId) {
    for (const auto& a : ads_)
        if (a->id() == bannerId && a->kind() == AdKind::Banner) {
            auto& b = static_cast<BannerView&>(*a);
            if (!b.visible()) return;
            record(b.label() + " leaving application");
            if (b.events.OnAdLeavingApplication) b.events.OnAdLeavingApplication();
            // Leaves the loop right after the callback, which may have created an ad and so
            // invalidated the iterators of ads_.
            return;
        }
}

void AdSdk::finishLoad(AdObject& ad) {
    const AdLoadOutcome o = ad.outcome_;
    const bool filled = o.fill == AdFill::Fill;
    // NoFill has a fixed text; the configured message is used only for Failure.
    const std::string msg = o.fill == AdFill::NoFill ? "No fill" : o.message;
    // The state changes before any callback, so OnAdLoaded may call Show straight away.
    ad.state_ = filled ? AdObject::State::Loaded : AdObject::State::Failed;
    if (filled)
        record(ad.label() + " loaded");
    else
        record(ad.label() + " failed to load: " + msg);
    switch (ad.kind()) {
        case AdKind::Banner: {
            auto& b = static_cast<BannerView&>(ad);
            // A banner asked to show before it loaded appears now.
            b.visible_ = filled && b.wantShown_;
            auto& e = b.events;
            if (filled && e.OnAdLoaded) e.OnAdLoaded();
            if (!filled && e.OnAdFailedToLoad) e.OnAdFailedToLoad(msg);
            break;
        }
        case AdKind::Interstitial: {
            auto& e = static_cast<InterstitialAd&>(ad).events;
            if (filled && e.OnAdLoaded) e.OnAdLoaded();
            if (!filled && e.OnAdFailedToLoad) e.OnAdFailedToLoad(msg);
            break;
        }
        case AdKind::Rewarded: {
            auto& e = static_cast<RewardedAd&>(ad).events;
            if (filled && e.OnAdLoaded) e.OnAdLoaded();
            if (!filled && e.OnAdFailedToLoad) e.OnAdFailedToLoad(msg);
            break;
        }
    }
}

// The order is queued work, initialisation, loads, the end of the full-screen ad and last the
// clean-up. The time step is ignored, since everything here is counted in frames.
void AdSdk::frameStep(float) {
    const uint64_t now = world_.time().frameCount;
    // Work handed to the main loop in an earlier step.
    auto queued = std::move(mainLoop_);
    // A moved-from vector has no guaranteed content, so it is cleared. Work queued by the
    // functions below lands in it and waits for the next step.
    mainLoop_.clear();
    for (auto& fn : queued)
        if (fn) fn();
    if (initializing_ && now >= initDue_) {
        // Both flags change before the waiters run, so one that calls Initialize again is answered
        // at once and not queued.
        initializing_ = false;
        initialized_ = true;
        record("initialization complete");
        auto waiters = std::move(initWaiters_);
        initWaiters_.clear();
        for (auto& w : waiters) w(AdInitializationStatus{});
    }
    // Loads that end now; a callback may create or load more, so walk a copy.
    {
        // The copy holds an extra reference to every ad. The enclosing block ends its life before
        // the use_count test below, which would otherwise never see a count of 1.
        auto ads = ads_;
        for (const auto& a : ads)
            if (a->state_ == AdObject::State::Loading && now >= a->dueFrame_) finishLoad(*a);
    }
    // While holdFullScreen is set, the ad stays until closeFullScreen ends it or another ad
    // replaces it.
    if (fullScreen_ && !holdFullScreen && now >= fullScreenDue_)
        endFullScreen(settings().reward == AdReward::Earned);
    // Ads that are gone from the game and the screen are dropped.
    std::erase_if(ads_, [&](const std::shared_ptr<AdObject>& a) {
        // A count of 1 means that only ads_ still holds the ad. One let go while loading
        // disappears without a callback, and a visible banner goes too. The ad on screen is kept
        // even if destroyed, so it can still close.
        return a != fullScreen_ && (a->state_ == AdObject::State::Destroyed || a.use_count() == 1);
    });
}

}  // namespace tr
