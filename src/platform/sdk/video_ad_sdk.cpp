/*
 * Simulates a video ad on the world's frame counter. Initialize starts a waiting time, IsReady and
 * Show test whether it has passed, and frameStep ends the running show, hands its result to the
 * callback and starts the next wait. Two frame marks drive this: readyAt_ for the earliest next
 * show and showEnds_ for the end of the current one, of which there is one at a time. The settings
 * are shared by the process and read at each step, so the result can still change while a show
 * runs, though its end frame cannot.
 */
#include "platform/sdk/video_ad_sdk.h"

#include "platform/kernel/log.h"

namespace tr {

namespace {
constexpr int kMaxFrames = 100000;

// `key` serves only the message, and `out` is written only when the value passes.
bool readFrames(const nlohmann::json& v, const std::string& key, int& out, std::string& error) {
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > kMaxFrames) {
        error = "video-ad settings/" + key + ": expected a whole number of frames in [0, " +
                std::to_string(kMaxFrames) + "], got " + v.dump();
        return false;
    }
    out = v.get<int>();
    return true;
}
}  // namespace

const char* videoAdResultName(VideoAdResult r) {
    switch (r) {
        case VideoAdResult::Skipped:
            return "Skipped";
        case VideoAdResult::Failed:
            return "Failed";
        case VideoAdResult::Finished:
            // Leaving the switch here gives every path a return value, including a number outside
            // the enum, which also reads "Finished".
            break;
    }
    return "Finished";
}

bool readVideoAdSettings(const nlohmann::json& doc, VideoAdSettings& out, std::string& error) {
    if (!doc.is_object()) {
        error = "video-ad settings: expected an object, got " + doc.dump();
        return false;
    }
    // Edits go to a copy, so an error at a later key discards the earlier ones as well.
    VideoAdSettings read = out;
    for (const auto& [key, value] : doc.items()) {
        if (key == "fills") {
            if (!value.is_boolean()) {
                error = "video-ad settings/fills: expected true or false, got " + value.dump();
                return false;
            }
            read.fills = value.get<bool>();
        } else if (key == "readyFrames") {
            if (!readFrames(value, key, read.readyFrames, error)) return false;
        } else if (key == "showFrames") {
            if (!readFrames(value, key, read.showFrames, error)) return false;
        } else if (key == "result") {
            // The type is tested first because get<std::string> throws on a non-string value.
            const std::string s = value.is_string() ? value.get<std::string>() : "";
            if (s == "Finished")
                read.result = VideoAdResult::Finished;
            else if (s == "Skipped")
                read.result = VideoAdResult::Skipped;
            else if (s == "Failed")
                read.result = VideoAdResult::Failed;
            else {
                error = "video-ad settings/result: expected Finished, Skipped or Failed, got " +
                        value.dump();
                return false;
            }
        } else {
            error = "video-ad settings: unknown key \"" + key +
                    "\" (expected fills, readyFrames, showFrames or result)";
            return false;
        }
    }
    out = read;
    return true;
}

nlohmann::json writeVideoAdSettings(const VideoAdSettings& s) {
    return {{"fills", s.fills},
            {"readyFrames", s.readyFrames},
            {"showFrames", s.showFrames},
            {"result", videoAdResultName(s.result)}};
}

VideoAdSettings& VideoAdSdk::settings() {
    static VideoAdSettings s;
    return s;
}

void VideoAdSdk::record(const std::string& text) {
    calls_.push_back(text);
    world_.log().info("VideoAds: " + text);
}

void VideoAdSdk::Initialize(const std::string& gameId) {
    // A repeated call keeps the first identifier and does not restart the wait.
    if (initialized_) {
        record("initialize " + gameId + ": already initialised with " + gameId_);
        return;
    }
    // This refusal reaches the log but not calls_, and a later call with an identifier can still
    // succeed.
    if (gameId.empty()) {
        world_.log().error("VideoAds: initialize refused: the game identifier is empty");
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    // The wait is fixed here: at frame 10 with readyFrames 30 the placement is ready from frame
    // 40, and a later change of readyFrames applies to the next wait.
    readyAt_ = world_.time().frameCount + static_cast<uint64_t>(settings().readyFrames);
    record("initialize " + gameId);
}

bool VideoAdSdk::IsReady(const std::string& placement) {
    // The name is used only in the recorded text; readiness is one state shared by all placements.
    const std::string p = placement.empty() ? kDefaultPlacement : placement;
    const bool ready =
        initialized_ && !showing_ && settings().fills && world_.time().frameCount >= readyAt_;
    record("is ready " + p + ": " + (ready ? "yes" : "no"));
    return ready;
}

void VideoAdSdk::Show(const std::string& placement, const VideoAdShowOptions& options) {
    const std::string p = placement.empty() ? kDefaultPlacement : placement;
    // The same condition as in IsReady, negated. Calling IsReady instead would add a second entry
    // to calls_.
    if (!initialized_ || showing_ || !settings().fills || world_.time().frameCount < readyAt_) {
        record("show " + p + ": not ready, Failed");
        // A refused show answers before Show returns, while an accepted one answers from
        // frameStep, so callers must cope with both.
        if (options.resultCallback) options.resultCallback(VideoAdResult::Failed);
        return;
    }
    record("show " + p);
    ++shown_;
    showing_ = true;
    showEnds_ = world_.time().frameCount + static_cast<uint64_t>(settings().showFrames);
    pendingResult_ = options.resultCallback;
}

void VideoAdSdk::frameStep(float) {
    if (!showing_ || world_.time().frameCount < showEnds_) return;
    showing_ = false;
    const VideoAdResult r = settings().result;
    readyAt_ = world_.time().frameCount + static_cast<uint64_t>(settings().readyFrames);
    record(std::string("show ended: ") + videoAdResultName(r));
    // The callback is moved out and all state settled before it runs, so it may call Show itself.
    // With readyFrames 0 that show is accepted at once, and its own callback is not wiped by this
    // function.
    auto cb = std::move(pendingResult_);
    pendingResult_ = nullptr;
    if (cb) cb(r);
}

}  // namespace tr
