// The delivery runs' ad manager: a loaded interstitial, else a new load and the video network.

#include <gtest/gtest.h>

#include "platform/content/settings.h"
#include "services_fixture.h"

namespace tr::game {
namespace {

const Settings kShipped;  // the identifiers the game ships with

class AdsManagerTest : public ServicesTest {
  protected:
    // Creates the manager on an object without a parent; the HUD test below builds its own because
    // it needs one.
    AdsManager* makeManager(World& w) {
        return w.createObject("AdsManager")->addComponent<AdsManager>();
    }
};

// One row: what the two networks answer, then which ad ShowADS must show. Both expectations are
// false when neither network has an ad.
struct FallBackCase {
    const char* name;
    AdFill interstitial;
    bool videoFills;
    bool interstitialShown, videoShown;
};

class FallBack : public AdsManagerTest, public ::testing::WithParamInterface<FallBackCase> {};

TEST_P(FallBack, VideoOnlyWhenNoInterstitialIsLoaded) {
    const FallBackCase& c = GetParam();
    // The SDK settings are static, so they are set before the manager exists and put back by the
    // fixture after each case.
    AdSdk::settings().interstitial = {c.interstitial, 2, "Network error"};
    VideoAdSdk::settings().fills = c.videoFills;
    VideoAdSdk::settings().readyFrames = 3;
    auto* m = makeManager(world);
    // Ten frames outlast the three of readyFrames, so a video that fills is ready before ShowADS.
    world.runFrames(10);
    // Kept only to compare addresses; ShowADS may replace the object, so it must not be
    // dereferenced afterwards.
    auto* before = m->interstitial.get();
    m->ShowADS();
    EXPECT_EQ(AdSdk::of(world).shownCount(AdKind::Interstitial), c.interstitialShown ? 1 : 0);
    EXPECT_EQ(VideoAdSdk::of(world).shownCount(), c.videoShown ? 1 : 0);
    // Without a loaded interstitial a new one is asked for.
    EXPECT_EQ(m->interstitial.get() != before, !c.interstitialShown);
    // Holds in every row, even when the interstitial is shown and the video isn't needed.
    EXPECT_EQ(VideoAdSdk::of(world).gameId(), kShipped.VideoAdGameId);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FallBack,
    ::testing::Values(FallBackCase{"loaded", AdFill::Fill, true, true, false},
                      FallBackCase{"noFillVideoReady", AdFill::NoFill, true, false, true},
                      FallBackCase{"failedVideoReady", AdFill::Failure, true, false, true},
                      FallBackCase{"noFillNoVideo", AdFill::NoFill, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, RightAfterAShowTheNextCallFallsBackToTheVideo) {
    auto* m = makeManager(world);
    world.runFrames(40);
    m->ShowADS();
    // No frame runs between the calls, so the replacement interstitial is still loading and the
    // video steps in.
    m->ShowADS();
    EXPECT_EQ(AdSdk::of(world).shownCount(AdKind::Interstitial), 1);
    EXPECT_EQ(VideoAdSdk::of(world).shownCount(), 1);
    EXPECT_EQ(m->interstitial->state(), AdObject::State::Loading);
}

TEST_F(AdsManagerTest, EveryNewManagerTakesOver) {
    auto* first = makeManager(world);
    auto* second = makeManager(world);
    // The latest manager replaces the earlier one as the instance, yet both objects persist across
    // scene loads.
    EXPECT_EQ(AdsManager::instance.get(), second);
    EXPECT_TRUE(first->object().survivesSceneLoad());
    EXPECT_TRUE(second->object().survivesSceneLoad());
}

TEST_F(AdsManagerTest, AManagerInsideAHudStaysWithItsScene) {
    SceneObject* hud = world.createObject("Hud");
    auto* m = world.createObject("AdsManager", hud)->addComponent<AdsManager>();
    EXPECT_EQ(AdsManager::instance.get(), m);
    // Checked on the parent: a nested manager must not carry the whole HUD into the next scene.
    EXPECT_FALSE(hud->survivesSceneLoad());
}

}  // namespace
}  // namespace tr::game
