#pragma once
// The second ad network's video SDK: initialise with the game's identifier, ask whether the
// default placement is ready, show it with options whose result callback hears how it ended
// (finished, skipped, failed).
//
// Headless a placement becomes ready `readyFrames` frames after the initialisation (and again
// after each show) when the settings say it fills; a show ends with the settings' result after
// `showFrames` frames. Every call is logged as the SDK's debug log would ("VideoAds: ...").

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

enum class VideoAdResult { Finished, Skipped, Failed };
const char* videoAdResultName(VideoAdResult r);

struct VideoAdShowOptions {
    std::function<void(VideoAdResult)> resultCallback;
};

struct VideoAdSettings {
    bool fills = true;     // whether a placement ever becomes ready
    int readyFrames = 30;  // frames from initialisation (or the last show) to ready
    int showFrames = 2;    // frames a video plays headless
    VideoAdResult result = VideoAdResult::Finished;
    bool operator==(const VideoAdSettings&) const = default;
};

// Reads {"fills": bool, "readyFrames": N, "showFrames": N, "result": "Finished"|"Skipped"|
// "Failed"} over `out`; every key optional. False, with `error` set and `out` unchanged, for an
// unknown key or a bad value.
bool readVideoAdSettings(const nlohmann::json& doc, VideoAdSettings& out, std::string& error);
nlohmann::json writeVideoAdSettings(const VideoAdSettings& s);

class VideoAdSdk : public WorldSystem {
  public:
    static constexpr const char* kDefaultPlacement = "video";

    explicit VideoAdSdk(World& world) : world_(world) {}
    static VideoAdSdk& of(World& world) { return world.getOrAddSystem<VideoAdSdk>(); }
    static VideoAdSettings& settings();

    void Initialize(const std::string& gameId);
    bool isInitialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    // The default placement when `placement` is empty.
    bool IsReady(const std::string& placement = "");
    void Show(const std::string& placement, const VideoAdShowOptions& options);
    bool showing() const { return showing_; }

    const std::vector<std::string>& calls() const { return calls_; }
    int shownCount() const { return shown_; }

    void frameStep(float dt) override;

  private:
    void record(const std::string& text);

    World& world_;
    bool initialized_ = false;
    std::string gameId_;
    uint64_t readyAt_ = 0;
    bool showing_ = false;
    uint64_t showEnds_ = 0;
    std::function<void(VideoAdResult)> pendingResult_;
    std::vector<std::string> calls_;
    int shown_ = 0;
};

}  // namespace tr
