#pragma once
// The tween package: moves a transform to a position over a duration. Game code starts a move
// and lets it run; the move steps once a frame, after the per-frame calls, in scaled time (it
// stands still while the time scale is 0). Moves are linear in time.
//
//   Tweens::of(world).move(camera, spot.position(), 3.0f);
//
// One object has at most one move: a new move of the same object replaces the running one and
// starts from where the object is now. A move of an object that has been destroyed ends
// quietly.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/kernel/ref.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr {

class Tweens : public WorldSystem {
  public:
    explicit Tweens(World& world) : world_(world) {}
    // The world's tweens, made on first use.
    static Tweens& of(World& world) { return world.getOrAddSystem<Tweens>(); }

    // Moves `obj`'s world position to `to` (metres) over `seconds` of scaled time; a duration
    // not above 0 places it at once. Returns the move's id (> 0).
    uint64_t move(SceneObject& obj, const glm::vec3& to, float seconds);
    // Stops the move of `obj`, leaving it where it is. False when it had none.
    bool cancel(const SceneObject& obj);
    bool isTweening(const SceneObject& obj) const;
    // Where the running move of `obj` ends; null when it has none.
    const glm::vec3* destination(const SceneObject& obj) const;
    size_t running() const { return moves_.size(); }

    void frameStep(float dt) override;

  private:
    struct Move {
        uint64_t id;
        Ref<SceneObject> obj;
        glm::vec3 from;
        glm::vec3 to;
        float duration;
        float elapsed;
    };
    World& world_;
    std::vector<Move> moves_;
    uint64_t nextId_ = 1;
};

}  // namespace tr
