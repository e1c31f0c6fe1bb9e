#pragma once
// The autoplay's hands on the keys while it rides: each frame it looks where the horse is
// heading and where it must go, and holds or taps the keys a player would (A/D to steer, W/S
// a tap per gait). It reads what a player sees (the horse's heading, its gait) and touches
// nothing but the input. The steering itself is the console's (platform/console/
// key_steering.h), with the player's keys.

#include <glm/glm.hpp>

#include <string>

#include "platform/console/key_steering.h"

namespace tr {
class Input;
class HorseController;
class SceneObject;
}  // namespace tr

namespace tr::game {

class KeyRider {
  public:
    static constexpr int kWalk = KeySteering::kWalk, kTrot = KeySteering::kTrot,
                         kCanter = KeySteering::kCanter, kGallop = KeySteering::kGallop;

    explicit KeyRider(Input& input) : keys_(input, {"A", "D", "W", "S"}) {}
    KeyRider(const KeyRider&) = delete;
    KeyRider& operator=(const KeyRider&) = delete;

    // Sets this frame's keys to ride `horse` towards `to` and arrive within `radius` metres
    // at a pace that can make the turn, never faster than `maxGait`; call once before each
    // frame.
    void steer(const HorseController& horse, const glm::vec3& to, float radius,
               int maxGait = kGallop);
    // Sets this frame's keys to gallop `horse` at `to` whatever the turn, the way a rider
    // races: the turn is made wide at speed; call once before each frame.
    void gallopTowards(const HorseController& horse, const glm::vec3& to);
    // Steers with the arrow keys instead of A and D: with the testers' keys on, D also hits
    // the horse.
    void steerWithArrows() { keys_.keys().left = "Left", keys_.keys().right = "Right"; }
    // Sets this frame's keys to walk the rider on foot towards `to`: W held, A/D to turn.
    // True (and the keys let go) once he is within `radius` metres.
    bool walk(const SceneObject& rider, const glm::vec3& to, float radius);
    // Taps S until the horse halts; call once before each frame. True once it stands.
    bool halt(const HorseController& horse);
    // Holds or lets up the sprint key (the horse sprints while it is held and stamina lasts).
    void sprint(bool on) { keys_.hold("LeftShift", on); }
    // Releases every key it holds.
    void letGo() { keys_.letGo(); }

    // The gait it wants for a corner `distance` metres away and `angle` degrees off the nose
    // (signed, + to the right): exposed for the tests.
    static int gaitFor(float distance, float angle, float radius) {
        return KeySteering::gaitFor(distance, angle, radius);
    }
    // Degrees from the heading `forward` to the direction `to` on the ground (+ right).
    static float angleTo(const glm::vec3& forward, const glm::vec3& to) {
        return KeySteering::angleTo(forward, to);
    }

  private:
    KeySteering keys_;
};

}  // namespace tr::game
