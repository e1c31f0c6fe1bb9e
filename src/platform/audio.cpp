/*
 * Playing a source appends a HeardSound to the world's audio record. Stopping or disabling it only
 * clears its playing flag, so the record keeps what was heard.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr {

bool Audio::played(std::string_view clip) const {
    return std::any_of(heard.begin(), heard.end(),
                       [&](const HeardSound& h) { return h.clip == clip; });
}

void AudioSource::play() {
    // Set even when there is no clip to record.
    playing_ = true;
    if (!clip.empty())
        world().audio().record({clip, object().path(), mute ? 0.f : volume, false, loop});
}

void AudioSource::stop() {
    playing_ = false;
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    // Leaves isPlaying() unchanged; volume 0.5 with scale 0.5 is recorded as 0.25.
    world().audio().record({oneShotClip, object().path(), mute ? 0.f : volume * volumeScale, true});
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    playing_ = false;
}

}  // namespace tr
