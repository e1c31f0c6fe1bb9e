// The review stand-in: outcomes after their frames, queued outcomes before the settings, and
// the settings as content writes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/sdk/review_service.h"

namespace tr {
namespace {

// The service takes an outcome, an error code with a number of frames, for each request or launch,
// and the operation it returns becomes done once the world has stepped that many frames. Queued
// outcomes are used up first, then the settings apply. A request that succeeds carries a ticket,
// which the launch needs. The later tests cover how those settings are named, read from JSON and
// given to a new World.
TEST(ReviewService, OperationsCompleteAfterTheirFramesWithTheirOutcome) {
    World world;
    auto& service = ReviewService::of(world);
    // The request outcome comes first, then the launch outcome. Requests succeed after two frames;
    // launches fail at once.
    service.settings = {{ReviewErrorCode::NoError, 2}, {ReviewErrorCode::InvalidRequest, 0}};
    // Used by one request only, so the second request below falls back to the settings.
    service.queueRequestOutcome({ReviewErrorCode::StoreAppMissing, 1});
    auto client = service.createClient();

    auto failed = client->requestReviewFlow();  // the queued outcome first
    auto ok = client->requestReviewFlow();      // then the settings
    EXPECT_FALSE(failed->isDone());
    // One step ends the queued outcome of one frame. The other request needs two, so it is still
    // waiting.
    world.step();
    EXPECT_TRUE(failed->isDone());
    EXPECT_EQ(failed->error(), ReviewErrorCode::StoreAppMissing);
    EXPECT_EQ(failed->ticket(), nullptr);
    EXPECT_FALSE(ok->isDone());
    EXPECT_EQ(ok->ticket(), nullptr) << "no ticket before done";
    world.step();
    ASSERT_TRUE(ok->isDone());
    ASSERT_NE(ok->ticket(), nullptr);

    auto launch = client->launchReviewFlow(*ok->ticket());
    EXPECT_TRUE(launch->isDone()) << "0 frames: done when returned";
    EXPECT_EQ(launch->error(), ReviewErrorCode::InvalidRequest);
    // The launch was refused, so no card counts as shown even though the operation is done.
    EXPECT_EQ(service.cardsShown(), 0);
    ASSERT_EQ(service.calls().size(), 3u);
    // Calls are recorded in order, so after two requests index 2 is the launch, with the id of the
    // ticket it was given.
    EXPECT_EQ(service.calls()[2].ticket, ok->ticket()->id);
}

TEST(ReviewService, ErrorNamesRoundTrip) {
    for (auto code : {ReviewErrorCode::NoError, ReviewErrorCode::StoreAppMissing,
                      ReviewErrorCode::NetworkUnavailable, ReviewErrorCode::InvalidRequest,
                      ReviewErrorCode::QuotaExceeded, ReviewErrorCode::InternalError})
        EXPECT_EQ(reviewErrorFromName(reviewErrorName(code)), code);
    // Names must match in case too: "noerror" is not NoError.
    EXPECT_EQ(reviewErrorFromName("noerror"), std::nullopt);
}

TEST(ReviewService, SettingsFromContent) {
    ReviewServiceSettings s;
    std::string error;
    // Each block leaves out one field, to show that a missing field takes its default: two frames
    // for the request, NoError for the launch.
    ASSERT_TRUE(readReviewServiceSettings(
        nlohmann::json::parse(R"({"request": {"error": "NetworkUnavailable"},
                                  "launch": {"frames": 0}})"),
        s, error))
        << error;
    EXPECT_EQ(s.request, (ReviewOutcome{ReviewErrorCode::NetworkUnavailable, 2}));
    EXPECT_EQ(s.launch, (ReviewOutcome{ReviewErrorCode::NoError, 0}));
    ReviewServiceSettings back;
    ASSERT_TRUE(readReviewServiceSettings(writeReviewServiceSettings(s), back, error));
    EXPECT_EQ(back, s);

    struct Bad {
        const char* doc;
        const char* message;
    };
    // Here the whole message is compared. A fraction such as 1.5 is refused, not rounded, and a
    // misspelt key is an error that lists the keys that would do.
    const std::vector<Bad> bad = {
        {R"([])", "review service settings: expected an object, got []"},
        {R"({"launch": {"error": "Nope"}})",
         "/launch/error: expected one of NoError, StoreAppMissing, NetworkUnavailable, "
         "InvalidRequest, QuotaExceeded, InternalError, got \"Nope\""},
        {R"({"request": {"frames": -1}})",
         "/request/frames: expected a whole number of frames in [0, 100000], got -1"},
        {R"({"request": {"frames": 1.5}})",
         "/request/frames: expected a whole number of frames in [0, 100000], got 1.5"},
        {R"({"request": {"delay": 1}})",
         "/request: unknown key \"delay\" (expected \"error\" or \"frames\")"},
        {R"({"requests": {}})",
         "review service settings: unknown key \"requests\" (expected \"request\" or "
         "\"launch\")"},
    };
    for (const Bad& b : bad) {
        // Starts as a copy of s, which differs from the defaults, so a reader that reset its
        // target before failing would be caught.
        ReviewServiceSettings kept = s;
        EXPECT_FALSE(readReviewServiceSettings(nlohmann::json::parse(b.doc), kept, error)) << b.doc;
        EXPECT_EQ(error, b.message);
        EXPECT_EQ(kept, s) << "unchanged after an error";
    }
}

TEST(ReviewService, ANewWorldStartsFromTheStartupSettings) {
    // These settings are shared by later worlds, so they are saved here and put back at the end.
    const auto saved = ReviewService::startupSettings();
    // Must be changed before the World below exists, as the service takes them as its starting
    // point.
    ReviewService::startupSettings().launch = {ReviewErrorCode::QuotaExceeded, 5};
    World world;
    EXPECT_EQ(ReviewService::of(world).settings.launch,
              (ReviewOutcome{ReviewErrorCode::QuotaExceeded, 5}));
    ReviewService::startupSettings() = saved;
}

}  // namespace
}  // namespace tr
