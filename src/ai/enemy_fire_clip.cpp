/*
 * Turns the animator's "Fire" bool into timed shot and shot-end events, counting the end of the
 * shake separately so that it still comes after firing stops.
 */
#include "ai/enemy_fire_clip.h"

#include "platform/animator.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

void EnemyFireClip::onStart() {
    if (!animator) animator = object().getComponentInChildren<Animator>(true);
}

void EnemyFireClip::onUpdate() {
    const float dt = world().time().deltaTime;
    if (shakeLeft_ >= 0) {
        shakeLeft_ -= dt;
        if (shakeLeft_ < 0) onShotEnd.invoke();
    }
    const Animator* a = animator.get();
    const bool fire = a && a->enabled() && a->getBool("Fire");
    if (!fire) {
        playing_ = false;
        return;
    }
    if (!playing_) {
        playing_ = true;
        sinceStart_ = 0;
        nextShot_ = firstShot;
    } else {
        sinceStart_ += dt;
    }
    // With the defaults, shots fall at 0.8, 2.3 and 3.8 s. The small margin keeps rounding in the
    // summed time from delaying one by a frame.
    if (sinceStart_ + 1e-6f < nextShot_) return;
    // An interval of zero or less would fire every frame, so 1 s is used.
    nextShot_ += interval > 0 ? interval : 1.0f;
    ++shots;
    if (shakeLeft_ >= 0) onShotEnd.invoke();  // the earlier shot's end comes first
    shakeLeft_ = shakeTime;
    onShot.invoke();
}

void EnemyFireClip::onDisable() {
    playing_ = false;
    // A world going away runs no content.
    if (shakeLeft_ >= 0 && world().phase() != FramePhase::Teardown) {
        shakeLeft_ = -1;
        onShotEnd.invoke();
    }
}

}  // namespace tr::game
