// The ad-call channel: which flag each request raises, the keys beside the flags, and flags
// that stay raised (once) until the orchestration serves them, across a restart too.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/store/store_test_support.h"
#include "services_fixture.h"

namespace tr::game {
namespace {

using Keys = std::set<std::string>;

// Integer keys holding 1, leaving out the "AdCall_" records.
Keys raisedFlags(const KeyValueStore& s) {
    // The type test skips "AdLocation", which is a string. The prefix test is needed because a
    // record also holds 1 after a request with true; flags such as "RewardAdCallDB" do not start
    // with that prefix and stay in.
    Keys out;
    s.forEach([&](std::string_view key, const StoreEntry& v) {
        auto* i = std::get_if<int32_t>(&v);
        if (i && *i == 1 && !key.starts_with("AdCall_")) out.emplace(key);
    });
    return out;
}

// No enumerator is expected to match this value, so its name is stored as the plain number "42".
constexpr auto kOutside = static_cast<AdLocation>(42);

using ZOVAdCallerTest = ServicesTest;

// Runs 13 locations by 4 types by both switch values. For example, an interstitial at LevelPause
// with false still raises "PauseAdCallDB" and stores "LevelPause", while its record becomes 0.
TEST_F(ZOVAdCallerTest, SetAdCallRaisesTheFlagOfTypeAndLocation) {
    struct Row {
        AdLocation location;
        const char* interstitial;  // flag of an interstitial request; "" for none
        const char* storedAs;      // "AdLocation" afterwards
    };
    const std::vector<Row> rows = {
        {AdLocation::MainMenu, "LoadAdCallDB", "MainMenu"},
        {AdLocation::LevelPause, "PauseAdCallDB", "LevelPause"},
        {AdLocation::LevelFail, "LvlFailedAdCallDB", "LevelFail"},
        {AdLocation::LevelClear, "LvlCompleteAdCallDB", "LevelClear"},
        {AdLocation::MenuReward, "", "MenuReward"},
        {AdLocation::MenuVehUnlockReward, "", "MenuVehUnlockReward"},
        {AdLocation::LevelClearReward, "", "LevelClearReward"},
        {AdLocation::LevelSkipReward, "", "LevelSkipReward"},
        {AdLocation::RewindReward, "", "RewindReward"},
        {AdLocation::CloseAd, "", "CloseAd"},
        {AdLocation::MenuTestDrive, "", "MenuTestDrive"},
        {AdLocation::MREC, "", "MREC"},
        {kOutside, "", "42"},
    };
    struct TypeCase {
        AdType type;
        const char* record;  // the "AdCall_{0}" key
    };
    // The last type is outside the named ones: it raises no flag, yet its record is still written,
    // with the number in the key.
    const std::vector<TypeCase> types = {{AdType::Interstitial, "AdCall_Interstitial"},
                                         {AdType::Reward, "AdCall_Reward"},
                                         {AdType::MREC, "AdCall_MREC"},
                                         {static_cast<AdType>(7), "AdCall_7"}};
    for (const Row& row : rows)
        for (const TypeCase& t : types)
            for (bool on : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << row.storedAs << " / " << t.record << (on ? " on" : " off"));
                // Flags stay at 1 until something clears them, so each combination needs an empty
                // store to keep earlier ones out of the compared set.
                freshStore();
                // A known starting value makes it visible that CloseAd leaves the static alone
                // while the other locations overwrite it.
                ZOVAdCaller::lastAdLocation = AdLocation::LevelFail;

                ZOVAdCaller::SetAdCall(t.type, row.location, on);

                Keys expected;
                // The switch value plays no part for interstitials and rewards: false raises the
                // same flag as true. It picks between two flags for MREC alone.
                if (t.type == AdType::Interstitial && *row.interstitial)
                    expected = {row.interstitial};
                if (t.type == AdType::Reward) expected = {"RewardAdCallDB"};
                if (t.type == AdType::MREC)
                    expected = {on ? "MRECAdCallDBShow" : "MRECAdCallDBHide"};
                // Comparing the whole set catches a surplus flag as well as a missing one.
                EXPECT_EQ(raisedFlags(*store), expected);
                EXPECT_EQ(store->getString("AdLocation", "<absent>"), row.storedAs);
                // The default of -1 tells a record that was never written from one written as 0.
                EXPECT_EQ(store->getInt(t.record, -1), on ? 1 : 0);
                // CloseAd is stored under "AdLocation" like the rest, so after it the stored name
                // and the static differ.
                EXPECT_EQ(ZOVAdCaller::lastAdLocation, row.location == AdLocation::CloseAd
                                                           ? AdLocation::LevelFail
                                                           : row.location);
            }
}

TEST_F(ZOVAdCallerTest, BannerRequestsRaiseTheirShowOrHideFlag) {
    struct Row {
        void (*call)(bool);
        bool on;
        const char* flag;
    };
    const std::vector<Row> rows = {
        {ZOVAdCaller::showHideSimpleBanner, true, "BannerAdCallDBShow"},
        {ZOVAdCaller::showHideSimpleBanner, false, "BannerAdCallDBHide"},
        {ZOVAdCaller::showHideRectBanner, true, "MRECAdCallDBShow"},
        {ZOVAdCaller::showHideRectBanner, false, "MRECAdCallDBHide"},
        {ZOVAdCaller::showHideSmarttBanner, true, "SmartBannerAdCallDBShow"},
        {ZOVAdCaller::showHideSmarttBanner, false, "SmartBannerAdCallDBHide"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flag);
        freshStore();
        row.call(row.on);
        EXPECT_EQ(raisedFlags(*store), Keys{row.flag});
        // The size check covers what raisedFlags leaves out: neither "AdLocation" nor an "AdCall_"
        // record may appear here.
        EXPECT_EQ(store->size(), 1u) << "a banner request writes its flag only";
    }
}

TEST_F(ZOVAdCallerTest, AFlagIsRaisedNotCounted) {
    ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, true);
    // The second request leaves the flag at 1 but overwrites the record with 0, which is why
    // GetAdCall is false below although an interstitial is still pending.
    ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, false);
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 1) << "two pauses before a poll: one interstitial";
    EXPECT_FALSE(ZOVAdCaller::GetAdCall(AdType::Interstitial));

    store->setInt("PauseAdCallDB", 0);  // the orchestration serves it
    ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, true);
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 1);

    for (int i = 0; i < 3; ++i) ZOVAdCaller::showHideRectBanner(true);
    EXPECT_EQ(store->getInt("MRECAdCallDBShow"), 1);
}

TEST_F(ZOVAdCallerTest, CallRecordsReadTrueOnlyForExactlyOne) {
    EXPECT_FALSE(ZOVAdCaller::GetAdCall(AdType::Reward)) << "never requested";
    EXPECT_FALSE(ZOVAdCaller::GetAdCompleteCall(AdType::Reward)) << "never completed";

    ZOVAdCaller::SetAdCall(AdType::Reward, AdLocation::MenuReward, true);
    ZOVAdCaller::SetAdCompleteCall(AdType::Reward, true);
    EXPECT_TRUE(ZOVAdCaller::GetAdCall(AdType::Reward));
    EXPECT_TRUE(ZOVAdCaller::GetAdCompleteCall(AdType::Reward));
    EXPECT_EQ(store->getInt("AdCompleteCall_Reward", -1), 1);
    EXPECT_FALSE(ZOVAdCaller::GetAdCall(AdType::MREC)) << "records are per type";

    ZOVAdCaller::SetAdCompleteCall(AdType::Reward, false);
    EXPECT_EQ(store->getInt("AdCompleteCall_Reward", -1), 0);
    EXPECT_FALSE(ZOVAdCaller::GetAdCompleteCall(AdType::Reward));

    // Neither a different integer nor the text "1" counts as a call: the getters want the integer
    // 1 and answer false for the rest without failing.
    store->setInt("AdCall_MREC", 2);
    store->setString("AdCompleteCall_MREC", "1");
    EXPECT_FALSE(ZOVAdCaller::GetAdCall(AdType::MREC));
    EXPECT_FALSE(ZOVAdCaller::GetAdCompleteCall(AdType::MREC));
}

TEST_F(ZOVAdCallerTest, PendingRequestsSurviveARestart) {
    // Declared before the stores so that it is destroyed after them, when the file is no longer
    // open.
    tr::testing::TempDir dir;
    const auto file = dir / "progress.db";
    {
        auto opened = openStore(file);
        ASSERT_TRUE(opened) << opened.message;
        PlayerPrefsManager::useStore(opened.store.get());
        ZOVAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelFail, true);
        ZOVAdCaller::showHideRectBanner(true);
        // Taken after the flag is already 1, so the repeated request below must leave the count
        // unchanged.
        const auto commits = opened.store->commitCount();
        ZOVAdCaller::showHideRectBanner(true);
        EXPECT_EQ(opened.store->commitCount(), commits) << "raising a raised flag writes nothing";
        // The preferences hold a plain pointer to a store that this block owns, so it is detached
        // before the block ends and destroys the store. Closing it here also makes the second open
        // read from the file and not from live memory.
        PlayerPrefsManager::useStore(nullptr);
    }
    auto reopened = openStore(file);
    ASSERT_TRUE(reopened) << reopened.message;
    // Read straight from the reopened store, which is never attached to the preferences, so the
    // values can come from nowhere but the file.
    EXPECT_EQ(raisedFlags(*reopened.store), (Keys{"LvlFailedAdCallDB", "MRECAdCallDBShow"}));
    EXPECT_EQ(reopened.store->getString("AdLocation"), "LevelFail");
    EXPECT_EQ(reopened.store->getInt("AdCall_Interstitial"), 1);
}

}  // namespace
}  // namespace tr::game
