#pragma once
// ShowReviewManager: asks the device's review service to show its rating card each time
// showReviewCard is invoked (from content wiring, such as a button). No condition, counter or
// cool-down: every call starts a new, independent request. The request routine asks for the
// review flow; when that fails it writes "GameRated" = 1 and logs the error's name, otherwise
// it keeps the ticket and starts the launch routine, which shows the card. The game never
// learns whether the card was shown or rated.
//
// Two calls in quick succession run side by side and share both fields: the later request
// replaces the client and the ticket.

#include <memory>

#include "platform/kernel/component.h"
#include "platform/sdk/review_service.h"

namespace tr::game {

class ShowReviewManager : public Component {
  public:
    std::shared_ptr<ReviewClient> myReviewManager;   // made anew by every request
    std::shared_ptr<ReviewTicket> myPlayReviewInfo;  // from the request, used by the launch

    void showReviewCard();

  private:
    Routine requestFlowOperationRoutine();
    Routine launchFlowOperationRoutine();
};

}  // namespace tr::game
