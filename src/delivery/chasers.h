#pragma once
// The chasers of the delivery runs: Move follows its target over the navigation mesh, thief
// runs for its target until it is within 5 m and then stands, destroy_man removes the markers
// it reaches. movetowards is a marker component with no behaviour of its own.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class NavMeshAgent;
class SceneObject;
}  // namespace tr

namespace tr::game {

class Move : public Component {
  public:
    Ref<NavMeshAgent> navMesh;  // taken from this object before the first frame
    Ref<SceneObject> player;    // the target
    bool stop = false;
    float dist = 0;  // not used

    void onStart() override;
    void onUpdate() override;
};

class thief : public Component {
  public:
    // Within this many metres of path from its target the thief gives up running.
    static constexpr float StandDistance = 5;

    Ref<NavMeshAgent> navMesh;  // taken from this object before the first frame
    Ref<SceneObject> player;    // the target it runs for
    bool stop = false;
    float dist = 0;  // not used

    void onStart() override;
    void onUpdate() override;
    // Reaching an object tagged "Destinatoin" ends the run: the thief got away.
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;

  private:
    void reached(SceneObject& other);
};

class destroy_man : public Component {
  public:
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;

  private:
    void reached(SceneObject& other);
};

class movetowards : public Component {};

}  // namespace tr::game
