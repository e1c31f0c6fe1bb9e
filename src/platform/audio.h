#pragma once
// The audio model. Headless, nothing is played: what would be heard is recorded, so tests and
// scenarios can ask for it.

#include <string>
#include <vector>

#include "platform/kernel/component.h"

namespace tr {

struct HeardSound {
    std::string clip;
    std::string source;  // path of the object that played it
    float volume;
    bool oneShot;
    bool loop = false;  // played by a looping source: heard until it stops
};

// Global audio state: the listener's volume and what has been played.
class Audio {
  public:
    float volume = 1;  // the listener's global volume, [0, 1]
    bool paused = false;
    std::vector<HeardSound> heard;
    void record(HeardSound s) { heard.push_back(std::move(s)); }
    bool played(std::string_view clip) const;
};

// A sound source with its own clip.
class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void play();
    void stop();
    void playOneShot(const std::string& oneShotClip, float volumeScale = 1);
    bool isPlaying() const { return playing_; }

    void onEnable() override;
    void onDisable() override;

  private:
    bool playing_ = false;
};

// The listener; only whether it is enabled matters headless.
class AudioListener : public Component {};

}  // namespace tr
