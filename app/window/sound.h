#pragma once
// The window's sound: plays what the game's audio sources play (platform/audio.h), at the
// volume the game gives each source and the world's global volume, heard only while an audio
// listener is on (docs/window.md, "Sound"). The game itself records what would be heard;
// without a window nothing plays.

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace tr {
class World;
}

namespace tr::app {

// Every clip is mixed as mono float samples at this rate; SDL converts for the device.
constexpr int kSoundRate = 44100;
// At most this many clips sound at once; a new one drops the oldest once-played clip.
constexpr std::size_t kMaxVoices = 24;

struct Clip {
    std::vector<float> samples;  // mono, kSoundRate, [-1, 1]
};

// What the game asks to hear this frame.
struct SoundRequest {
    std::vector<HeardSound> started;  // played since the last frame
    struct Looping {
        std::string source, clip;
        float volume;
    };
    std::vector<Looping> looping;  // sources playing a looping clip now
    bool listening = false;        // an audio listener is on
    float volume = 1;              // the world's global volume
    bool paused = false;           // the world's audio is paused
};

// Reads the frame's request from the world: the records of Audio::heard after `seen` (then
// moves `seen` on), the looping sources that play now, the listener and the global audio.
SoundRequest gatherSounds(const World& world, std::size_t& seen);

// A clip sounding: where it is, how loud, whether it starts again at its end.
struct Voice {
    std::string clip, source;
    const Clip* data;
    float volume;  // the source's, before the global volume
    bool loop;
    bool played;  // by the source's play (a new play starts it again), not a play once
    std::size_t at = 0;
};

// Chooses the voices from the game's requests and mixes them; no device needed.
class Mixer {
  public:
    // The clip of a name, or null when there is none (the lookup says so).
    using ClipLookup = std::function<const Clip*(const std::string&)>;
    explicit Mixer(ClipLookup clips) : clips_(std::move(clips)) {}

    void update(const SoundRequest& request);
    // `frames` mono samples of everything sounding; silence while paused (nothing moves on)
    // and nothing heard without a listener (the clips still move on).
    void mix(float* out, std::size_t frames);

    const std::vector<Voice>& voices() const { return voices_; }
    // How loud a voice comes out: its volume times the global volume, 0 with no listener.
    float gain(const Voice& v) const { return v.volume * master_; }
    // Called with each clip as it starts (the window's TR_SOUND_LOG).
    std::function<void(const Voice&)> onStart;

  private:
    void start(Voice v);
    ClipLookup clips_;
    std::vector<Voice> voices_;
    float master_ = 0;
    bool paused_ = false;
};

// Clips by name from `<dir>/<name>.wav`, loaded once; a clip that is missing or cannot be read
// is one line on stderr, then silence.
class ClipBank {
  public:
    explicit ClipBank(std::string dir) : dir_(std::move(dir)) {}
    const Clip* find(const std::string& name);

  private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;  // null: said missing already
};

// SDL's audio device, fed each frame from the world. Without a device (one line says why) the
// game goes on silent.
class Sound {
  public:
    // Plays only what the game plays from now on: what `world` recorded before is past.
    Sound(std::string clipDir, const World& world);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    void update(const World& world);

  private:
    ClipBank bank_;
    Mixer mixer_;
    std::size_t seen_ = 0;
    SDL_AudioDeviceID device_ = 0;
    std::vector<float> buffer_;
};

}  // namespace tr::app
