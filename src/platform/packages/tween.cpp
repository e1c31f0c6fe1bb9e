/*
 * Slides objects in straight lines, holding at most one move per object because starting one
 * cancels the last; frameStep advances the list and drops what has ended.
 */
#include "platform/packages/tween.h"

#include <algorithm>

namespace tr {

uint64_t Tweens::move(SceneObject& obj, const glm::vec3& to, float seconds) {
    cancel(obj);
    const uint64_t id = nextId_++;
    // A zero or negative duration jumps at once and stores nothing, which also keeps the division
    // in frameStep away from zero.
    if (seconds <= 0) {
        obj.transform().setPosition(to);
        return id;
    }
    moves_.push_back({id, Ref<SceneObject>(&obj), obj.transform().position(), to, seconds, 0});
    return id;
}

bool Tweens::cancel(const SceneObject& obj) {
    auto it = std::find_if(moves_.begin(), moves_.end(),
                           [&](const Move& m) { return m.obj.get() == &obj; });
    if (it == moves_.end()) return false;
    moves_.erase(it);
    return true;
}

bool Tweens::isTweening(const SceneObject& obj) const {
    return destination(obj) != nullptr;
}

// The pointer aims into moves_, so a later move, cancel or frameStep can invalidate it.
const glm::vec3* Tweens::destination(const SceneObject& obj) const {
    for (const Move& m : moves_)
        if (m.obj.get() == &obj) return &m.to;
    return nullptr;
}

void Tweens::frameStep(float dt) {
    // Index walk over a copy-free list: moves started while stepping are appended and first
    // step next frame.
    const size_t n = moves_.size();
    std::vector<uint64_t> done;
    for (size_t i = 0; i < n; ++i) {
        Move& m = moves_[i];
        SceneObject* o = m.obj.get();
        if (!o || o->destroyed()) {
            done.push_back(m.id);
            continue;
        }
        m.elapsed += dt;
        // With duration 2, elapsed 1.5 gives 0.75; an overshoot to 2.5 clamps to 1 and lands on
        // the target.
        const float t = std::min(1.0f, m.elapsed / m.duration);
        o->transform().setPosition(m.from + (m.to - m.from) * t);
        if (t >= 1.0f) done.push_back(m.id);
    }
    if (done.empty()) return;
    // Erasing waits until the walk is over, so its indices stay valid.
    std::erase_if(moves_, [&](const Move& m) {
        return std::find(done.begin(), done.end(), m.id) != done.end();
    });
}

}  // namespace tr
