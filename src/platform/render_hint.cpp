/*
 * Gives the lower-case names that the RenderShape codec reads and writes.
 */
#include "platform/render_hint.h"

namespace tr {

const char* renderShapeName(RenderShape s) {
    switch (s) {
        case RenderShape::Auto:
            return "auto";
        case RenderShape::Collider:
            return "collider";
        case RenderShape::Horse:
            return "horse";
        case RenderShape::Rider:
            return "rider";
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

}  // namespace tr
