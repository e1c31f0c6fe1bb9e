// The ad orchestration against the ad SDK stand-in: device tiers, the interstitial ladder,
// flags served once (across a restart too), the rewarded ad, banners and the hide event.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/game_constants_and_enums.h"
#include "platform/camera.h"
#include "platform/content/settings.h"
#include "platform/quality_settings.h"
#include "services/optimizations_anr.h"
#include "services_fixture.h"

namespace tr::game {
namespace {

// The fixture shortens interstitial loads to 2 frames and banner loads to 1, so a run of 8 frames
// covers the init step, the hand-over to the main loop and the loads. Tests then write a request
// flag to the store, run a few more frames, and compare the store, the manager's ad objects and
// the SDK's recorded calls with what they expect.
class AdsCallerTest : public ServicesTest {
  protected:
    // The base set-up comes first, so nothing it does to the SDK settings can undo the frame
    // counts chosen here.
    void SetUp() override {
        ServicesTest::SetUp();
        AdSdk::settings().interstitial.frames = 2;
        AdSdk::settings().banner.frames = 1;
    }

    // The orchestration object, as a scene holds it, listening to `hide`.
    AdsCallerManager* makeManager(World& w, bool smart = false) {
        // The object is built detached so that both events and the banner mode are in place before
        // activateBuilt lets the component start. Setting them after activation could be too late
        // for its start-up code.
        SceneObject* o = w.createDetached("Ads");
        auto* m = o->addComponent<AdsCallerManager>();
        m->listener.Event = &hideBanners;
        m->onRewardComplete = &rewardComplete;
        m->useSmartBanner = smart;
        w.activateBuilt(*o);
        return m;
    }

    // Counts the interstitials created per unit, from the SDK's records.
    static int created(World& w, const std::string& unit) {
        // Each matching record adds 1, since the bool converts to an int. The brackets around the
        // unit keep an identifier that merely ends in the same text from matching. The count
        // covers the whole life of the world, so callers subtract the request made at start-up.
        int n = 0;
        for (const auto& c : AdSdk::of(w).calls())
            n += c.starts_with("interstitial ") && c.ends_with("(" + unit + ") create");
        return n;
    }
    // Matches as created() does, but on the "show" records; a unit that was requested and never
    // displayed gives 0.
    static int shown(World& w, const std::string& unit) {
        int n = 0;
        for (const auto& c : AdSdk::of(w).calls())
            n += c.starts_with("interstitial ") && c.ends_with("(" + unit + ") show");
        return n;
    }

    // Event assets live for the process, longer than any world whose objects listen to them.
    static inline GameEvent hideBanners{"HideBanners"};
    static inline GameEvent rewardComplete{"RewardComplete"};
};

// Default-constructed, so the expected unit identifiers come from the same defaults as the shipped
// settings and are not copied into the tests.
const Settings kUnits;  // the ad units the game ships with

// The set of ad objects a device is expected to get. None leaves the SDK uninitialised, MedLow has
// one banner and one interstitial, and Normal has a banner, a rectangle and the three-floor
// ladder. MedLow and Normal both have a rewarded ad.
enum class AdTier { None, MedLow, Normal };

struct TierCase {
    int memoryMb;
    // The two are never both true; from 1024 to 4024 MB both are false, which is the middle class.
    bool lowEnd, highEnd;
    AdTier ads;
    // This limit is separate from the ad tiers: 2100 MB still gives 150 and 2101 MB gives 1000,
    // while both serve Normal ads.
    float farClip;  // RamChecker's camera
    // Only the low-end rows drop to 0; the others keep the project level of 2.
    int quality;    // from a project level of 2
};

class DeviceTiers : public AdsCallerTest, public ::testing::WithParamInterface<TierCase> {};

// One memory size is followed through the stored classification, the camera and quality settings,
// the ad objects built, and finally the answer to a pause request. At 1750 MB, for example, the
// device is neither low-end nor high-end, keeps the 150 clip plane, yet builds the full ladder.
TEST_P(DeviceTiers, EachTierBuildsAndServesItsOwnAds) {
    const TierCase& c = GetParam();
    // Memory has to be set before anything is activated, because a classification is kept once it
    // has been written to the store and a later change would go unnoticed.
    DeviceInfo::settings().memoryMb = c.memoryMb;

    SceneObject* cam = world.createDetached("Main Camera");
    auto* camera = cam->addComponent<Camera>();
    cam->addComponent<RamChecker>();
    // RamChecker and OptimizationsANR share the camera's object, and this object is activated
    // before the manager is made.
    cam->addComponent<OptimizationsANR>();
    world.activateBuilt(*cam);
    auto* m = makeManager(world);
    world.runFrames(8);  // init, the main-loop hand-over, the loads

    // The default of -1 tells a key that was never written from one that holds 0.
    EXPECT_EQ(store->getInt("LowEnd", -1), c.lowEnd ? 1 : 0);
    // A low-end device is never asked whether it is high-end.
    EXPECT_EQ(store->getInt("HighEnd", -1), c.lowEnd ? -1 : c.highEnd ? 1 : 0);
    EXPECT_FLOAT_EQ(camera->farClipPlane, c.farClip);
    auto& q = QualitySettings::of(world);
    EXPECT_EQ(q.qualityLevel, c.quality);
    EXPECT_EQ(q.shadows, c.highEnd ? ShadowQuality::HardOnly : ShadowQuality::Disable);
    EXPECT_EQ(q.vSyncCount, c.highEnd ? 1 : 0);
    // On a low-end device this key stays absent. On the others it is already 0 before any reward
    // has been asked for.
    EXPECT_EQ(store->getInt("RewardWacthed", -1), c.lowEnd ? -1 : 0);

    const bool sdkUp = AdSdk::of(world).initialized();
    EXPECT_EQ(sdkUp, c.ads != AdTier::None);
    // The pointers show which ads were built, and each comparison also fails if a tier builds an
    // ad that belongs to another one.
    EXPECT_EQ(m->smartBannerLowEnd != nullptr, c.ads == AdTier::MedLow);
    EXPECT_EQ(m->intLowEnd != nullptr, c.ads == AdTier::MedLow);
    EXPECT_EQ(m->bannerView != nullptr, c.ads == AdTier::Normal);
    EXPECT_EQ(m->mRECBannerView != nullptr, c.ads == AdTier::Normal);
    // The left side is true only when all three floors exist.
    EXPECT_EQ(m->intHighFloor && m->intMedFloor && m->intLowFloor, c.ads == AdTier::Normal);
    EXPECT_EQ(m->rewardBasedVideo != nullptr, c.ads != AdTier::None);

    // SetAdCall only leaves a flag in the store; the manager picks it up when it polls in the next
    // frame. That is why one frame is enough for the show.
    ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, true);
    world.runFrames(1);
    // A low-end device never polls: the request waits in the store.
    EXPECT_EQ(store->getInt("PauseAdCallDB"), c.ads == AdTier::None ? 1 : 0);
    EXPECT_EQ(shown(world, kUnits.AdUnitIntLowEnd), c.ads == AdTier::MedLow ? 1 : 0);
    EXPECT_EQ(shown(world, kUnits.AdUnitIntHighFloor), c.ads == AdTier::Normal ? 1 : 0);
}

// The sizes pair up around the limits: 1023/1024 for low-end, 1749/1750 for the ad tier, 2100/2101
// for the clip plane and 4024/4025 for high-end. Moving a limit by one megabyte makes a row fail.
// 512 and 513 expect the same result.
INSTANTIATE_TEST_SUITE_P(MemoryOnEachSideOfEveryBoundary, DeviceTiers,
                         ::testing::Values(TierCase{512, true, false, AdTier::None, 150, 0},
                                           TierCase{513, true, false, AdTier::None, 150, 0},
                                           TierCase{1023, true, false, AdTier::None, 150, 0},
                                           TierCase{1024, false, false, AdTier::MedLow, 150, 2},
                                           TierCase{1749, false, false, AdTier::MedLow, 150, 2},
                                           TierCase{1750, false, false, AdTier::Normal, 150, 2},
                                           TierCase{2100, false, false, AdTier::Normal, 150, 2},
                                           TierCase{2101, false, false, AdTier::Normal, 1000, 2},
                                           TierCase{4024, false, false, AdTier::Normal, 1000, 2},
                                           TierCase{4025, false, true, AdTier::Normal, 1000, 2}),
                         [](const auto& info) {
                             // Gives names such as "1024MB", so a failure names the memory size.
                             return std::to_string(info.param.memoryMb) + "MB";
                         });

// --- the interstitial ladder ---

struct LadderCase {
    // The load outcome of each floor, from the one tried first to the one tried last.
    AdFill high, med, low;
    const char* shownUnit;        // "high", "med", "low" or "" for none
    int newHigh, newMed, newLow;  // requests made around the show
};

class InterstitialLadder : public AdsCallerTest,
                           public ::testing::WithParamInterface<LadderCase> {};

// All three floors finish loading, one flag is raised, and a single frame has to pick the floor,
// show it and send the new requests. The start-up requests are left out of the expected numbers.
TEST_P(InterstitialLadder, ShowsTheBestLoadedFloorAndReloadsAroundIt) {
    const LadderCase& c = GetParam();
    auto& s = AdSdk::settings();
    // Each unit gets its own outcome, a load time of 2 frames and the text reported on a failure,
    // so the floors can differ within one run.
    s.units[kUnits.AdUnitIntHighFloor] = {c.high, 2, "Network error"};
    s.units[kUnits.AdUnitIntMedFloor] = {c.med, 2, "Network error"};
    s.units[kUnits.AdUnitIntLowFloor] = {c.low, 2, "Network error"};
    makeManager(world);
    world.runFrames(8);
    const std::map<std::string, std::string> unit = {{"high", kUnits.AdUnitIntHighFloor},
                                                     {"med", kUnits.AdUnitIntMedFloor},
                                                     {"low", kUnits.AdUnitIntLowFloor}};
    // Exactly one start-up request per floor is a precondition for the "- 1" further down, so the
    // test stops here if it does not hold.
    for (const auto& [name, u] : unit) ASSERT_EQ(created(world, u), 1) << name;

    // Writes the flag directly, which is what SetAdCall leaves behind for LevelFail.
    store->setInt("LvlFailedAdCallDB", 1);
    world.runFrames(1);
    EXPECT_EQ(store->getInt("LvlFailedAdCallDB"), 0);  // consumed whatever happened
    // The bool becomes 0 or 1, so this checks both that the expected floor was shown once and that
    // the other two were not shown.
    for (const auto& [name, u] : unit) EXPECT_EQ(shown(world, u), name == c.shownUnit) << name;
    EXPECT_EQ(created(world, unit.at("high")) - 1, c.newHigh);
    EXPECT_EQ(created(world, unit.at("med")) - 1, c.newMed);
    EXPECT_EQ(created(world, unit.at("low")) - 1, c.newLow);
}

constexpr AdFill F = AdFill::Fill, N = AdFill::NoFill, X = AdFill::Failure;

// Builds all 3 x 3 x 3 = 27 combinations with their expected results. Reloading follows the path
// down the ladder: the floor that is shown and every floor passed over above it are requested
// again, while the floors below are left alone. With high unfilled and med filled, the counts are
// 1, 1 and 0.
std::vector<LadderCase> everyLadder() {
    std::vector<LadderCase> out;
    for (AdFill h : {F, N, X})
        for (AdFill m : {F, N, X})
            for (AdFill l : {F, N, X}) {
                // The order of the tests is the order of the ladder, so a filled high floor wins
                // whatever the others did. This splits the 27 cases into 9 for high, 6 for med, 4
                // for low and 8 where nothing is shown and nothing is requested.
                if (h == F)
                    out.push_back({h, m, l, "high", 1, 0, 0});
                else if (m == F)
                    out.push_back({h, m, l, "med", 1, 1, 0});
                else if (l == F)
                    out.push_back({h, m, l, "low", 1, 1, 1});
                else
                    out.push_back({h, m, l, "", 0, 0, 0});
            }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFillOutcome, InterstitialLadder, ::testing::ValuesIn(everyLadder()), [](const auto& info) {
        // Builds names such as "NoFill_Fill_Failure", in the order high, med, low.
        auto n = [](AdFill f) { return f == F ? "Fill" : f == N ? "NoFill" : "Failure"; };
        return std::string(n(info.param.high)) + "_" + n(info.param.med) + "_" + n(info.param.low);
    });

struct MedLowCase {
    AdFill fill;
    // Each is 0 or 1 and counts only the shows of its own request; the second check adds them up.
    int shownFirst, shownSecond;  // two requests, loads finished between them
};

class MedLowLadder : public AdsCallerTest, public ::testing::WithParamInterface<MedLowCase> {};

TEST_P(MedLowLadder, OneUnitShownAndRefilledOnlyWhenItLoaded) {
    const MedLowCase& c = GetParam();
    // 1500 MB lies between 1024 and 1749, the range that uses the single low-end unit.
    DeviceInfo::settings().memoryMb = 1500;
    AdSdk::settings().units[kUnits.AdUnitIntLowEnd] = {c.fill, 2, "Network error"};
    makeManager(world);
    world.runFrames(8);
    ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelClear, true);
    // Eight frames serve the flag and also let the replacement finish its 2-frame load. The second
    // request would otherwise meet a unit that is still loading.
    world.runFrames(8);
    EXPECT_EQ(shown(world, kUnits.AdUnitIntLowEnd), c.shownFirst);
    ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelClear, true);
    world.runFrames(8);
    EXPECT_EQ(shown(world, kUnits.AdUnitIntLowEnd), c.shownFirst + c.shownSecond);
    // A unit that did not load is never requested again.
    EXPECT_EQ(created(world, kUnits.AdUnitIntLowEnd), 1 + c.shownFirst + c.shownSecond);
    // Even when its only unit fails, this tier does not turn to the three-floor ladder.
    EXPECT_EQ(created(world, kUnits.AdUnitIntHighFloor), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFillOutcome, MedLowLadder,
                         ::testing::Values(MedLowCase{AdFill::Fill, 1, 1},
                                           MedLowCase{AdFill::NoFill, 0, 0},
                                           MedLowCase{AdFill::Failure, 0, 0}));

// With no connection at start-up the init step builds nothing. The first request once online finds
// no floors, creates all three and is used up by doing so, although nothing has loaded that could
// be shown.
TEST_F(AdsCallerTest, OfflineAtStartTheFirstRequestOnlyFillsTheEmptyLadder) {
    // Set before the manager exists, so that the init step already finds no connection.
    DeviceInfo::settings().reachable = false;
    auto* m = makeManager(world);
    world.runFrames(8);
    EXPECT_FALSE(AdSdk::of(world).initialized());
    EXPECT_EQ(m->intHighFloor, nullptr);
    DeviceInfo::settings().reachable = true;
    store->setInt("PauseAdCallDB", 1);
    world.runFrames(1);
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 0);
    EXPECT_EQ(created(world, kUnits.AdUnitIntHighFloor), 1);
    EXPECT_EQ(created(world, kUnits.AdUnitIntMedFloor), 1);
    EXPECT_EQ(created(world, kUnits.AdUnitIntLowFloor), 1);
    // Counts every interstitial unit together, so no floor can have been shown unnoticed.
    EXPECT_EQ(AdSdk::of(world).shownCount(AdKind::Interstitial), 0);
    EXPECT_EQ(m->bannerView, nullptr);  // banners are built only by the init step
}

// Unlike a start without a connection, the ladder is already loaded here when the connection
// drops, so the waiting flag leads to a show as soon as it returns.
TEST_F(AdsCallerTest, ARequestMadeOfflineWaitsAndIsServedWhenTheConnectionReturns) {
    makeManager(world);
    world.runFrames(8);
    DeviceInfo::settings().reachable = false;
    ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, true);
    // Twenty frames of polling offline neither clear the flag nor let it expire.
    world.runFrames(20);
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 1);
    EXPECT_EQ(AdSdk::of(world).shownCount(AdKind::Interstitial), 0);
    DeviceInfo::settings().reachable = true;
    world.runFrames(1);
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 0);
    EXPECT_EQ(shown(world, kUnits.AdUnitIntHighFloor), 1);
}

// Each frame serves one flag. The pause flag goes first and the level-complete flag is left
// untouched for the next frame, so two ads never open on top of each other here.
TEST_F(AdsCallerTest, TwoPendingInterstitialFlagsAreServedOnePerFrame) {
    makeManager(world);
    world.runFrames(8);
    store->setInt("PauseAdCallDB", 1);
    store->setInt("LvlCompleteAdCallDB", 1);
    world.runFrames(1);
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 0);
    EXPECT_EQ(store->getInt("LvlCompleteAdCallDB"), 1);
    world.runFrames(1);
    EXPECT_EQ(store->getInt("LvlCompleteAdCallDB"), 0);
    // The high floor went, then the medium floor (the new high floor is still loading).
    EXPECT_EQ(shown(world, kUnits.AdUnitIntHighFloor), 1);
    EXPECT_EQ(shown(world, kUnits.AdUnitIntMedFloor), 1);
}

// --- flags across a restart ---

struct FlagCase {
    // Names both the test and its store file, so it has to be unique. "pause" and "horsePage" use
    // the same flag but must not share a file.
    const char* who;
    AdLocation location;
    const char* flag;
};

class FlagServedOnce : public AdsCallerTest, public ::testing::WithParamInterface<FlagCase> {};

// Two worlds over one store file play the part of two runs of the game. The first writes the
// request while offline; the second has to serve it once and must not find it again later.
TEST_P(FlagServedOnce, AcrossARestartTheRequestIsServedExactlyOnce) {
    const FlagCase& c = GetParam();
    const auto file =
        std::filesystem::path(::testing::TempDir()) / ("ads_flag_" + std::string(c.who) + ".store");
    // A file left by an earlier run could still hold a flag or a device classification, so the
    // test starts from an absent one.
    std::filesystem::remove(file);
    {
        // The inner block closes the first world and its store before the file is opened again, so
        // the second run reads only what reached the disk.
        auto opened = openStore(file);
        ASSERT_TRUE(opened) << opened.message;
        PlayerPrefsManager::useStore(opened.store.get());
        DeviceInfo::settings().reachable = false;  // no ads this run
        World first;
        makeManager(first);
        first.runFrames(3);
        ZOVAdCaller::SetAdCall(AdType::Interstitial, c.location, true);
        first.runFrames(5);
        EXPECT_EQ(opened.store->getInt(c.flag), 1);
        // useStore was given a raw pointer, so it is cleared before the store it points to goes
        // out of scope.
        PlayerPrefsManager::useStore(nullptr);
    }
    // The static instance outlasts the first world. Clearing it keeps the second manager from
    // being treated as a later copy, which would be removed.
    AdsCallerManager::_instance.reset();
    DeviceInfo::settings().reachable = true;
    auto reopened = openStore(file);
    ASSERT_TRUE(reopened) << reopened.message;
    PlayerPrefsManager::useStore(reopened.store.get());
    World second;
    makeManager(second);
    second.runFrames(1);
    // Served in the first frame back online: the ladder is still empty then, so the request
    // fills it and shows nothing; it is not served again.
    EXPECT_EQ(reopened.store->getInt(c.flag), 0);
    second.runFrames(30);
    EXPECT_EQ(reopened.store->getInt(c.flag), 0);
    EXPECT_EQ(AdSdk::of(second).shownCount(AdKind::Interstitial), 0);
    // The first frame's request creates one high floor and the init step, which finishes later,
    // creates another. A third would mean that the flag had been served again.
    EXPECT_EQ(created(second, kUnits.AdUnitIntHighFloor), 2);  // the request's and the init's
    // Puts the fixture's own store back before the reopened one is destroyed at the end of the
    // test.
    PlayerPrefsManager::useStore(store.get());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, FlagServedOnce,
    ::testing::Values(FlagCase{"pause", AdLocation::LevelPause, "PauseAdCallDB"},
                      FlagCase{"fail", AdLocation::LevelFail, "LvlFailedAdCallDB"},
                      FlagCase{"clear", AdLocation::LevelClear, "LvlCompleteAdCallDB"},
                      // the horse page of the showroom asks as a pause does
                      FlagCase{"horsePage", AdLocation::LevelPause, "PauseAdCallDB"}),
    [](const auto& info) { return std::string(info.param.who); });

// --- the rewarded ad ---

struct RewardCase {
    const char* name;
    AdFill fill;
    AdReward reward;
    // True only when the ad filled and the reward was earned.
    bool pays;
};

class RewardedAds : public AdsCallerTest, public ::testing::WithParamInterface<RewardCase> {};

// An independent listener counts how often the reward event is raised, beside the stored value and
// the log line. Because these are counts, a reward paid twice would show up as 2.
TEST_P(RewardedAds, PaysOnlyWhenTheRewardWasEarned) {
    const RewardCase& c = GetParam();
    AdSdk::settings().rewarded.fill = c.fill;
    AdSdk::settings().reward = c.reward;
    int raised = 0;
    GameEventListener counter;
    counter.Event = &rewardComplete;
    // Registered before the manager starts, so no raise can be missed.
    counter.RegisterSelf();
    counter.attach([&] { ++raised; });
    makeManager(world);
    world.runFrames(8);
    ZOVAdCaller::SetAdCall(AdType::Reward, AdLocation::MenuReward, true);
    world.runFrames(8);
    EXPECT_EQ(store->getInt("RewardAdCallDB"), 0);
    EXPECT_EQ(store->getInt("RewardWacthed"), c.pays ? 1 : 0);
    EXPECT_EQ(raised, c.pays ? 1 : 0);
    EXPECT_EQ(logged("HandleRewardBasedVideoRewarded event received for 10 coins"), c.pays ? 1 : 0);
    // A fresh rewarded ad is asked for whatever happened.
    int rewardedMade = 0;
    // The unit is not checked, so every rewarded ad made in this world counts.
    for (const auto& call : AdSdk::of(world).calls())
        rewardedMade += call.starts_with("rewarded ") && call.ends_with(" create");
    // One comes from start-up and one follows the request, even where the first never loaded.
    EXPECT_EQ(rewardedMade, 2);
    // The event is static and outlives this local listener, whose callback refers to a local
    // counter. Left registered, it would be called by later tests after both are gone.
    counter.UnregisterSelf();
}

// The two cases without an ad still have the reward set to Earned, so only the missing ad can
// explain why nothing is paid.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedAds,
    ::testing::Values(RewardCase{"earned", AdFill::Fill, AdReward::Earned, true},
                      RewardCase{"skipped", AdFill::Fill, AdReward::Skipped, false},
                      RewardCase{"noFill", AdFill::NoFill, AdReward::Earned, false},
                      RewardCase{"loadFailed", AdFill::Failure, AdReward::Earned, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- banners ---

struct BannerCase {
    const char* name;
    int width, height;
    int memoryMb;
    // These stand for bannerView and smartBannerLowEnd, which belong to different tiers, so at
    // most one of them is true.
    bool simpleVisible, lowEndVisible;
};

class Banners : public AdsCallerTest, public ::testing::WithParamInterface<BannerCase> {};

// The screen must be at least 1280 wide and 720 high for a banner to appear after its load. The
// test checks what is visible then, raises the hide event, and expects both the SDK and the
// manager's own flags to agree that nothing is showing.
TEST_P(Banners, ShownOnLoadOnlyWhereTheScreenAllowsAndHiddenByTheEvent) {
    const BannerCase& c = GetParam();
    DeviceInfo::settings().screenWidth = c.width;
    DeviceInfo::settings().screenHeight = c.height;
    DeviceInfo::settings().memoryMb = c.memoryMb;
    // The only test that switches smart banners on.
    auto* m = makeManager(world, true);
    world.runFrames(8);
    // The null test comes first because the other tier never builds this banner; a missing one
    // counts as not visible.
    EXPECT_EQ(m->bannerView && m->bannerView->visible(), c.simpleVisible);
    EXPECT_EQ(m->smartBannerLowEnd && m->smartBannerLowEnd->visible(), c.lowEndVisible);
    // The rectangle hides itself after its load; the smart banner waits for a show.
    EXPECT_FALSE(m->mRECBannerView && m->mRECBannerView->visible());
    EXPECT_FALSE(m->smartBannerView && m->smartBannerView->visible());
    // No frame is run after this, so the listener has to hide everything during the call itself.
    hideBanners.Raise();
    EXPECT_TRUE(AdSdk::of(world).visibleBanners().empty());
    EXPECT_FALSE(m->IsBannerActive || m->isSmartBannerActive || m->isMRECActive);
}

// The refused screens miss the limit by a single pixel, in width or in height. 4096 MB gives the
// Normal tier and 1500 MB the MedLow one.
INSTANTIATE_TEST_SUITE_P(Screens, Banners,
                         ::testing::Values(BannerCase{"wide", 1280, 720, 4096, true, false},
                                           BannerCase{"narrow", 1279, 720, 4096, false, false},
                                           BannerCase{"short", 1280, 719, 4096, false, false},
                                           BannerCase{"medLowWide", 1280, 720, 1500, false, true},
                                           BannerCase{"medLowNarrow", 1279, 720, 1500, false,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsCallerTest, RectangleShowAndHideInOneFrameEndHidden) {
    auto* m = makeManager(world);
    world.runFrames(8);
    store->setInt("MRECAdCallDBShow", 1);
    world.runFrames(1);
    // Proves that the rectangle is loaded and can be shown, so its absence later is due to the
    // hide flag.
    EXPECT_TRUE(m->mRECBannerView->visible());
    // With both flags up in one frame the hide has to be handled after the show; the other order
    // would leave the rectangle on screen.
    store->setInt("MRECAdCallDBShow", 1);
    store->setInt("MRECAdCallDBHide", 1);
    world.runFrames(1);
    EXPECT_FALSE(m->mRECBannerView->visible());
    EXPECT_FALSE(m->isMRECActive);
}

TEST_F(AdsCallerTest, ServicesFlagStopsAllAdWork) {
    // Written before the manager starts, so the init step sees it as well as the polling.
    store->setInt("PServicesDB", 1);
    auto* m = makeManager(world);
    world.runFrames(8);
    store->setInt("PauseAdCallDB", 1);
    world.runFrames(2);
    // The request is neither served nor dropped; it stays in the store.
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 1);
    EXPECT_EQ(m->bannerView, nullptr);  // the SDK came up, but the gate refused every banner
}

TEST_F(AdsCallerTest, TheFirstManagerSurvivesAndLaterCopiesGo) {
    auto* first = makeManager(world);
    auto* second = makeManager(world);
    // A frame is run before the managers are counted, so that the removal of the copy has taken
    // effect. The second pointer is not used after this, since its object may be gone.
    world.runFrames(1);
    EXPECT_EQ(AdsCallerManager::Instance(world), first);
    EXPECT_TRUE(first->object().survivesSceneLoad());
    EXPECT_EQ(world.findObjectsOfType<AdsCallerManager>().size(), 1u);
    (void)second;
}

TEST_F(AdsCallerTest, TheRequestCarriesTheGamesTargeting) {
    EXPECT_EQ(AdsCallerManager::CreateAdRequest().describe(),
              "{test devices: SIMULATOR, 0123456789ABCDEF0123456789ABCDEF; keywords: game; "
              "gender: Male; birthday: 1985-01-01; child-directed: false; extras: "
              "color_bg=9B30FF}");
}

TEST_F(AdsCallerTest, StoreAppCheckWritesWhetherItIsThere) {
    // The stored value is the reverse of the presence: 0 when the app is installed and 1 when it
    // is missing. The first pass starts without the key, so -1 would show that nothing was
    // written; in the second pass a leftover 0 would show the same.
    for (bool present : {true, false}) {
        DeviceInfo::settings().installedApps =
            present ? std::vector<std::string>{"com.android.vending"} : std::vector<std::string>{};
        // A new world for each pass makes the component start again and repeat its check.
        World w;
        SceneObject* o = w.createObject("Checker");
        o->addComponent<PlayservicesChecker>();
        w.runFrames(1);
        EXPECT_EQ(store->getInt("Pservices", -1), present ? 0 : 1) << present;
    }
}

}  // namespace
}  // namespace tr::game
