// The analytics stand-in's queue: the line format, a file that cannot be written, the memory
// copy and its limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store_test_support.h"

namespace tr {
namespace {

using Kind = AnalyticsEvent::Kind;

// An event given to the SDK is turned into one JSON line for the queue file, when there is one,
// and is also kept in memory for events() to return. The tests compare the file byte for byte and
// check that trouble with it does not lose events or flood the log. Each test gets its own SDK and
// temporary folder, but the log is shared, so SetUp clears it for the tests that count its lines.
class AnalyticsSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        tr::log().clear();
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    AnalyticsSdk sdk;
    tr::testing::TempDir dir;
};

TEST_F(AnalyticsSdkTest, QueueLines) {
    struct Row {
        // Written as kind, status, event. Design rows pass an empty status, and queueLine leaves
        // that field out of their line.
        AnalyticsEvent event;
        std::string line;
    };
    // The last two rows cover text that could break the format. A line break inside an event is
    // written as a backslash and n, so one event stays on one line. The byte ff is not valid UTF-8
    // and becomes the replacement character, bytes ef bf bd.
    const std::vector<Row> rows = {
        {{Kind::Progression, ProgressionStatus::Start, "Mode4-L_2_S"},
         R"({"kind":"progression","status":"start","event":"Mode4-L_2_S"})"},
        {{Kind::Progression, ProgressionStatus::Complete, "Mode1-L_0_C"},
         R"({"kind":"progression","status":"complete","event":"Mode1-L_0_C"})"},
        {{Kind::Progression, ProgressionStatus::Fail, "Mode5-L_3_F"},
         R"({"kind":"progression","status":"fail","event":"Mode5-L_3_F"})"},
        {{Kind::Design, {}, "say \"hi\"\n"}, R"({"kind":"design","event":"say \"hi\"\n"})"},
        {{Kind::Design, {}, "bad\xff"}, "{\"kind\":\"design\",\"event\":\"bad\xef\xbf\xbd\"}"},
    };
    for (const Row& row : rows) EXPECT_EQ(AnalyticsSdk::queueLine(row.event), row.line);
}

TEST_F(AnalyticsSdkTest, EventsAppendToTheQueueFileAndStayInMemory) {
    const auto file = dir / "queue.jsonl";
    // A line left by an earlier run. It must still come first in the file afterwards, which shows
    // that the queue is appended to and not started afresh.
    tr::testing::writeBytes(file, "{\"kind\":\"design\",\"event\":\"earlier run\"}\n");
    sdk.setQueueFile(file);
    sdk.initialise();
    EXPECT_TRUE(sdk.progressionEvent(ProgressionStatus::Fail, "Mode2-L_1_F").ok());
    EXPECT_TRUE(sdk.designEvent("Mode2-L_1_F").ok());
    // The file is read while the SDK is still alive, so each event must have reached it by the
    // time its call returned.
    EXPECT_EQ(tr::testing::readBytes(file),
              "{\"kind\":\"design\",\"event\":\"earlier run\"}\n"
              "{\"kind\":\"progression\",\"status\":\"fail\",\"event\":\"Mode2-L_1_F\"}\n"
              "{\"kind\":\"design\",\"event\":\"Mode2-L_1_F\"}\n");
    // Two and not three: the line already in the file is not loaded into memory.
    EXPECT_EQ(sdk.events().size(), 2u);
    EXPECT_EQ(tr::log().count("analytics: initialised; events queue to " + file.string()), 1);
}

TEST_F(AnalyticsSdkTest, AnUnwritableQueueIsOneLineAndEventsAreKept) {
    // The folder is never created here, and the SDK does not create it either, so each write
    // fails.
    const auto file = dir / "missing-folder" / "queue.jsonl";
    sdk.setQueueFile(file);
    // The calls still succeed, because the event is kept in memory. Three failed writes give one
    // log line.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sdk.designEvent("tap").ok());
    EXPECT_EQ(tr::log().count("analytics: cannot write the event queue " + file.string()), 1);
    EXPECT_EQ(sdk.events().size(), 3u);
    EXPECT_FALSE(tr::testing::fileExists(file));
}

TEST_F(AnalyticsSdkTest, DefaultQueueSitsBesideAStoreOnDisk) {
    auto memory = KeyValueStore::openInMemory();
    sdk.placeDefaultQueueBeside(*memory);
    EXPECT_TRUE(sdk.queueFile().empty()) << "a store in memory: events in memory too";

    KeyValueStoreOptions options;
    options.path = dir / "save" / "progress.db";
    auto opened = KeyValueStore::open(options);
    ASSERT_TRUE(opened) << opened.message;
    sdk.placeDefaultQueueBeside(*opened.store);
    EXPECT_EQ(sdk.queueFile(), dir / "save" / "analytics-queue.jsonl");
    // A default place does not count as a choice, which leaves a later setQueueFile free to
    // replace it.
    EXPECT_FALSE(sdk.queueFileChosen());

    // An empty path is a choice of its own: it takes away the default file set just above.
    sdk.setQueueFile({});
    EXPECT_TRUE(sdk.queueFile().empty()) << "chosen: memory only, whatever the default";
}

TEST_F(AnalyticsSdkTest, FailedCallsAreNotKeptAndTheMemoryCopyIsBounded) {
    // While this is set, calls return the text as their error and the event is dropped, not kept
    // for later.
    sdk.setFailure("offline");
    EXPECT_EQ(sdk.designEvent("a").error, "offline");
    EXPECT_EQ(sdk.progressionEvent(ProgressionStatus::Start, "b").error, "offline");
    EXPECT_TRUE(sdk.events().empty());
    sdk.setFailure(std::nullopt);

    // With room for two, the third event pushes out the oldest: "1" goes and "2" becomes the
    // front.
    sdk.keepLimit = 2;
    for (const char* name : {"1", "2", "3"}) sdk.designEvent(name);
    ASSERT_EQ(sdk.events().size(), 2u);
    EXPECT_EQ(sdk.events().front().event, "2");
}

}  // namespace
}  // namespace tr
