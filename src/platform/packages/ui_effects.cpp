/*
 * Advances an unscaled clock that wraps after sweep plus pause; with the defaults, position climbs
 * for one second, then holds 1 for two.
 */
#include "platform/packages/ui_effects.h"

#include <algorithm>

#include "platform/kernel/world.h"

namespace tr {

void ShineEffect::onUpdate() {
    const float cycle = std::max(0.01f, duration) + std::max(0.0f, interval);
    clock_ += world().time().unscaledDeltaTime;
    while (clock_ >= cycle) {
        clock_ -= cycle;
        ++sweeps_;
    }
    position_ = std::min(1.0f, clock_ / std::max(0.01f, duration));
}

}  // namespace tr
