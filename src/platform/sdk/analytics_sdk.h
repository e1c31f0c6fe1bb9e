#pragma once
// The analytics SDK as the game sees it: initialise, progression events (a level started,
// completed or failed) and design events (one name). Events are queued the way a real SDK
// queues them before upload: each one is appended as one JSON line to a local queue file,
//
//   {"kind":"progression","status":"start","event":"Mode4-L_2_S"}
//   {"kind":"design","event":"Mode4-L_2_S"}
//
// and kept in memory too, for tests and the console. Nothing is ever uploaded.
//
// Events are accepted before initialise() as well. A queue file that cannot be written is one
// log line (once per file) and the events are still kept in memory. Tests can make every call
// fail with a message of their choosing.
//
// Process-wide, like the platform SDK it stands in for; used from the main loop only.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

class KeyValueStore;

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete" or "fail".
std::string_view progressionStatusName(ProgressionStatus s);

struct AnalyticsEvent {
    enum class Kind { Progression, Design };
    Kind kind = Kind::Design;
    ProgressionStatus status = ProgressionStatus::Start;  // progression events only
    std::string event;                                    // the progression text or design name
    bool operator==(const AnalyticsEvent&) const = default;
};

// The outcome of one SDK call: empty `error` means it was accepted.
struct AnalyticsResult {
    std::string error;
    bool ok() const { return error.empty(); }
};

// The queue file's name when it sits beside the progress store.
inline constexpr std::string_view kAnalyticsQueueFileName = "analytics-queue.jsonl";

class AnalyticsSdk {
  public:
    // Starts the SDK: logs one line naming where events queue. Calling it again does nothing.
    void initialise();
    bool initialised() const { return initialised_; }

    // Queues a progression event. A failed call logs one line of the SDK's own.
    AnalyticsResult progressionEvent(ProgressionStatus status, std::string_view text);
    // Queues a design event. A failed call is reported to the caller only.
    AnalyticsResult designEvent(std::string_view name);

    // --- where events queue ---
    // Chooses the queue file; an empty path keeps events in memory only. Overrides the default.
    void setQueueFile(std::filesystem::path file);
    // The file used while no queue file has been chosen (the game puts it beside its store).
    void setDefaultQueueFile(std::filesystem::path file);
    // Sets the default to kAnalyticsQueueFileName beside `store`'s file; memory only when the
    // store lives in memory.
    void placeDefaultQueueBeside(const KeyValueStore& store);
    bool queueFileChosen() const { return chosen_.has_value(); }
    // The file events go to now; empty when they are kept in memory only.
    const std::filesystem::path& queueFile() const { return chosen_ ? *chosen_ : default_; }
    // The JSON line written for `e` (no line break).
    static std::string queueLine(const AnalyticsEvent& e);

    // --- for tests and the console ---
    // Events accepted since the last reset, oldest first (at most keepLimit; oldest dropped).
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    size_t keepLimit = 10000;
    // From now on every call fails with `message`; nullopt makes calls succeed again.
    void setFailure(std::optional<std::string> message) { failure_ = std::move(message); }
    // Back to the state of a fresh process.
    void reset();

  private:
    AnalyticsResult accept(AnalyticsEvent e);
    void append(const AnalyticsEvent& e);

    bool initialised_ = false;
    std::optional<std::filesystem::path> chosen_;
    std::filesystem::path default_;
    std::filesystem::path unwritableLogged_;  // the file whose failure has been logged
    std::optional<std::string> failure_;
    std::vector<AnalyticsEvent> events_;
};

// The process's analytics SDK.
AnalyticsSdk& analyticsSdk();

}  // namespace tr
