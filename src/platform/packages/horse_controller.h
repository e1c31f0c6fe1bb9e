#pragma once
// Stand-in for the horse-riding package's animal controller, written from what the game asks
// of it: speed sets whose entries carry an animation speed, states the controller can be told
// to enter, a material changer that dresses the horse in one of its material sets, an AI
// driver that rides the horse to a target, and the free-look camera rig that follows it with
// a default (third-person) state and a first-person view. The horse's animator (integer
// "State") and rigid body are the engine's own Animator and RigidBody.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <utility>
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

// A named event with a true/false argument, shared by the whole process (across scene
// loads). The sprint button raises one with true to start the sprint and false to end it; the
// player's horse listens to it.
class HorseBoolEvent {
  public:
    explicit HorseBoolEvent(std::string name) : name(std::move(name)) {}
    // The event of that name, made on first use.
    static HorseBoolEvent& named(const std::string& name);

    std::string name;
    int raises = 0;     // times raised so far
    bool last = false;  // argument of the latest raise

    // Calls every listener, in the order they started listening.
    void Raise(bool value);
    int listen(std::function<void(bool)> callback);  // returns the id for unlisten
    void unlisten(int id);

  private:
    std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
    int nextId_ = 1;
};

template <>
struct FieldCodec<HorseBoolEvent*> {
    static const char* name() { return "horse event"; }
    static bool read(const nlohmann::json& j, HorseBoolEvent*& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const HorseBoolEvent* e);
};

class HorseAiDriver;
class RigidBody;

// The horse on the ground. Its first speed set holds its gaits, slowest first (walk, trot,
// canter, gallop, ...); the last entry is the sprint, the flat-out gallop. Each physics step
// the controller brings the horse's speed along its heading towards the chosen gait's speed
// and turns it with a radius that grows with speed, through the horse's own RigidBody
// (velocity and yaw rate; rotation about x and z frozen) or, without one, by moving the
// transform. While `playerInput` is on it reads the keys; an enabled HorseAiDriver on the same
// object takes over. docs/riding.md holds the rules.
class HorseController : public Component {
  public:
    std::vector<HorseSpeedSet> speedSets;
    std::string activeState = "Locomotion";  // the state the controller is in
    std::string deathState = "Death";        // the state of a dead horse: no input, no motion
    int deathAnimatorState = 10;             // animator "State" in the death state (else 0)

    bool playerInput = false;               // read the keys (the player's horse)
    HorseBoolEvent* sprintEvent = nullptr;  // Shift raises it; the horse listens to it
    float turnRadiusWalk = 3;               // metres, at the first gait's speed
    float turnRadiusTop = 25;               // metres, at the last gait's speed
    float spinRate = 90;                    // degrees per second, turning on the spot
    float acceleration = 6;                 // m/s², speeding up
    float braking = 8;                      // m/s², slowing down
    float backSpeed = 1;                    // m/s, backing up
    float jumpSpeed = 4;                    // m/s upwards a jump gives (impulse = mass × it)

    // Readings, kept up to date each physics step.
    int gait = -1;  // index of the chosen gait in the first set; -1 halted
    bool sprinting = false;
    float travelled = 0;  // metres moved along the heading since the horse was enabled

    // The speed `index` of set `set`; null (after one log line) when either is out of range.
    HorseSpeed* speed(int set, int index);
    // Enters the state `id` at once; the death state stops the horse taking input.
    void activateState(const std::string& id);
    bool dead() const { return activeState == deathState; }

    // Rider's aids (the keys call these; tests and the console may too).
    void faster();  // one gait up (not into the sprint)
    void slower();  // one gait down; from a halt, held, it backs
    void setSprint(bool on);
    void jump();  // once, from the ground
    // The AI driver's command for the next physics step: a gait (-1 halts) and a steer in
    // [-1, 1] (+1 full right).
    void drive(int gaitIndex, float steer);

    // Metres per second of gait `index` (0 for -1 or out of range).
    float gaitSpeed(int index) const;
    int gaitCount() const;
    // Signed speed along the heading, m/s.
    float forwardSpeed() const;
    // Turning radius at `speed` m/s, metres.
    float turnRadius(float speed) const;
    // Whether the horse stands on something (a short ray down, its own colliders aside).
    bool grounded() const;

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void onFixedUpdate() override;

  private:
    RigidBody* body() const;
    void setAnimatorState();

    float speed_ = 0;       // m/s along the heading, as commanded
    float steer_ = 0;       // [-1, 1] this step
    bool backing_ = false;  // S held at a halt
    bool jumpAsked_ = false;
    bool shiftHeld_ = false;  // a sprint key held at the last frame
    bool inAir_ = false;      // jumped and not yet landed
    bool driven_ = false;     // an AI command came for this step
    int aiGait_ = -1;
    float aiSteer_ = 0;
    HorseBoolEvent* listening_ = nullptr;
    int sprintListen_ = 0;
    float yaw_ = 0;  // radians about +y, 0 facing +z, the heading the controller keeps
    bool hasYaw_ = false;
    glm::vec3 lastPos_{0, 0, 0};
    bool hasLast_ = false;
};

// Dresses its object in one of its material sets, chosen by index.
class MaterialChanger : public Component {
  public:
    std::vector<std::string> materialSets;  // names of the sets, index = the horse's number
    int current = 0;

    // Selects set `index`; out of range is one log line and the current set stays.
    void SetMaterialSet(int index);
};

// Rides its horse to a target while enabled, through the horse's controller (added with its
// default gaits when the horse has none): along the navigation mesh's path where the world has
// a mesh, straight where it has none, at the gait nearest `speed` or a slower one when the
// horse must turn sharply onto the next corner or stop in time, halting within
// `stoppingDistance` of the target.
class HorseAiDriver : public Component {
  public:
    Ref<SceneObject> target;
    float speed = 8;             // metres per second wanted; the nearest gait is ridden
    float stoppingDistance = 2;  // metres

    void SetTarget(SceneObject* t) { target = t; }
    // True while the horse is within the stopping distance of its target.
    bool arrived() const;
    void onFixedUpdate() override;

  private:
    HorseController* controller();
    glm::vec3 nextCorner(const glm::vec3& here, const glm::vec3& goal);

    std::vector<glm::vec3> path_;  // corners still to ride, nearest first
    glm::vec3 pathGoal_{0, 0, 0};  // where the path was made to
    bool hasPath_ = false;
};

// The free-look camera rig: follows `target` (the horse while the rider is mounted, the rider
// on foot); unset, the object tagged "Player", or the horse he sits on when he is a child of
// one. The rig itself takes the target's position and
// heading, eased by `followSharpness`; its camera (the first child of its first child, the
// pivot's camera) sits `distance` behind and `height` above in the default state, looking at
// the target, and at the rider's head in the first-person view: the target's descendant named
// "Head" where it has one, else `eyeHeight` above the target. docs/riding.md.
class FreeLookCamera : public Component {
  public:
    std::string view = "Default";  // "Default" (third person) or "FirstPerson"
    Ref<SceneObject> target;       // null: the rider (tag "Player") or the horse he sits on
    float distance = 5;            // metres behind the target, default state
    float height = 2;              // metres above the target's origin, default state
    float lookHeight = 1.2f;       // the default camera looks at this height over the target
    float eyeHeight = 1.7f;        // first person, where the target has no "Head"
    float followSharpness = 6;     // 1/s: the share of the gap closed each second; 0 snaps

    void SetDefaultState() { view = "Default"; }
    void SetFirstPersonView() { view = "FirstPerson"; }
    bool firstPerson() const { return view == "FirstPerson"; }
    // Follows `t` from now on; null goes back to the rider (tag "Player").
    void SetTarget(SceneObject* t);

    // What is followed now: the target, else the rider or his horse, else null.
    SceneObject* followed() const;
    // Where the camera belongs now (world space), the rig's camera or the rig itself.
    glm::vec3 cameraPoint() const;

    void onEnable() override;
    void onLateUpdate() override;

  private:
    SceneObject* cameraObject() const;
    bool placed_ = false;  // the rig has been put on its target once (snaps the first time)
};

class TypeRegistry;
// Registers the horse package: the horse controller, its material changer, the AI driver and the
// free-look camera with the names content uses; safe to call again.
void registerHorseTypes(TypeRegistry& reg);

}  // namespace tr
