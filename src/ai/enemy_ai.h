#pragma once
// EnemyAI: a gunman on foot. Within shooting distance of the player's horse he stands, turns
// toward it, switches his animator to "Fire" and casts a ray at the horse every frame; the
// shot itself (sound and muzzle flash, landing where the latest ray hit, the view shake) comes
// through operations that content calls on the firing clip's rhythm (EnemyFireClip). Out of
// range he chases the horse, runs off to a target point or stands idle, by two switches the
// level flips. Arrows and bullets (thrown objects whose names say so, and the player's own
// shots, heard from his rider) and the horse's body hurt him; at zero health his ragdoll goes
// limp, his hat falls and his death events run (which switch his behaviour off).

#include <glm/glm.hpp>

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"
#include "platform/physics/raycast.h"

namespace tr {
class Animator;
class AudioSource;
class Collider;
class Image;
class NavMeshAgent;
class RiderController;
class RigidBody;
class SceneObject;
class Template;
struct DamageRecord;
}  // namespace tr

namespace tr::game {

// The view shake of the player's camera: on while `once` is true. The gunmen's shots set and
// clear it; the camera's shake reads it.
struct playshakeanimation {
    static inline bool once = false;
};

class EnemyAI : public Component {
  public:
    RaycastHit Ray_Hit;                   // the latest shooting ray's hit; no collider after a miss
    const Template* Featherps = nullptr;  // made where a shot misses the player and horse
    const Template* bloodEffect = nullptr;  // hits on the player, on the gunman, trampling
    const Template* gunMuzzle = nullptr;    // the muzzle flash
    Ref<Animator> myAnim;                   // bools "Fire", "Run", "Idle"; one true at a time
    Ref<SceneObject> startraypoint;         // the gun point: the ray's origin, the flash's place
    float MaxDistToShoot = 10;              // shooting distance, metres
    Ref<Image> healthImg;                   // his health is its fill amount, [0, 1]
    float healthDecreaseValue = 0.1f;       // health an arrow or bullet takes
    float dist = 0;                         // last distance to the follow point, metres
    Ref<NavMeshAgent> navMesh;              // moves him
    float lookAtSpeed = 2;                  // turning rate while shooting, blend share per second
    bool canFollowPlayer = false;           // out of range: chase the horse
    bool canRun = true;                     // out of range: move at all
    Ref<AudioSource> audioSrc;              // the gunshot
    Ref<SceneObject> Hips;                  // root of the ragdoll's bodies
    EventList eventsToInvokeWhenDie;        // run at death
    std::vector<Ref<SceneObject>> TargetsToMove;  // run-away targets; may be empty
    Ref<SceneObject> player;                      // the follow point: the horse's "Neck"
    std::vector<Ref<RigidBody>> rbs;              // every body under Hips
    bool setLocation = false;  // a run-away target was chosen since he last was in range
    bool isDead = false;
    bool horseTouched = false;  // trample cooldown running
    bool assignedDes = false;   // goal latch

    // Seconds a shot's miss or blood effect lives, a trample's blood, and the muzzle flash.
    static constexpr float kShotEffectLife = 0.7f;
    static constexpr float kTrampleEffectLife = 0.8f;
    static constexpr float kMuzzleLife = 0.15f;
    static constexpr float kRayLength = 100;  // metres
    static constexpr float kTrampleDamage = 0.05f;
    // Beyond this from the player (metres) he does not steer round others, and a chase asks
    // for a new path only once the neck has moved more than the tolerance (metres).
    static constexpr float kSteerRange = 60;
    static constexpr float kRepathTolerance = 1.5f;

    void Fireanim();
    void Runanim();
    void Idleanim();
    // Sends the agent to the follow point's position.
    void startRunning();
    void canFollowPlayerNow();
    void canRunAnyWay();
    // The gunshot: the sound, and the muzzle flash at the gun point for 0.15 s.
    void audiplay();
    // Lands the shot where the latest ray hit: the player or horse is hurt (the game
    // controller's HitEffect) and bleeds, anything else gets the miss effect; the view shakes.
    void shake();
    void stopshake();
    // A projectile hit him: it goes, and blood comes where it was.
    void Hit(SceneObject* itemThatHit);
    // Takes `val` off his health (kept in [0, 1]); at 0 he dies. Nothing once dead.
    void decreaseHealth(float val);
    void sethorseTouched() { horseTouched = false; }
    void setAssignDest() { assignedDes = false; }

    // His health, [0, 1]: the health image's fill, or his own when there is no image.
    float health() const;
    // Where he runs off to: a uniformly chosen entry of TargetsToMove, else a random goal of
    // the level.
    glm::vec3 runAwayTarget();

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

  private:
    void castShootingRay();
    void chase(NavMeshAgent& agent, const glm::vec3& there, bool near);
    void stopAgent();
    void setAnim(bool fire, bool run, bool idle);
    void effect(const Template* t, const glm::vec3& at, const glm::quat& rotation, float life);
    void listenToPlayersShots();
    void shotByPlayer(const DamageRecord& hit);
    bool isMine(const SceneObject& o) const;

    const Animator* animShownOn_ = nullptr;  // the animator setAnim last wrote to
    uint8_t animShown_ = 0;                  // and what: Fire, Run, Idle as bits 0, 1, 2
    bool chased_ = false;                    // chasedFor_ and chasedTo_ hold his last chase
    glm::vec3 chasedFor_{0, 0, 0};           // where the neck was when the chase was last aimed
    glm::vec3 chasedTo_{0, 0, 0};            // the agent's destination it was given then
    Ref<Collider> rayCollider_;              // Ray_Hit's collider, read again only while it lives
    float ownHealth_ = 1;                    // without a health image
    Ref<RiderController> shooter_;
    int shooterListener_ = 0;
};

}  // namespace tr::game
