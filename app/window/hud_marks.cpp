#include "window/hud_marks.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/world.h"
#include "platform/packages/minimap.h"
#include "platform/packages/offscreen_indicator.h"

namespace tr::app {

namespace {

// Height is ignored, so only ground distance counts. An offset of (180, 240) is 300 long, is
// scaled by 120 / 300 to (72, 96) and is flagged as at the edge. The division is reached only when
// `d` exceeds the range, so it cannot be by zero.
void addMark(MinimapDraw& map, MapMark::Kind kind, glm::vec3 at, glm::vec3 player) {
    MapMark m;
    m.kind = kind;
    m.offset = {at.x - player.x, at.z - player.z};
    const float d = glm::length(m.offset);
    if (d > kMinimapRange) {
        m.offset *= kMinimapRange / d;
        m.atEdge = true;
    }
    map.marks.push_back(m);
}

}  // namespace

std::optional<MinimapDraw> collectMinimap(World& world) {
    auto* minimap = world.findObjectOfType<Minimap>();
    SceneObject* player = world.findWithTag("Player");
    if (!minimap || !minimap->enabled() || !player) return std::nullopt;
    const glm::vec3 at = player->transform().position();
    const glm::vec3 f = player->transform().forward();
    MinimapDraw map;
    map.heading = std::atan2(f.x, f.z);
    // Checkpoints by their type's name: the window knows the level's types only by name.
    for (const SceneObject* o : world.objects())
        if (o && o->activeInHierarchy())
            if (const Component* c = o->getComponent("CheckPoint"); c && c->enabled())
                addMark(map, MapMark::Kind::CheckPoint, o->transform().position(), at);
    if (auto* ind = world.findObjectOfType<OffscreenIndicator>())
        for (const auto& t : ind->temporaryTargets)
            if (t && t->activeInHierarchy())
                addMark(map, MapMark::Kind::Goal, t->transform().position(), at);
    // A switched-off marker (a fallen gunman's) is drawn no more than a hidden one.
    for (auto* item : world.findObjectsOfType<MinimapItem>())
        if (item->shown && item->enabled() && &item->object() != player)
            addMark(map,
                    item->playerHorse ? MapMark::Kind::Horse
                    : item->post      ? MapMark::Kind::CheckPoint
                                      : MapMark::Kind::Item,
                    item->object().transform().position(), at);
    map.marks.push_back(MapMark{MapMark::Kind::Player, {0, 0}, false});  // drawn last, on top
    return map;
}

std::vector<EdgeArrow> collectEdgeArrows(World& world, const CameraView& camera, float width,
                                         float height, float margin) {
    std::vector<EdgeArrow> out;
    auto* ind = world.findObjectOfType<OffscreenIndicator>();
    if (!ind || !ind->enabled() || width <= 2 * margin || height <= 2 * margin) return out;
    std::vector<glm::vec3> targets;
    for (auto* t : world.findObjectsOfType<OffscreenTarget>())
        if (t->shown && t->enabled()) targets.push_back(t->object().transform().position());
    for (const auto& t : ind->temporaryTargets)
        if (t && t->activeInHierarchy()) targets.push_back(t->transform().position());
    const glm::mat4 vp = projectionMatrix(width / height, camera.farClip) * viewMatrix(camera);
    const glm::vec2 centre{width / 2, height / 2};
    const glm::vec2 half{width / 2 - margin, height / 2 - margin};
    for (const glm::vec3& p : targets) {
        const glm::vec4 clip = vp * glm::vec4(p, 1);
        const bool ahead = clip.w > 1e-4f;
        glm::vec2 ndc{clip.x / std::abs(clip.w), clip.y / std::abs(clip.w)};
        if (std::abs(clip.w) < 1e-4f) ndc = {clip.x, clip.y};
        if (ahead && std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) continue;  // in view
        // Pixels from the centre, y down. Dividing by |w| keeps a target behind the camera on
        // the side it is on (its x and y are not mirrored).
        glm::vec2 dir{ndc.x * width / 2, -ndc.y * height / 2};
        if (glm::length(dir) < 1e-3f) dir = {0, 1};  // straight behind: point down
        // Out along the direction until the inset box's edge.
        const float sx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
        const float sy = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
        const float s = std::min(sx, sy);
        out.push_back(EdgeArrow{centre + dir * s, std::atan2(dir.y, dir.x)});
    }
    return out;
}

}  // namespace tr::app
