/*
 * Events pass through one gate, which refuses them while a test failure is set, then appends them
 * to the queue file and keeps a bounded copy in memory. The target file is looked up again for
 * each event, so changing the chosen or default path takes effect from the next one. File trouble
 * is logged but does not make a call fail.
 */
#include "platform/sdk/analytics_sdk.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"

namespace tr {

std::string_view progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

void AnalyticsSdk::initialise() {
    if (initialised_) return;
    initialised_ = true;
    const auto& file = queueFile();
    if (file.empty())
        log().info("analytics: initialised; events are kept in memory");
    else
        log().infof("analytics: initialised; events queue to {}", file.string());
}

AnalyticsResult AnalyticsSdk::progressionEvent(ProgressionStatus status, std::string_view text) {
    AnalyticsResult r = accept({AnalyticsEvent::Kind::Progression, status, std::string(text)});
    if (!r.ok()) log().errorf("analytics: progression event '{}' failed: {}", text, r.error);
    return r;
}

AnalyticsResult AnalyticsSdk::designEvent(std::string_view name) {
    return accept({AnalyticsEvent::Kind::Design, ProgressionStatus::Start, std::string(name)});
}

// A set failure returns before anything is stored, so a refused event reaches neither the file nor
// memory.
AnalyticsResult AnalyticsSdk::accept(AnalyticsEvent e) {
    if (failure_) return {*failure_};
    // Must come before the move into `events_` below, which empties `e`. It also runs when
    // `keepLimit` is 0, so that limit turns off only the memory copy.
    append(e);
    if (keepLimit == 0) return {};
    // Makes room for one more, even after `keepLimit` was lowered: with 5 events and a limit of 3,
    // the oldest 3 go and the push brings the count back to 3.
    if (events_.size() >= keepLimit)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(
                                                             events_.size() - keepLimit + 1));
    events_.push_back(std::move(e));
    return {};
}

std::string AnalyticsSdk::queueLine(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    if (e.kind == AnalyticsEvent::Kind::Progression) {
        j["kind"] = "progression";
        j["status"] = progressionStatusName(e.status);
    } else {
        j["kind"] = "design";
    }
    j["event"] = e.event;
    // Names come from content: bytes that are not UTF-8 become U+FFFD rather than an error.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSdk::append(const AnalyticsEvent& e) {
    const auto& file = queueFile();
    if (file.empty()) return;
    // Cleared so that an older, unrelated error is not reported as the reason for this failure.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) {
        out << queueLine(e) << '\n';
        out.flush();
    }
    // Covers both a failed open and a failed write or flush, since either leaves the stream in a
    // failed state.
    if (out) return;
    const int err = errno;
    if (unwritableLogged_ == file) return;
    unwritableLogged_ = file;
    log().errorf("analytics: cannot write the event queue {} ({}); events are kept in memory",
                 file.string(), err ? std::strerror(err) : "write failed");
}

void AnalyticsSdk::setQueueFile(std::filesystem::path file) {
    chosen_ = std::move(file);
}

void AnalyticsSdk::setDefaultQueueFile(std::filesystem::path file) {
    default_ = std::move(file);
}

void AnalyticsSdk::placeDefaultQueueBeside(const KeyValueStore& store) {
    setDefaultQueueFile(store.persistent() ? store.path().parent_path() / kAnalyticsQueueFileName
                                           : std::filesystem::path{});
}

// Also forgets the chosen and default paths, the set failure and a changed `keepLimit`. Lines
// already in a queue file stay there.
void AnalyticsSdk::reset() {
    *this = AnalyticsSdk{};
}

AnalyticsSdk& analyticsSdk() {
    static AnalyticsSdk sdk;
    return sdk;
}

}  // namespace tr
