/*
 * Small independent behaviours for the delivery scenes, mainly short per-frame updates. They share
 * no state with one another; where order matters it lies inside a class, as in the shake, which
 * must record its resting position before it moves anything.
 */
#include "delivery/scene_utilities.h"

#include <glm/geometric.hpp>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"
#include "platform/physics/hinge_joint.h"

namespace tr::game {

void setactivafals::onStart() {
    // The method is given by name, so renaming turnoff means changing this string too.
    invoke("turnoff", Delay);
}

void setactivafals::turnoff() {
    object().setActive(false);
}

void taptocontinue::onUpdate() {
    if (!world().input().anyKeyDown()) return;
    SceneManager& scenes = world().scenes();
    scenes.loadAsync(scenes.activeIndex() + 1);
}

void CameraShake::onCreate() {
    if (!camTransform) camTransform = &object();
}

void CameraShake::onEnable() {
    if (SceneObject* cam = camTransform.get()) originalPos = cam->transform().localPosition();
}

void CameraShake::onUpdate() {
    SceneObject* cam = camTransform.get();
    if (!cam) return;
    if (shake > 0) {
        // A point inside the unit ball, drawn from the world's one random source.
        Random& rnd = world().random();
        glm::vec3 p;
        do {
            p = {rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f)};
        } while (glm::dot(p, p) > 1.0f);
        // The offset is taken from originalPos, not from the current position, so the shakes don't
        // add up to a drift. Its size does not shrink as shake runs down: decreaseFactor only sets
        // how fast the time is spent, so shake 1 with factor 2 lasts half a second.
        cam->transform().setLocalPosition(originalPos + p * shakeAmount);
        shake -= world().time().deltaTime * decreaseFactor;
    } else {
        shake = 0;
        // Written on each idle frame too, so while this component is enabled, a local position
        // given to the camera by other code does not last.
        cam->transform().setLocalPosition(originalPos);
    }
}

void AudioManager::onStart() {
    len = static_cast<int>(myfootsteps.size());
}

void AudioManager::audiplay(int count) {
    if (count < 0 || count >= static_cast<int>(myfootsteps.size())) return;
    if (auto* source = getComponent<AudioSource>()) {
        source->playOneShot(myfootsteps[static_cast<size_t>(count)]);
    } else if (!warned_) {
        warned_ = true;
        world().log().errorf("AudioManager on '{}': no AudioSource to play footsteps",
                             object().path());
    }
}

void Indicator2d::onUpdate() {
    if (SceneObject* target = Target.get()) transform().lookAt(target->transform().position());
}

void MoveCam::onUpdate() {
    const float step = speed * world().time().deltaTime;
    Transform& tf = transform();
    // Only the position glides; the angle jumps to its new value in the first update after the
    // flag flips.
    if (SetDown) {
        tf.setLocalPosition(math::moveTowards(tf.localPosition(), Pos1, step));
        tf.setLocalEulerAngles({0, 0, 0});
    } else {
        tf.setLocalPosition(math::moveTowards(tf.localPosition(), Pos2, step));
        tf.setLocalEulerAngles({60, 0, 0});
    }
}

void MoveCam::changCamPos() {
    SetDown = !SetDown;
    world().log().info(SetDown ? "Set true true" : "Set false false");
}

void SpoolController::onStart() {
    joint = getComponent<HingeJoint>();
}

void SpoolController::onUpdate() {
    HingeJoint* j = joint.get();
    if (!j) return;
    const Input& in = world().input();
    // Down wins over up: holding both unwinds.
    if (in.key("Down"))
        j->motorTargetVelocity = -speed;
    else if (in.key("Up"))
        j->motorTargetVelocity = speed;
    else
        j->motorTargetVelocity = 0;
}

}  // namespace tr::game
