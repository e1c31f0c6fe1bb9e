// Level events and design events through the analytics wrapper, the consent value, InitGA and
// where the event queue lives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/store_test_support.h"
#include "services/init_ga.h"
#include "services_fixture.h"

namespace tr::game {
namespace {

using Kind = AnalyticsEvent::Kind;
using Events = std::vector<AnalyticsEvent>;

using CustomAnalyticsTest = ServicesTest;

TEST_F(CustomAnalyticsTest, LevelEventsSendProgressionAndDesignEventsWithTheSameText) {
    struct Row {
        // A plain function pointer lets one loop drive all three level calls.
        void (*call)(int32_t, int32_t);
        int32_t mode, level;
        ProgressionStatus status;
        std::string text;
    };
    // The text is built as mode, level and a letter for the status. A negative mode keeps its
    // sign, so -1 and 12 give "Mode-1-L_12_S".
    const std::vector<Row> rows = {
        {CustomAnalytics::LevelStart, 4, 2, ProgressionStatus::Start, "Mode4-L_2_S"},
        {CustomAnalytics::LevelComplete, 4, 2, ProgressionStatus::Complete, "Mode4-L_2_C"},
        {CustomAnalytics::LevelFail, 0, 0, ProgressionStatus::Fail, "Mode0-L_0_F"},
        {CustomAnalytics::LevelStart, -1, 12, ProgressionStatus::Start, "Mode-1-L_12_S"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Events and log are both emptied for every row, so the exact list and the count of 1
        // belong to this call alone.
        analyticsSdk().reset();
        tr::log().clear();
        row.call(row.mode, row.level);
        // The order counts: progression first, then design. The design event carries Start
        // whatever the status of the row is.
        EXPECT_EQ(analyticsSdk().events(),
                  (Events{{Kind::Progression, row.status, row.text},
                          {Kind::Design, ProgressionStatus::Start, row.text}}));
        EXPECT_EQ(logged("Analytics: " + row.text), 1);
    }
    EXPECT_FALSE(CustomAnalytics::isInitiated) << "sent without the start-up having run";
}

TEST_F(CustomAnalyticsTest, EventMessageReplacesEveryBlankByAnUnderscore) {
    struct Row {
        std::string name, sent;
    };
    // Blanks are replaced one by one, so two in a row give two underscores, and leading or
    // trailing ones are kept as underscores. A tab is not a blank here, and an empty name is still
    // sent as an event.
    const std::vector<Row> rows = {
        {"Bought new horse", "Bought_new_horse"},
        {" two  blanks ", "_two__blanks_"},
        {"tab\tstays", "tab\tstays"},
        {"", ""},
    };
    for (const Row& row : rows) {
        analyticsSdk().reset();
        CustomAnalytics::eventMessage(row.name);
        EXPECT_EQ(analyticsSdk().events(), (Events{{Kind::Design, {}, row.sent}})) << row.name;
        EXPECT_EQ(logged("Analytics: " + row.sent), 1) << row.name;
    }
}

TEST_F(CustomAnalyticsTest, AFailingSdkIsLoggedAndGoesNoFurther) {
    analyticsSdk().setFailure("event queue is full");
    // Every send fails from here on. The wrapper logs the error in place of its usual line and the
    // caller sees nothing of it.
    CustomAnalytics::eventMessage("Shop opened");
    EXPECT_EQ(logged("Analytics: Error in Analytics: event queue is full"), 1);
    EXPECT_EQ(logged("Analytics: Shop_opened"), 0);

    tr::log().clear();
    CustomAnalytics::LevelComplete(2, 5);
    EXPECT_TRUE(analyticsSdk().events().empty());
    EXPECT_EQ(tr::log().count("progression event 'Mode2-L_5_C' failed: event queue is full"), 1)
        << "the progression failure is the SDK's own line";
    // LevelComplete tries two events but the wrapper logs one error, for the design event.
    EXPECT_EQ(logged("Analytics: Error in Analytics: event queue is full"), 1);

    // A failure leaves no lasting state; the next event goes through as usual.
    analyticsSdk().setFailure(std::nullopt);
    CustomAnalytics::eventMessage("Shop opened");
    EXPECT_EQ(logged("Analytics: Shop_opened"), 1);
}

// The steps have to run in this order. Once a value of 2 or more has been read it is kept, so the
// checks that the store is read again must come before it.
TEST_F(CustomAnalyticsTest, ConsentValueIsReadAgainUntilItIsTwoOrMore) {
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 0) << "absent reads as 0";

    store->setInt("ConsentValue", 1);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 1);
    store->setInt("ConsentValue", 0);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 0) << "1 or less: the store is read again";

    store->setInt("ConsentValue", 2);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 2);
    // Lowering the stored value proves that the 2 now comes from memory.
    store->setInt("ConsentValue", 0);
    EXPECT_EQ(CustomAnalytics::getConsentValue(), 2) << "2 or more is kept";
}

TEST_F(CustomAnalyticsTest, InitGAInitialisesTheSdkBeforeItsFirstFrame) {
    SceneObject* o = world.createObject("Analytics");
    // Added by its class name, so the test also needs that name to be known to the component
    // lookup. Adding it does not start the SDK; the first step does.
    ASSERT_NE(o->addComponent("InitGA"), nullptr);
    EXPECT_FALSE(CustomAnalytics::isInitiated);
    world.step();
    EXPECT_TRUE(CustomAnalytics::isInitiated);
    EXPECT_TRUE(analyticsSdk().initialised());
    EXPECT_EQ(logged("analytics: initialised; events are kept in memory"), 1);
}

TEST_F(CustomAnalyticsTest, EventsQueueBesideTheStoreFile) {
    tr::testing::TempDir dir;
    auto opened = openStore(dir / "progress.db");
    ASSERT_TRUE(opened) << opened.message;
    PlayerPrefsManager::useStore(opened.store.get());

    // The queue file is not set by hand: it ends up in the folder of the store in use.
    CustomAnalytics::LevelStart(4, 2);
    EXPECT_EQ(analyticsSdk().queueFile(), dir / "analytics-queue.jsonl");
    // One JSON object per line, in the order sent; only the progression event has a status.
    EXPECT_EQ(tr::testing::readBytes(dir / "analytics-queue.jsonl"),
              "{\"kind\":\"progression\",\"status\":\"start\",\"event\":\"Mode4-L_2_S\"}\n"
              "{\"kind\":\"design\",\"event\":\"Mode4-L_2_S\"}\n");

    tr::testing::TempDir other;
    analyticsSdk().setQueueFile(other / "chosen.jsonl");
    CustomAnalytics::eventMessage("chosen");
    EXPECT_TRUE(tr::testing::fileExists(other / "chosen.jsonl")) << "a chosen file wins";

    // The fixture's store is put back before the one opened here is destroyed.
    PlayerPrefsManager::useStore(store.get());
}

}  // namespace
}  // namespace tr::game
