#pragma once
// What the window draws of the minimap and the off-screen indicator, worked out from their
// components without any drawing library: the marks of the map around the player, and the
// arrows at the screen's edge toward targets out of view (docs/window.md).

#include <glm/glm.hpp>

#include <optional>
#include <vector>

#include "window/scene_view.h"

namespace tr {
class World;
}

namespace tr::app {

struct MapMark {
    enum class Kind { Player, Horse, Item, Goal, CheckPoint };
    Kind kind = Kind::Item;
    glm::vec2 offset{0, 0};  // metres from the player: x east (+x), y north (+z)
    bool atEdge = false;     // farther than the map reaches: drawn on its rim
};

struct MinimapDraw {
    float heading = 0;  // the player's facing, radians clockwise from north (+z)
    std::vector<MapMark> marks;
};

// The map's reach: a mark farther than this from the player sits on the rim.
constexpr float kMinimapRange = 120;

// The minimap, where a level holds an active Minimap and a player (an active object tagged
// "Player"): the player's horse and the other shown markers (MinimapItem), the off-screen
// indicator's temporary targets (race givers, mission goals) and the active checkpoints.
std::optional<MinimapDraw> collectMinimap(World& world);

struct EdgeArrow {
    glm::vec2 at{0, 0};  // window pixels, just inside the screen's edge
    float angle = 0;     // the way it points, radians, 0 right and growing clockwise (y down)
};

// One arrow for each target of an active OffscreenIndicator (a shown OffscreenTarget on an
// active object, and each temporary target) that the camera does not see: behind it or outside
// the picture. `margin` keeps the arrows that many pixels inside the edge.
std::vector<EdgeArrow> collectEdgeArrows(World& world, const CameraView& camera, float width,
                                         float height, float margin);

}  // namespace tr::app
