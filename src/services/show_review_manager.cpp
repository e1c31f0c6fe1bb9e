/*
 * Runs the rating card in two chained coroutines: the first obtains a ticket, the second spends
 * it. They pass the client and ticket through the component's fields, not as arguments, so the
 * ticket must be stored before the launch routine starts.
 */
#include "services/show_review_manager.h"

#include <string>

#include "core/player_prefs_manager.h"
#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"

namespace tr::game {

void ShowReviewManager::showReviewCard() {
    startRoutine(requestFlowOperationRoutine());
}

Routine ShowReviewManager::requestFlowOperationRoutine() {
    log().info("requestFlowOperationRoutine");
    myReviewManager = ReviewService::of(world()).createClient();
    std::shared_ptr<ReviewOperation> request = myReviewManager->requestReviewFlow();
    // Capturing by reference works because `request` lives in the coroutine frame, which outlasts
    // the wait.
    co_await WaitUntil{[&] { return request->isDone(); }};
    if (request->error() != ReviewErrorCode::NoError) {
        PlayerPrefsManager::store().setInt("GameRated", 1);
        log().error("review info error: " + std::string(reviewErrorName(request->error())));
        co_return;
    }
    myPlayReviewInfo = request->ticket();
    startRoutine(launchFlowOperationRoutine());
}

Routine ShowReviewManager::launchFlowOperationRoutine() {
    log().info("launchFlowOperationRoutine");
    // The fields are shared, so a launch running alongside may already have cleared the ticket.
    if (!myReviewManager || !myPlayReviewInfo) {
        log().errorf("{} on '{}': review launch without a client or a ticket", typeName(),
                     object().name());
        co_return;
    }
    std::shared_ptr<ReviewOperation> launch = myReviewManager->launchReviewFlow(*myPlayReviewInfo);
    co_await WaitUntil{[&] { return launch->isDone(); }};
    // Cleared before the error test, so a ticket is dropped whether the launch succeeded or
    // failed.
    myPlayReviewInfo.reset();
    if (launch->error() != ReviewErrorCode::NoError) {
        log().error("review launch error: " + std::string(reviewErrorName(launch->error())));
        co_return;
    }
    co_await NextFrame{};
}

}  // namespace tr::game
