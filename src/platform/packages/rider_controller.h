#pragma once
// The rider of the riding package: a third-person cowboy who walks and runs on foot with his
// own capsule body, mounts a horse standing near him and rides it (the horse's controller then
// takes the keys), fights with a sword (a strike on a side hits what is within reach in front)
// and with the guns in his weapon slots (a shot is a ray cast along the aim), aims, locks on
// to the nearest target in front, and dies once when his health runs out. docs/riding.md ("The
// rider") holds the rules and the keys.

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"
#include "platform/packages/damage.h"

namespace tr {

class SceneObject;
class HorseController;
class RangedWeapon;
class RigidBody;
class Collider;

// Marks something a rider may lock on to (an outlaw, a target board); the aim goes to the point
// `height` metres above its object's origin.
class LockOnTarget : public Component {
  public:
    float height = 1.2f;

    glm::vec3 aimPoint() const;
};

class RiderController : public Component {
  public:
    float health = 100;  // hit points; the rider is dead at 0 or below

    // --- on foot ---
    bool playerInput = false;  // read the keys (the player's rider)
    // Read F (call the horse), R (reload) and the weapon keys (1-4, 0, the wheel) too. Off where
    // the HUD has touch buttons on those keys, so that one key press is one action.
    bool buttonKeys = true;
    float walkSpeed = 1.6f;   // m/s, W held
    float runSpeed = 4.5f;    // m/s, W with Shift held
    float backSpeed = 1.2f;   // m/s, S held
    float turnRate = 150;     // degrees per second, A / D held
    float acceleration = 12;  // m/s², speeding up and slowing down on foot

    // --- the horse ---
    float mountDistance = 3;        // metres from the rider to a horse he can mount
    float dismountDistance = 1.5f;  // metres to the horse's left where he is set down
    // Mount the nearest horse in reach at the first frame, or as soon as one is in reach,
    // until he mounts or walks off.
    bool mountOnStart = false;
    EventList onMount;      // raised with true once seated
    EventList onDismount;   // raised with false once set down
    EventList onCallHorse;  // F: whistle for the horse (content wires the game's call)

    // --- fighting ---
    float chestHeight = 1.3f;        // metres above the origin the shot leaves from, on foot
    float seatedChestHeight = 0.8f;  // the same above the saddle, mounted
    float meleeReach = 1.1f;         // metres in front of the chest the sword strikes
    float meleeRadius = 0.6f;        // metres, the sphere the strike sweeps
    float meleeDamage = 20;          // hit points a strike takes
    float lockOnRange = 40;          // metres
    float lockOnAngle = 60;          // degrees off the facing a target may be, either side
    bool swordRightSide = true;      // the sword is in the right hand
    // Slots 1..N (slot i is entry i-1): objects that may carry a RangedWeapon. Slot 0 is the
    // sword (no gun).
    std::vector<Ref<SceneObject>> weapons;
    int slot = 0;           // the chosen slot
    EventList onDamage;     // each hit dealt, raised with the object hit
    EventList onDeath;      // once, when health first reaches 0 or below; with the rider
    EventList onSwordSide;  // the sword drawn or changing hands; with true for the right
    EventList onAimStart;
    EventList onAimEnd;
    EventList onLockOn;  // a target locked on to, raised with it
    EventList onFire;    // each shot or strike the rider makes

    // Turns the side the attack is asked for into the side it strikes on; unset, the sword's
    // hand decides (a strike asked for +1 lands on the sword's side).
    std::function<int(int)> meleeSideFilter;

    // --- readings ---
    Ref<SceneObject> horse;       // the horse ridden; null on foot
    Ref<SceneObject> lockTarget;  // the target locked on to; null when none
    Ref<SceneObject> lastHit;     // the object the latest hit landed on
    bool aiming = false;
    int lastStrikeSide = 0;  // side of the latest strike; 0 before the first
    int strikes = 0;
    int shots = 0;     // rays cast
    int hits = 0;      // shots and strikes that hit something
    float walked = 0;  // metres gone on foot (commanded; a wall stops the count too)
    DamageRecord lastDamage;

    // Adds `delta` (negative hurts) to the health; the first time it reaches 0 or below the
    // rider dies.
    void ChangeHealth(float delta);
    bool dead() const { return deathRaised_; }

    bool mounted() const { return static_cast<bool>(horse); }
    void setMounted(bool on);
    // Mounts the nearest living horse within `mountDistance` that nobody rides; false (nothing
    // changes) when there is none, or the rider is dead or already mounted.
    bool Mount();
    bool mountHorse(HorseController& h);  // that horse, if within reach
    // Sets the rider down on the ground beside his horse; false on foot.
    bool Dismount();
    void ToggleMount();
    void CallHorse() { onCallHorse.invoke(); }

    // One step of commands from code (an AI rider, tests): forward in [-1, 1] (+1 forward),
    // turn in [-1, 1] (+1 right), run. Used for the next physics step on foot.
    void drive(float forward, float turn, bool run);

    // A melee attack asked for side `side` (+1 right, -1 left).
    void MeleeAttack(int side);
    // Shoots the gun in hand, or strikes with the sword when the rider holds none.
    void Fire();
    void SetAiming(bool on);
    // Locks on to the nearest target in front, or lets go of the one held.
    void ToggleLockOn();
    // The nearest lock-on target within range and angle in front; null when none.
    SceneObject* findLockOnTarget() const;
    void SelectSlot(int index);
    void NextSlot();
    void PreviousSlot();
    void SwitchSwordHand();
    // The gun in hand: the chosen slot's RangedWeapon; a rider with no slots uses the current
    // ranged weapon. Null for the sword.
    RangedWeapon* weapon() const;

    // Where shots leave from and the unit direction they go, this moment.
    glm::vec3 aimOrigin() const;
    glm::vec3 aimDirection() const;
    // The rider's velocity, m/s: his horse's when mounted.
    glm::vec3 velocity() const;

    // Code that hears every hit this rider deals (the game's relays, tests).
    int listenDamage(std::function<void(const DamageRecord&)> callback);
    void unlistenDamage(int id);

    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onDisable() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onLateUpdate() override;

  private:
    void followSeat();
    void standUp();
    void walk(const glm::vec3& heading, float dt);  // moves a kinematic rider one step
    RigidBody* body() const;
    bool ignores(const SceneObject& o) const;  // the rider himself and the horse he rides
    void deal(SceneObject& receiver, const glm::vec3& direction, const glm::vec3& point,
              float amount);
    void equip(int index, bool on);
    void readKeys();

    bool deathRaised_ = false;
    bool mountPending_ = false;  // mountOnStart still looking for a horse
    bool seated_ = false;
    Ref<SceneObject> seat_;         // the horse's Saddle (or the horse), followed while mounted
    float forward_ = 0, turn_ = 0;  // this step's commands
    bool run_ = false;
    bool driven_ = false;
    float speed_ = 0;      // m/s along the heading, on foot
    float fallSpeed_ = 0;  // m/s downwards, a kinematic rider off the ground
    float yaw_ = 0;
    bool hasYaw_ = false;
    // Saved at mount, given back at dismount.
    bool wasKinematic_ = false;
    std::vector<std::pair<Ref<Collider>, bool>> triggers_;
    Ref<RigidBody> horseBody_;
    // The saddle's and his own world versions when he was last set in it.
    bool followed_ = false;
    uint64_t seatVersion_ = 0,
             ownVersion_ = 0;  // the body his colliders make no pair with while seated
    std::vector<std::pair<int, std::function<void(const DamageRecord&)>>> listeners_;
    int nextListener_ = 1;
};

// The items the rider carries (objects in the scene).
class RiderInventory : public Component {
  public:
    std::vector<Ref<SceneObject>> items;
    float dropRadius = 1;  // metres from the rider dropped items land

    // Destroys every item and empties the list.
    void DestroyAllItems();
    // Sets every item down on the ground in a ring around the rider, no longer carried, and
    // empties the list.
    void dropAllItems();
};

// A patch that hurts the riders in it (a campfire, a nest of rattlers): a trigger collider on
// the same object; `damage` hit points on entering and again every `interval` seconds inside.
class RiderHazard : public Component {
  public:
    float damage = 40;
    float interval = 1;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    struct Inside {
        Ref<RiderController> rider;
        double nextHit;
    };
    std::vector<Inside> inside_;
};

class TypeRegistry;
// Registers the rider package: the rider, his inventory, lock-on targets and hazards with the names
// content uses; safe to call again.
void registerRiderTypes(TypeRegistry& reg);

}  // namespace tr
