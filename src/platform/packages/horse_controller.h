#pragma once
// Stand-in for the horse-riding package's animal controller, written from what the game asks
// of it: speed sets whose entries carry an animation speed, states the controller can be told
// to enter, a material changer that dresses the horse in one of its material sets, an AI
// driver that rides the horse to a target, and the free-look camera rig that follows it with
// a default (third-person) state and a first-person view. The horse's animator (integer
// "State") and rigid body are the engine's own Animator and RigidBody.

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/field_codec.h"
#include "platform/kernel/ref.h"

namespace tr {

class SceneObject;

// One speed of a speed set (walk, trot, canter, gallop, sprint...).
struct HorseSpeed {
    std::string name;
    float animationSpeed = 1;  // playback rate of the gait's animation
    float position = 1;        // metres per second the gait moves the horse
};

// A named list of speeds; the controller's first set is the one ridden on the ground.
struct HorseSpeedSet {
    std::string name;
    std::vector<HorseSpeed> speeds;
};

template <>
struct FieldCodec<HorseSpeed> {
    static const char* name() { return "horse speed"; }
    static bool read(const nlohmann::json& j, HorseSpeed& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const HorseSpeed& s);
};

template <>
struct FieldCodec<HorseSpeedSet> {
    static const char* name() { return "horse speed set"; }
    static bool read(const nlohmann::json& j, HorseSpeedSet& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const HorseSpeedSet& s);
};

class HorseController : public Component {
  public:
    std::vector<HorseSpeedSet> speedSets;
    std::string activeState = "Locomotion";  // the state the controller is in

    // The speed `index` of set `set`; null (after one log line) when either is out of range.
    HorseSpeed* speed(int set, int index);
    // Enters the state `id` at once (death, idle, ...).
    void activateState(const std::string& id);
};

// Dresses its object in one of its material sets, chosen by index.
class MaterialChanger : public Component {
  public:
    std::vector<std::string> materialSets;  // names of the sets, index = the horse's number
    int current = 0;

    // Selects set `index`; out of range is one log line and the current set stays.
    void SetMaterialSet(int index);
};

// Rides its horse to a target while enabled: straight along the ground at `speed`, stopping
// within `stoppingDistance` of the target.
class HorseAiDriver : public Component {
  public:
    Ref<SceneObject> target;
    float speed = 8;             // metres per second of scaled time
    float stoppingDistance = 2;  // metres

    void SetTarget(SceneObject* t) { target = t; }
    // True while the horse is within the stopping distance of its target.
    bool arrived() const;
    void onUpdate() override;
};

// The free-look camera rig that follows the horse.
class FreeLookCamera : public Component {
  public:
    std::string view = "Default";  // "Default" (third person) or "FirstPerson"

    void SetDefaultState() { view = "Default"; }
    void SetFirstPersonView() { view = "FirstPerson"; }
    bool firstPerson() const { return view == "FirstPerson"; }
};

}  // namespace tr
