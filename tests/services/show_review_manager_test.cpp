// The review prompt: request then launch, a failed request or launch, and two presses that
// overlap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/show_review_manager.h"
#include "services_fixture.h"

namespace tr::game {
namespace {

using Call = ReviewService::Call;
using Kind = Call::Kind;

// The review service is looked up through the world that the base fixture builds per test, so
// client ids and tickets count from 1 in every test and no call is carried over.
class ShowReviewManagerTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // By default a request succeeds after 2 frames and a launch after 3, so one press is
        // finished at frame 5. A queued outcome replaces the default for a single call.
        service.settings = {{ReviewErrorCode::NoError, 2}, {ReviewErrorCode::NoError, 3}};
        manager = world.createObject("RateButton")->addComponent<ShowReviewManager>();
    }

    // Presses through the registered operation, as a button's event list would.
    void press() {
        const OperationInfo* op = registry().find("ShowReviewManager")->operation("showReviewCard");
        // A fatal assertion leaves this helper but not the test that called it: without the
        // operation, nothing is pressed and the test runs on, already marked as failed.
        ASSERT_NE(op, nullptr);
        op->call(*manager, {});
    }

    ReviewService& service = ReviewService::of(world);
    ShowReviewManager* manager = nullptr;
};

TEST_F(ShowReviewManagerTest, RequestThenLaunchShowsTheCard) {
    press();
    EXPECT_EQ(logged("requestFlowOperationRoutine"), 1);
    world.runFrames(1);
    EXPECT_EQ(logged("launchFlowOperationRoutine"), 0) << "the request takes two frames";
    world.runFrames(1);
    EXPECT_EQ(logged("launchFlowOperationRoutine"), 1);
    ASSERT_NE(manager->myPlayReviewInfo, nullptr) << "held while the card is up";
    world.runFrames(3);
    EXPECT_EQ(service.cardsShown(), 1);
    EXPECT_EQ(manager->myPlayReviewInfo, nullptr) << "consumed by the launch";
    EXPECT_FALSE(store->hasKey("GameRated"));
    EXPECT_FALSE(tr::log().contains("error"));
}

TEST_F(ShowReviewManagerTest, AFailedRequestWritesGameRatedAndDoesNotLaunch) {
    for (ReviewErrorCode code :
         {ReviewErrorCode::StoreAppMissing, ReviewErrorCode::NetworkUnavailable,
          ReviewErrorCode::InvalidRequest, ReviewErrorCode::QuotaExceeded,
          ReviewErrorCode::InternalError}) {
        const std::string name(reviewErrorName(code));
        SCOPED_TRACE(name);
        // Without a new store and an empty log, the key and lines left by the previous code could
        // satisfy the checks for this one.
        freshStore();
        tr::log().clear();
        service.queueRequestOutcome({code, 1});
        press();
        // Ten frames outlast a full request and launch, so a launch wrongly started after the
        // failure would show up in the log.
        world.runFrames(10);
        EXPECT_EQ(store->getInt("GameRated", 0), 1);
        EXPECT_EQ(logged("review info error: " + name), 1);
        EXPECT_EQ(logged("launchFlowOperationRoutine"), 0);
        EXPECT_EQ(manager->myPlayReviewInfo, nullptr);
    }
    // The call list spans all five rounds, so this also rules out a launch that reached the
    // service without being logged.
    for (const Call& c : service.calls()) EXPECT_EQ(c.kind, Kind::Request);
}

TEST_F(ShowReviewManagerTest, AFailedLaunchIsLoggedAndLeavesGameRatedAlone) {
    service.queueLaunchOutcome({ReviewErrorCode::QuotaExceeded, 0});
    press();
    world.runFrames(4);
    EXPECT_EQ(logged("review launch error: QuotaExceeded"), 1);
    EXPECT_EQ(service.cardsShown(), 0);
    EXPECT_EQ(manager->myPlayReviewInfo, nullptr);
    EXPECT_FALSE(store->hasKey("GameRated"));
}

// Client 1 asks at frame 0 and client 2 at frame 1, so the requests finish at frames 2 and 3. Both
// launches go through client 2, because the second press has replaced the manager's client by
// then.
TEST_F(ShowReviewManagerTest, TwoPressesRunSideBySideAndTheLaterRequestWins) {
    press();
    world.runFrames(1);
    press();
    world.runFrames(1);  // the first request is done: its launch uses the newest client
    ASSERT_EQ(service.clientsCreated(), 2u);
    world.runFrames(10);

    EXPECT_EQ(logged("requestFlowOperationRoutine"), 2);
    EXPECT_EQ(logged("launchFlowOperationRoutine"), 2);
    EXPECT_EQ(service.cardsShown(), 2);
    EXPECT_EQ(manager->myReviewManager->id(), 2u);
    EXPECT_EQ(manager->myPlayReviewInfo, nullptr);
    std::vector<std::vector<uint64_t>> calls;  // kind, client, ticket
    for (const Call& c : service.calls())
        calls.push_back({c.kind == Kind::Request ? 0u : 1u, c.client, c.ticket});
    // The third entry is the crossed one: client 2 launches with ticket 1, which client 1
    // obtained.
    EXPECT_EQ(calls,
              (std::vector<std::vector<uint64_t>>{{0, 1, 1}, {0, 2, 2}, {1, 2, 1}, {1, 2, 2}}));
}

TEST_F(ShowReviewManagerTest, OneOfTwoOverlappingRequestsFails) {
    service.queueRequestOutcome({ReviewErrorCode::NetworkUnavailable, 1});
    press();
    press();
    // One press takes the queued failure and writes the key; the other falls back to the default
    // outcome and still shows its card.
    world.runFrames(10);
    EXPECT_EQ(store->getInt("GameRated", 0), 1);
    EXPECT_EQ(logged("review info error: NetworkUnavailable"), 1);
    EXPECT_EQ(logged("launchFlowOperationRoutine"), 1);
    EXPECT_EQ(service.cardsShown(), 1);
}

TEST_F(ShowReviewManagerTest, PressOnAnInactiveObjectIsRefusedWithOneLine) {
    manager->object().setActive(false);
    press();
    world.runFrames(5);
    EXPECT_EQ(tr::log().count("not started: the object is inactive"), 1);
    EXPECT_TRUE(service.calls().empty());
}

}  // namespace
}  // namespace tr::game
