#pragma once
// navAgentMover: a walker of the world (a civilian) on the navigation mesh. He walks from goal
// to goal at a pace drawn again every 6 to 20 s, hurries when the player's horse comes close,
// is brought back in front of the rider when he has been left far behind, goes down when hit,
// and gets up once the rider has ridden more than 50 m away. docs/ai-criminals.md.

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

#include "platform/animator.h"
#include "platform/kernel/component.h"
#include "platform/kernel/random.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/template.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace tr::game {

class navAgentMover : public Component {
  public:
    static constexpr float kHorseNear = 8;       // metres: he hurries
    static constexpr float kLeftBehind = 100;    // metres from the rider: brought back
    static constexpr float kGetUpDistance = 50;  // metres from the rider: he may get up
    static constexpr float kGoalLatchSeconds = 5;
    // Metres: a walker brought back to the rider is not put this close to a place the player
    // rides to (a giver, a mission's flag, a race's post), where he would stand in the way.
    static constexpr float kPostClearance = 15;
    // Metres from the rider beyond which he walks without steering round other walkers: no
    // one is there to see, and the crowd's steering is most of what a walker costs.
    static constexpr float kSteerRange = 60;

    Ref<NavMeshAgent> nAgent;
    Ref<Animator> animator;  // on the walker or a child
    glm::vec3 destination{0, 0, 0};
    Ref<SceneObject> Aimer;  // shown only while he is up
    const Template* HitEffect = nullptr;
    bool checkForReset = false;  // down, waiting for the rider to go away
    bool canWalkAfterHit = true;
    float speed = 0;  // the pace drawn last
    bool assignedDes = false;

    // A thrown or shot item hit him: the item goes, the hit effect shows, and he goes down.
    void Hit(SceneObject* itemThatHit);
    void dead();
    void checkDifferenceFromRider();
    void checkDifferenceFromHorse();
    void changeSpeed();
    void assignDesToAi();
    void setAssignDest() { assignedDes = false; }
    void setAiBackToNormal(float time);
    void resetHat();
    bool CheckIfLieOnBack();

    // His own random source (pace, goals), keyed by `key` from the world's seed. A walker who
    // has one draws nothing from the world's source, so placing walkers shifts no other pick.
    // Without one (placed by hand) he draws from the world's.
    void useRandomStream(uint64_t key);
    bool hasOwnStream() const { return own_.has_value(); }
    uint64_t streamKey() const { return key_; }
    Random& rng();
    // Whether `at` is at least kPostClearance (horizontally) from every place the player rides
    // to: objects on the minimap and race checkpoints.
    bool clearOfPosts(const glm::vec3& at) const;

    void onStart() override;
    void onUpdate() override;
    void onAnimatorUpdate() override;
    void onTriggerStay(Collider& other) override;

  private:
    Routine backToNormal(float time);
    std::optional<Random> own_;
    // The animator his speed was last written to, and the speed: no one else writes it there.
    const Animator* shownOn_ = nullptr;
    float shownSpeed_ = 0;
    uint64_t key_ = 0;
};

}  // namespace tr::game
