#pragma once
// A rider's ragdoll: the bodies of his limbs (every RigidBody on the object's "Hips" descendant
// and under it, joined by hinges) are held kinematic, moving with their transforms, while the
// rider lives; released, they go limp and fall with the rider's velocity. The game makes one
// from the rider's ragdoll template where he dies (content/templates/Ragdoll_<Name>.json, which
// release on start).

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {

class RigidBody;
class SceneObject;

class Ragdoll : public Component {
  public:
    bool releaseOnStart = false;  // a ragdoll made at the death: limp from its first frame
    Ref<SceneObject> source;      // whose velocity the limbs take (a rider, or any body)
    bool released = false;        // reading

    // Lets the limbs go, with the velocity of `source` (none when there is no source); once.
    void Release();
    void ReleaseFrom(SceneObject* from);
    // The limbs' bodies: on the Hips and everything under it.
    std::vector<RigidBody*> bodies() const;

    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;

  private:
    void hold();
};

class TypeRegistry;
// Registers the rider's ragdoll with the names content uses; safe to call again.
void registerRagdollTypes(TypeRegistry& reg);

}  // namespace tr
