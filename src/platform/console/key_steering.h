#pragma once
// Riding a horse by the keys a player uses, shared by the console's `steer` and the autoplay's
// riding: each frame it looks where the horse heads and where it must go, holds the turn key
// toward it and taps the gait keys (one tap a frame apart) up or down to a pace that makes the
// turn, slower near the point. It reads what a player sees (the horse's heading and gait) and
// touches nothing but the input.

#include <glm/glm.hpp>

#include <set>
#include <string>

namespace tr {

class Input;
class HorseController;

class KeySteering {
  public:
    static constexpr int kWalk = 0, kTrot = 1, kCanter = 2, kGallop = 3;  // the horse's gaits

    // The keys it uses: the turn keys and the gait keys (a tap each gait).
    struct Keys {
        std::string left = "Left", right = "Right", faster = "Up", slower = "Down";
    };

    KeySteering(Input& input, Keys keys) : input_(input), keys_(std::move(keys)) {}
    ~KeySteering() { letGo(); }
    KeySteering(const KeySteering&) = delete;
    KeySteering& operator=(const KeySteering&) = delete;

    // This frame's keys to ride `horse` toward `to`, arriving within `radius` metres at a pace
    // that can make the turn, never faster than `maxGait`.
    void steer(const HorseController& horse, const glm::vec3& to, float radius,
               int maxGait = kGallop);
    // Holds the turn key toward `ahead` (a direction on the ground) from the heading `forward`;
    // none within a few degrees of the nose.
    void turnToward(const glm::vec3& forward, const glm::vec3& ahead);
    // One step of tapping from `gait` toward `want`: a tap is down one frame and up the next.
    void tapToward(int gait, int want);
    // Holds or lets up `key`.
    void hold(const std::string& key, bool on);
    // True while a gait tap is down (it goes up on the next tapToward).
    bool tapping() const { return tapped_; }
    // Releases every key it holds.
    void letGo();

    Keys& keys() { return keys_; }

    // Degrees from the heading `forward` to the direction `to` on the ground, + to the right.
    static float angleTo(const glm::vec3& forward, const glm::vec3& to);
    // The gait for a point `distance` metres away, `angle` degrees off the nose: slow enough to
    // make the turn (a gallop turns on about 22 m), and slower near the point.
    static int gaitFor(float distance, float angle, float radius);

  private:
    Input& input_;
    Keys keys_;
    std::set<std::string> held_;
    bool tapped_ = false;
};

}  // namespace tr
