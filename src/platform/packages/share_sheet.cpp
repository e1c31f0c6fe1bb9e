/*
 * Looks parts up from the newest backwards, so a title set twice logs as the second, while the
 * stored request keeps both.
 */
#include "platform/packages/share_sheet.h"

namespace tr {

std::string ShareRequest::get(const std::string& kind) const {
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        if (it->kind == kind) return it->value;
    return {};
}

void ShareSheet::share(const ShareRequest& request) {
    shared_.push_back(request);
    world_.log().infof("share sheet: \"{}\" with {}", request.get("title"), request.get("url"));
}

}  // namespace tr
