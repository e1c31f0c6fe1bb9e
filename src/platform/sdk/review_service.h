#pragma once
// The device's in-app review service: the game creates a client, requests the review flow
// (an asynchronous operation that yields an error code and, on success, a review ticket), then
// launches the flow with the ticket (another asynchronous operation yielding an error code).
// The game never learns whether the player rated.
//
// Headless there is no device: each operation completes after a number of frames with an
// outcome chosen in advance, by a test (per world: the next outcomes in order, else the
// world's settings) or by the settings the app starts with. Every request and launch is
// recorded, and a launch that succeeds counts as one rating card shown (with one info line).
//
//   auto client = ReviewService::of(world).createClient();
//   auto op = client->requestReviewFlow();
//   co_await WaitUntil{[&] { return op->isDone(); }};
//   if (op->error() == ReviewErrorCode::NoError) ticket = op->ticket();

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

enum class ReviewErrorCode {
    NoError,
    StoreAppMissing,     // the device has no store app to rate in
    NetworkUnavailable,  // no connection to the store
    InvalidRequest,      // the ticket or the request was refused
    QuotaExceeded,       // the store shows the card only so often
    InternalError,       // anything else inside the service
};

// The code's name as declared ("NoError", "NetworkUnavailable", ...).
std::string_view reviewErrorName(ReviewErrorCode e);
// The code with that name; nullopt for any other text.
std::optional<ReviewErrorCode> reviewErrorFromName(std::string_view name);

// How one operation ends: its error code, after `frames` frames (0: done when returned).
struct ReviewOutcome {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    int frames = 1;
    bool operator==(const ReviewOutcome&) const = default;
};

struct ReviewServiceSettings {
    ReviewOutcome request{ReviewErrorCode::NoError, 2};  // the request step
    ReviewOutcome launch{ReviewErrorCode::NoError, 30};  // the card, while it is on screen
    bool operator==(const ReviewServiceSettings&) const = default;
};

// Reads {"request": {"error": "<name>", "frames": N}, "launch": {...}} over `out`; every key is
// optional. False, with `error` set and `out` unchanged, for an unknown key or error name, or a
// frame count that is not a whole number in [0, 100000].
bool readReviewServiceSettings(const nlohmann::json& doc, ReviewServiceSettings& out,
                               std::string& error);
nlohmann::json writeReviewServiceSettings(const ReviewServiceSettings& s);

// A ticket from a successful request, consumed by a launch.
struct ReviewTicket {
    uint64_t id = 0;
};

// One asynchronous operation. Read error() and ticket() once isDone() is true.
class ReviewOperation {
  public:
    bool isDone() const { return done_; }
    ReviewErrorCode error() const { return done_ ? outcome_.error : ReviewErrorCode::NoError; }
    // The request's ticket when it succeeded; null for a launch, a failure, or before done.
    std::shared_ptr<ReviewTicket> ticket() const { return done_ ? ticket_ : nullptr; }

  private:
    friend class ReviewService;
    ReviewOutcome outcome_;
    std::shared_ptr<ReviewTicket> ticket_;
    uint64_t dueFrame_ = 0;
    size_t record_ = 0;  // its entry in ReviewService::calls()
    bool done_ = false;
};

class ReviewService;

class ReviewClient {
  public:
    uint64_t id() const { return id_; }
    std::shared_ptr<ReviewOperation> requestReviewFlow();
    // Any ticket of this world's service is accepted, whichever client it came from.
    std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewTicket& ticket);

  private:
    friend class ReviewService;
    ReviewClient(ReviewService& service, uint64_t id) : service_(&service), id_(id) {}
    ReviewService* service_;  // the world's system: lives as long as the world
    uint64_t id_;
};

class ReviewService : public WorldSystem {
  public:
    explicit ReviewService(World& world);
    static ReviewService& of(World& world) { return world.getOrAddSystem<ReviewService>(); }

    // What a world's service starts with; the app sets it from its settings before it makes
    // worlds.
    static ReviewServiceSettings& startupSettings();

    std::shared_ptr<ReviewClient> createClient();

    // The outcomes of operations for which nothing is queued.
    ReviewServiceSettings settings;
    // The next requests / launches end with these, in order, before `settings` applies again.
    void queueRequestOutcome(ReviewOutcome o) { requestQueue_.push_back(o); }
    void queueLaunchOutcome(ReviewOutcome o) { launchQueue_.push_back(o); }

    struct Call {
        enum class Kind { Request, Launch };
        Kind kind;
        uint64_t client;
        uint64_t ticket;        // request: the ticket issued (0 on failure); launch: the one used
        ReviewErrorCode error;  // the outcome it was given
        bool done = false;
    };
    // Every request and launch, in the order they were made.
    const std::vector<Call>& calls() const { return calls_; }
    // Launches that have completed without error.
    int cardsShown() const { return cardsShown_; }
    uint64_t clientsCreated() const { return nextClient_ - 1; }

    void frameStep(float dt) override;

  private:
    friend class ReviewClient;
    std::shared_ptr<ReviewOperation> start(Call::Kind kind, uint64_t client, uint64_t ticket);
    void complete(ReviewOperation& op);

    World& world_;
    std::deque<ReviewOutcome> requestQueue_, launchQueue_;
    std::vector<std::shared_ptr<ReviewOperation>> pending_;
    std::vector<Call> calls_;
    int cardsShown_ = 0;
    uint64_t nextClient_ = 1;
    uint64_t nextTicket_ = 1;
};

}  // namespace tr
