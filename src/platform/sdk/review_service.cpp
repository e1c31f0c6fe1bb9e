/*
 * Plays out review requests and launches on the world's frame counter, with each outcome decided
 * when the operation starts. A client forwards both of its calls to ReviewService::start, which
 * picks the outcome, issues a ticket for a successful request and appends a record to calls_.
 * Operations with a positive frame count wait in pending_ until frameStep finds them due; both
 * routes end in complete, which marks the operation and its record done. The JSON functions read
 * and write the settings that supply an outcome when none is queued.
 */
#include "platform/sdk/review_service.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/kernel/log.h"

namespace tr {

namespace {

// Both name lookups and the list of accepted names in the error text read this table, so a new
// code needs a row here and a larger array size.
constexpr std::array<std::pair<ReviewErrorCode, std::string_view>, 6> kErrorNames = {{
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::StoreAppMissing, "StoreAppMissing"},
    {ReviewErrorCode::NetworkUnavailable, "NetworkUnavailable"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::QuotaExceeded, "QuotaExceeded"},
    {ReviewErrorCode::InternalError, "InternalError"},
}};

constexpr int kMaxFrames = 100000;

// Fields are written to `out` as they pass, so a failure can leave it half changed; the caller
// hands in a copy for that reason.
bool readOutcome(const nlohmann::json& j, const std::string& where, ReviewOutcome& out,
                 std::string& error) {
    if (!j.is_object()) {
        error = where + ": expected an object with \"error\" and \"frames\"";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "error") {
            // The type is tested first because get<std::string> throws on a non-string value; such
            // a value gets the same message as an unknown name.
            auto code =
                value.is_string() ? reviewErrorFromName(value.get<std::string>()) : std::nullopt;
            if (!code) {
                std::string known;
                for (const auto& [c, name] : kErrorNames)
                    known += (known.empty() ? "" : ", ") + std::string(name);
                error = where + "/error: expected one of " + known + ", got " + value.dump();
                return false;
            }
            out.error = *code;
        } else if (key == "frames") {
            // The range is tested in 64 bits before narrowing to int, so 4294967297 is refused
            // instead of wrapping to 1.
            if (!value.is_number_integer() || value.get<int64_t>() < 0 ||
                value.get<int64_t>() > kMaxFrames) {
                error = where + "/frames: expected a whole number of frames in [0, " +
                        std::to_string(kMaxFrames) + "], got " + value.dump();
                return false;
            }
            out.frames = value.get<int>();
        } else {
            error = where + ": unknown key \"" + key + "\" (expected \"error\" or \"frames\")";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view reviewErrorName(ReviewErrorCode e) {
    for (const auto& [code, name] : kErrorNames)
        if (code == e) return name;
    return "Unknown";
}

std::optional<ReviewErrorCode> reviewErrorFromName(std::string_view name) {
    for (const auto& [code, n] : kErrorNames)
        if (n == name) return code;
    return std::nullopt;
}

bool readReviewServiceSettings(const nlohmann::json& doc, ReviewServiceSettings& out,
                               std::string& error) {
    if (!doc.is_object()) {
        error = "review service settings: expected an object, got " + doc.dump();
        return false;
    }
    // Starting from the current settings lets absent keys keep their values: {"request":
    // {"frames": 5}} leaves the request's error and the whole launch outcome alone.
    ReviewServiceSettings read = out;
    for (const auto& [key, value] : doc.items()) {
        if (key == "request") {
            if (!readOutcome(value, "/request", read.request, error)) return false;
        } else if (key == "launch") {
            if (!readOutcome(value, "/launch", read.launch, error)) return false;
        } else {
            error = "review service settings: unknown key \"" + key +
                    "\" (expected \"request\" or \"launch\")";
            return false;
        }
    }
    out = read;
    return true;
}

nlohmann::json writeReviewServiceSettings(const ReviewServiceSettings& s) {
    auto outcome = [](const ReviewOutcome& o) {
        return nlohmann::json{{"error", reviewErrorName(o.error)}, {"frames", o.frames}};
    };
    return {{"request", outcome(s.request)}, {"launch", outcome(s.launch)}};
}

std::shared_ptr<ReviewOperation> ReviewClient::requestReviewFlow() {
    return service_->start(ReviewService::Call::Kind::Request, id_, 0);
}

std::shared_ptr<ReviewOperation> ReviewClient::launchReviewFlow(const ReviewTicket& ticket) {
    // Only the number travels on, so the ticket object need not outlive this call.
    return service_->start(ReviewService::Call::Kind::Launch, id_, ticket.id);
}

// The startup settings are copied, so changing them later does not reach a service that already
// exists.
ReviewService::ReviewService(World& world) : settings(startupSettings()), world_(world) {}

ReviewServiceSettings& ReviewService::startupSettings() {
    static ReviewServiceSettings s;
    return s;
}

std::shared_ptr<ReviewClient> ReviewService::createClient() {
    return std::shared_ptr<ReviewClient>(new ReviewClient(*this, nextClient_++));
}

std::shared_ptr<ReviewOperation> ReviewService::start(Call::Kind kind, uint64_t client,
                                                      uint64_t ticket) {
    auto& queue = kind == Call::Kind::Request ? requestQueue_ : launchQueue_;
    ReviewOutcome outcome = kind == Call::Kind::Request ? settings.request : settings.launch;
    // A queued outcome is used up by one operation of its own kind; requests never take from the
    // launch queue.
    if (!queue.empty()) {
        outcome = queue.front();
        queue.pop_front();
    }
    auto op = std::make_shared<ReviewOperation>();
    op->outcome_ = outcome;
    // A negative count becomes 0 before the cast, which would otherwise give a huge due frame. At
    // frame 100 with 2 frames the operation is due at 102.
    op->dueFrame_ = world_.time().frameCount + static_cast<uint64_t>(std::max(0, outcome.frames));
    // The ticket is made now but stays hidden behind done_. Ids start at 1, so the 0 recorded for
    // a failed request is not an issued ticket.
    if (kind == Call::Kind::Request && outcome.error == ReviewErrorCode::NoError) {
        op->ticket_ = std::make_shared<ReviewTicket>(ReviewTicket{nextTicket_++});
        ticket = op->ticket_->id;
    }
    // An index rather than a pointer, because calls_ may reallocate as it grows.
    op->record_ = calls_.size();
    calls_.push_back({kind, client, ticket, outcome.error});
    // This has to follow the push_back, since complete looks the record up in calls_.
    if (outcome.frames <= 0)
        complete(*op);
    else
        pending_.push_back(op);
    return op;
}

void ReviewService::complete(ReviewOperation& op) {
    op.done_ = true;
    Call& call = calls_[op.record_];
    call.done = true;
    // Counted on completion, so a launch still waiting is not yet in cardsShown().
    if (call.kind == Call::Kind::Launch && call.error == ReviewErrorCode::NoError) {
        ++cardsShown_;
        log().infof("review service: rating card shown (ticket {})", call.ticket);
    }
}

void ReviewService::frameStep(float) {
    const uint64_t now = world_.time().frameCount;
    std::erase_if(pending_, [&](const std::shared_ptr<ReviewOperation>& op) {
        // Comparing with "less than" still completes an overdue operation when the frame counter
        // has skipped its due frame.
        if (now < op->dueFrame_) return false;
        complete(*op);
        return true;
    });
}

}  // namespace tr
