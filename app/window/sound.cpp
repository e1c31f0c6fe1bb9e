/*
 * Turns the world's audio state into mono float samples queued on an SDL device. On each
 * Sound::update, gatherSounds takes the newly heard sounds and the loops now playing,
 * Mixer::update matches its voices to them, and Mixer::mix sums those voices into just enough
 * samples to top up the queue. ClipBank loads a WAV file when its name is first asked for and
 * keeps the samples, which voices point to without owning them.
 */
#include "window/sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::app {

// `seen` counts the entries of audio.heard already handed over. With 5 heard and seen at 3,
// entries 3 and 4 go into started and seen becomes 5, so no entry is started twice.
SoundRequest gatherSounds(const World& world, std::size_t& seen) {
    SoundRequest r;
    const Audio& audio = world.audio();
    // Someone emptied the record (a test, a reset): what it holds now is all new.
    if (seen > audio.heard.size()) seen = 0;
    r.started.assign(audio.heard.begin() + static_cast<std::ptrdiff_t>(seen), audio.heard.end());
    seen = audio.heard.size();
    // A muted source stays listed at volume 0, so its loop runs on silently and unmuting does not
    // restart it.
    for (const AudioSource* s : world.findObjectsOfType<AudioSource>())
        if (s->loop && s->isPlaying() && s->isActiveAndEnabled() && !s->clip.empty())
            r.looping.push_back({s->object().path(), s->clip, s->mute ? 0.f : s->volume});
    for (const AudioListener* l : world.findObjectsOfType<AudioListener>())
        if (l->isActiveAndEnabled()) r.listening = true;
    r.volume = audio.volume;
    r.paused = audio.paused;
    return r;
}

// New voices go to the back, so the first one that is not a loop has been playing longest and
// gives up its place.
void Mixer::start(Voice v) {
    if (voices_.size() >= kMaxVoices) {
        auto oldest =
            std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.loop; });
        if (oldest == voices_.end()) return;  // all loops: the new clip is the one left out
        voices_.erase(oldest);
    }
    voices_.push_back(std::move(v));
    if (onStart) onStart(voices_.back());
}

// Ended loops go first, freeing places before anything starts. A loop is known by source and clip
// together, so a source that changes clip gets a new voice from the beginning. One refused for
// lack of room is tried again on the next update.
void Mixer::update(const SoundRequest& request) {
    master_ = request.listening ? std::clamp(request.volume, 0.f, 1.f) : 0.f;
    paused_ = request.paused;
    // A loop sounds while its source plays it: stopped, switched off or gone, it ends.
    std::erase_if(voices_, [&](const Voice& v) {
        return v.loop && std::none_of(request.looping.begin(), request.looping.end(),
                                      [&](const SoundRequest::Looping& l) {
                                          return l.source == v.source && l.clip == v.clip;
                                      });
    });
    for (const SoundRequest::Looping& l : request.looping) {
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
            return v.loop && v.source == l.source && v.clip == l.clip;
        });
        if (it != voices_.end())
            it->volume = l.volume;  // the game may turn a playing source up or down
        else if (const Clip* c = clips_(l.clip))
            start({l.clip, l.source, c, l.volume, true, true});
    }
    for (const HeardSound& h : request.started) {
        if (h.loop && !h.oneShot) continue;  // a looping source: sounds with the loops above
        const Clip* c = clips_(h.clip);
        // Skipped before the erase below, so a clip that cannot be loaded does not cut off what
        // the source is playing.
        if (!c) continue;
        // A source plays one clip of its own at a time: playing again starts it over. Its plays
        // once sound over it and over each other.
        if (!h.oneShot)
            std::erase_if(voices_, [&](const Voice& v) {
                return v.played && !v.loop && v.source == h.source;
            });
        start({h.clip, h.source, c, h.volume, false, !h.oneShot});
    }
}

void Mixer::mix(float* out, std::size_t frames) {
    // Silence is written even when paused; voices keep their positions and resume from there.
    std::fill(out, out + frames, 0.f);
    if (paused_) return;
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.data->samples;
        // Without this, an empty loop would wrap to 0 and read past its end.
        if (s.empty()) continue;
        const float g = gain(v);
        for (std::size_t i = 0; i < frames; ++i) {
            // Tested before each read: a 3-sample loop over 8 frames reads 0, 1, 2, 0, 1, 2, 0, 1
            // and leaves `at` at 2.
            if (v.at >= s.size()) {
                if (!v.loop) break;
                v.at = 0;
            }
            out[i] += s[v.at++] * g;
        }
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.at >= v.data->samples.size(); });
    // Clamped after the whole sum, so voices can still cancel: 0.7 + 0.7 - 0.6 gives 0.8, not 0.4.
    for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

const Clip* ClipBank::find(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    // The empty slot is made before loading and stays on failure, so later calls return null
    // without reading the file or reporting again.
    std::unique_ptr<Clip>& slot = clips_[name];
    const std::string path = dir_ + "/" + name + ".wav";
    SDL_AudioSpec format{};
    Uint8* wav = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &wav, &len)) {
        std::cerr << "tallowreach: the sound '" << name << "' cannot be played (" << path
                  << "): " << SDL_GetError() << "\n";
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 1,
                          kSoundRate) < 0) {
        std::cerr << "tallowreach: the sound '" << name << "' (" << path
                  << ") is in a format that cannot be played: " << SDL_GetError() << "\n";
        SDL_FreeWAV(wav);
        return nullptr;
    }
    // SDL converts in place, so the buffer must have room for len * len_mult bytes, the largest
    // size the data reaches on the way.
    std::vector<Uint8> work(static_cast<std::size_t>(len) * std::max(cvt.len_mult, 1));
    std::memcpy(work.data(), wav, len);
    SDL_FreeWAV(wav);
    std::size_t bytes = len;
    if (cvt.needed) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (SDL_ConvertAudio(&cvt) != 0) {
            std::cerr << "tallowreach: the sound '" << name << "' (" << path
                      << ") cannot be converted: " << SDL_GetError() << "\n";
            return nullptr;
        }
        bytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    auto clip = std::make_unique<Clip>();
    clip->samples.resize(bytes / sizeof(float));
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(float));
    slot = std::move(clip);
    return slot.get();
}

// Starting seen_ at the record's present size leaves out sounds heard earlier. The mixer's lookup
// captures `this`, so the object must stay where it was built.
Sound::Sound(std::string clipDir, const World& world)
    : bank_(std::move(clipDir)),
      mixer_([this](const std::string& name) { return bank_.find(name); }),
      seen_(world.audio().heard.size()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "tallowreach: no sound: " << SDL_GetError() << "\n";
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    // No changes allowed: SDL converts our mono floats to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
        std::cerr << "tallowreach: no sound: " << SDL_GetError() << "\n";
        // The destructor quits the subsystem only when there is a device, so a failed open must do
        // it here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
    if (const char* log = std::getenv("TR_SOUND_LOG"); log && *log) {
        std::cout << "tallowreach: sound on SDL's " << SDL_GetCurrentAudioDriver()
                  << " audio driver\n";
        mixer_.onStart = [this](const Voice& v) {
            std::cout << "tallowreach: sound '" << v.clip << "' from " << v.source << " at "
                      << mixer_.gain(v) << (v.loop ? ", looping" : "") << "\n";
        };
    }
}

Sound::~Sound() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sound::update(const World& world) {
    // Gathered even without a device, so that seen_ keeps up with the record.
    SoundRequest request = gatherSounds(world, seen_);
    if (!device_) return;
    mixer_.update(request);
    // Kept about a 15th of a second ahead of the device: enough to ride out a slow frame,
    // short enough that a click is heard with its press.
    constexpr std::size_t ahead = kSoundRate / 15;
    const std::size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    // Also keeps the unsigned subtraction below from wrapping. The mixer has already taken the new
    // sounds, so they wait for the next top-up.
    if (queued >= ahead) return;
    buffer_.resize(ahead - queued);
    mixer_.mix(buffer_.data(), buffer_.size());
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace tr::app
