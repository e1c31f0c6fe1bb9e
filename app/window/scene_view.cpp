#include "window/scene_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/kernel/world.h"
#include "platform/packages/cable.h"
#include "platform/physics/collider.h"
#include "platform/render_hint.h"

namespace tr::app {

namespace {

// Default colours, for objects whose render hint gives none.
constexpr glm::vec4 kHorseBrown{0.50f, 0.31f, 0.16f, 1}, kPlayerBlue{0.20f, 0.36f, 0.78f, 1},
    kCheckpointYellow{1.00f, 0.86f, 0.15f, 0.40f}, kDeathZoneRed{0.80f, 0.12f, 0.10f, 1},
    kGroundSand{0.80f, 0.70f, 0.50f, 1}, kTriggerGlass{1, 1, 1, 0.15f},
    kWeatheredWood{0.56f, 0.46f, 0.36f, 1};
constexpr glm::vec4 kHorseDark{0.16f, 0.10f, 0.07f, 1}, kSaddleRed{0.45f, 0.13f, 0.08f, 1},
    kSkin{0.86f, 0.66f, 0.50f, 1}, kHatBrown{0.32f, 0.21f, 0.12f, 1}, kShadow{0, 0, 0, 0.3f};

const RenderHint* hintOf(const SceneObject& o) {
    auto* h = o.getComponent<RenderHint>();
    return h && h->enabled() ? h : nullptr;
}

bool has(const SceneObject& o, std::string_view type) {
    const Component* c = o.getComponent(type);
    return c && c->enabled();
}

glm::vec4 colorOf(const SceneObject& o, const Collider& c, const RenderHint* hint) {
    if (hint && hint->hasColor())
        return {hint->color.r, hint->color.g, hint->color.b, hint->color.a};
    if (o.tag() == "Horse") return kHorseBrown;
    if (o.tag() == "Player") return kPlayerBlue;
    if (has(o, "CheckPoint")) return kCheckpointYellow;
    if (has(o, "DeathZone")) return kDeathZoneRed;
    if (dynamic_cast<const PlaneCollider*>(&c)) return kGroundSand;
    if (c.isTrigger) return kTriggerGlass;
    return kWeatheredWood;
}

RenderShape shapeOf(const SceneObject& o, const ColliderGeometry& g, const RenderHint* hint) {
    if (hint && hint->shape != RenderShape::Auto) return hint->shape;
    if (o.tag() == "Horse" && g.kind == ColliderGeometry::Kind::Box) return RenderShape::Horse;
    if (o.tag() == "Player" && g.kind == ColliderGeometry::Kind::Capsule) return RenderShape::Rider;
    return RenderShape::Collider;
}

glm::vec4 shade(glm::vec4 c, float f) {
    return {glm::vec3(c) * f, c.a};
}

glm::mat4 place(const glm::vec3& at, const glm::vec3& size, float pitchDegrees = 0) {
    glm::mat4 m = glm::translate(glm::mat4(1), at);
    if (pitchDegrees != 0) m = glm::rotate(m, glm::radians(pitchDegrees), {1, 0, 0});
    return glm::scale(m, size);
}

// A capsule along y of `height` end to end, `diameter` across, centred on `at`.
void capsule(std::vector<DrawPart>& out, const glm::mat4& frame, const glm::vec3& at,
             float diameter, float height, const glm::vec4& color) {
    const float body = std::max(height - diameter, 0.0f);
    out.push_back({UnitShape::Cylinder, frame * place(at, {diameter, body, diameter}), color});
    for (float end : {-0.5f, 0.5f})
        out.push_back({UnitShape::Sphere,
                       frame * place(at + glm::vec3(0, end * body, 0), glm::vec3(diameter)),
                       color});
}

// A soft dark patch on the ground under a figure, so that it stands on the ground rather than
// floating over it.
void shadow(std::vector<DrawPart>& out, const glm::mat4& frame, const glm::vec3& feet,
            const glm::vec2& size) {
    out.push_back({UnitShape::Sphere,
                   frame * place(feet + glm::vec3(0, 0.03f, 0), {size.x, 0.02f, size.y}), kShadow});
}

// The box a figure is fitted into: `frame` maps the unit cube onto it.
struct FitBox {
    glm::mat4 frame;  // the box's centre and axes, world
    glm::vec3 size;   // metres
};

// A horse facing +z: body, four legs, neck, head, tail and saddle, laid out for a 1.2 by 2 by
// 2.4 m box around its centre and stretched to the box it is given.
void horse(std::vector<DrawPart>& out, const FitBox& box, const glm::vec4& coat) {
    const glm::mat4 f = glm::scale(box.frame, box.size / glm::vec3(1.2f, 2.0f, 2.4f));
    const glm::vec4 legs = shade(coat, 0.72f), dark{glm::vec3(kHorseDark), coat.a};
    out.push_back({UnitShape::Cube, f * place({0, 0.3f, -0.05f}, {0.72f, 0.7f, 1.6f}), coat});
    for (float x : {-0.22f, 0.22f})
        for (float z : {-0.62f, 0.55f})
            out.push_back({UnitShape::Cube, f * place({x, -0.45f, z}, {0.18f, 1.1f, 0.2f}), legs});
    out.push_back({UnitShape::Cube, f * place({0, 0.75f, 0.8f}, {0.32f, 0.9f, 0.42f}, 35), coat});
    out.push_back({UnitShape::Cube, f * place({0, 0.95f, 1.02f}, {0.28f, 0.32f, 0.66f}, 25), coat});
    for (float x : {-0.09f, 0.09f})
        out.push_back({UnitShape::Cube, f * place({x, 1.12f, 0.82f}, {0.06f, 0.14f, 0.06f}), dark});
    out.push_back({UnitShape::Cube, f * place({0, 0.98f, 0.62f}, {0.1f, 0.55f, 0.14f}, 35), dark});
    out.push_back(
        {UnitShape::Cube, f * place({0, 0.15f, -0.92f}, {0.12f, 0.7f, 0.14f}, -20), dark});
    out.push_back(
        {UnitShape::Cube, f * place({0, 0.67f, 0.05f}, {0.76f, 0.08f, 0.5f}), kSaddleRed});
    shadow(out, f, {0, -1, 0}, {1.1f, 2.3f});
}

// A rider standing along y: a body capsule, a head and a wide-brimmed hat, laid out for a
// 0.8 by 1.8 by 0.8 m box and stretched to the box it is given.
void rider(std::vector<DrawPart>& out, const FitBox& box, const glm::vec4& shirt) {
    const glm::mat4 f = glm::scale(box.frame, box.size / glm::vec3(0.8f, 1.8f, 0.8f));
    capsule(out, f, {0, -0.22f, 0}, 0.56f, 1.36f, shirt);
    out.push_back({UnitShape::Sphere, f * place({0, 0.6f, 0}, glm::vec3(0.32f)), kSkin});
    out.push_back(
        {UnitShape::Cylinder, f * place({0, 0.73f, 0}, {0.62f, 0.04f, 0.62f}), kHatBrown});
    out.push_back({UnitShape::Cylinder, f * place({0, 0.82f, 0}, {0.3f, 0.16f, 0.3f}), kHatBrown});
    shadow(out, f, {0, -0.9f, 0}, {0.7f, 0.7f});
}

float largest(const glm::vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// The unit y axis turned onto a capsule's axis (0 = x, 1 = y, 2 = z).
glm::mat4 axisTurn(int direction) {
    if (direction == 0) return glm::rotate(glm::mat4(1), glm::radians(-90.0f), {0, 0, 1});
    if (direction == 2) return glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0});
    return glm::mat4(1);
}

// A horse's body box and the sphere it stands on are one figure: the box's figure reaches down
// to the foot of the sphere, and the sphere itself is not drawn.
const BoxCollider* horseBody(const SceneObject& o) {
    return o.tag() == "Horse" ? o.getComponent<BoxCollider>() : nullptr;
}

void reachDownToFeet(const SceneObject& o, ColliderGeometry& g) {
    float bottom = g.center.y - g.size.y / 2;
    for (const SphereCollider* s : o.getComponents<SphereCollider>())
        if (s->enabled()) bottom = std::min(bottom, s->center.y - s->radius);
    const float top = g.center.y + g.size.y / 2;
    g.size.y = top - bottom;
    g.center.y = (top + bottom) / 2;
}

void addCollider(SceneDraw& d, const SceneObject& o, const Collider& c) {
    ColliderGeometry g = c.geometry();
    const RenderHint* hint = hintOf(o);
    if (const BoxCollider* body = horseBody(o);
        body && &c != body && (!hint || hint->shape == RenderShape::Auto))
        return;
    if (horseBody(o) == &c && shapeOf(o, g, hint) == RenderShape::Horse) reachDownToFeet(o, g);
    const glm::vec4 color = colorOf(o, c, hint);
    const Transform& t = o.transform();
    const glm::vec3 scale = t.lossyScale();
    // Pose without scale: spheres and capsules take the scale the way the physics does.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    const glm::mat4 scaled = glm::scale(pose, scale);
    using Kind = ColliderGeometry::Kind;
    // The box the collider fills, for the figures.
    FitBox box{glm::translate(scaled, g.center), g.size};
    if (g.kind == Kind::Capsule) {
        glm::vec3 size(g.radius * 2);
        size[g.direction] = std::max(g.height, g.radius * 2);
        box.size = size;
    } else if (g.kind == Kind::Sphere) {
        box.size = glm::vec3(g.radius * 2);
    }
    switch (shapeOf(o, g, hint)) {
        case RenderShape::Horse:
            horse(d.parts, box, color);
            return;
        case RenderShape::Rider:
            rider(d.parts, box, color);
            return;
        case RenderShape::Auto:
        case RenderShape::Collider:
            break;
    }
    switch (g.kind) {
        case Kind::Box:
            d.parts.push_back({UnitShape::Cube, glm::scale(box.frame, g.size), color});
            break;
        case Kind::Sphere: {
            const glm::mat4 at = glm::translate(pose, scale * g.center);
            d.parts.push_back({UnitShape::Sphere,
                               glm::scale(at, glm::vec3(g.radius * 2 * largest(scale))), color});
            break;
        }
        case Kind::Capsule: {
            glm::vec3 across = scale;
            across[g.direction] = 0;
            const float diameter = g.radius * 2 * largest(across);
            const float height = std::max(g.height * std::abs(scale[g.direction]), diameter);
            const glm::mat4 frame = glm::translate(pose, scale * g.center) * axisTurn(g.direction);
            capsule(d.parts, frame, glm::vec3(0), diameter, height, color);
            break;
        }
        case Kind::Plane:
            d.parts.push_back(
                {UnitShape::Square, glm::scale(box.frame, {g.size.x, 1, g.size.z}), color, true});
            d.hasGround = true;
            break;
        case Kind::Mesh:
            d.meshes.push_back({c.worldTriangles(), color});
            break;
    }
}

// A rope as a row of thin rods through its drawn points, hanging as its slack lets it.
void addRope(SceneDraw& d, const Cable& rope) {
    constexpr float kThickness = 0.05f;  // metres: a lead rope, seen from the saddle
    const glm::vec4 hemp{0.55f, 0.42f, 0.25f, 1};
    const std::vector<glm::vec3> points = rope.points();
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 from = points[i - 1], to = points[i];
        const float length = glm::length(to - from);
        if (length < 1e-4f) continue;
        // The rod's own z runs along the piece; x and y square to it.
        const glm::vec3 z = (to - from) / length;
        const glm::vec3 up = std::abs(z.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 x = glm::normalize(glm::cross(up, z));
        const glm::vec3 y = glm::cross(z, x);
        glm::mat4 along(1);
        along[0] = glm::vec4(x, 0);
        along[1] = glm::vec4(y, 0);
        along[2] = glm::vec4(z, 0);
        const glm::mat4 model = glm::translate(glm::mat4(1), (from + to) * 0.5f) * along *
                                glm::scale(glm::mat4(1), {kThickness, kThickness, length});
        d.parts.push_back({UnitShape::Cube, model, hemp, false});
    }
}

// The far clip the game set: the viewed object's Camera, else the scene's first enabled one;
// a camera rig's active shot above the viewed object takes its lens's far clip over, as the
// rig drives the live camera.
float farClipOf(World& world, const SceneObject& viewed) {
    const Camera* cam = viewed.getComponent<Camera>();
    if (cam && !cam->enabled()) cam = nullptr;
    if (!cam)
        for (const SceneObject* o : world.objects())
            if (auto* c = o->getComponent<Camera>(); c && c->enabled() && o->activeInHierarchy()) {
                cam = c;
                break;
            }
    float far = cam ? cam->farClipPlane : kFarPlane;
    for (const SceneObject* o = &viewed; o; o = o->parent())
        if (auto* shot = o->getComponent<VirtualCamera>(); shot && shot->enabled())
            far = shot->lensFarClipPlane;
    return far > kNearPlane ? far : kFarPlane;
}

}  // namespace

std::optional<CameraView> findCamera(World& world) {
    const SceneObject* found = nullptr;
    for (const SceneObject* o : world.objects())
        if (o->activeInHierarchy() && has(*o, "CameraScript")) {
            found = o;
            break;
        }
    if (!found) found = world.findWithTag("MainCamera");
    if (!found)
        for (const SceneObject* o : world.objects())
            if (auto* ears = o->getComponent<AudioListener>();
                o->activeInHierarchy() && ears && ears->enabled()) {
                found = o;
                break;
            }
    if (!found) return std::nullopt;
    return CameraView{found, found->transform().position(), found->transform().rotation(),
                      farClipOf(world, *found)};
}

SceneDraw collectScene(World& world) {
    SceneDraw d;
    for (const SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const Collider* c : o->getComponents<Collider>())
            if (c->enabled()) addCollider(d, *o, *c);
        // A rope is drawn while it is on and both its ends are there.
        if (const Cable* rope = o->getComponent<Cable>();
            rope && rope->enabled() && rope->startObject() && rope->endObject())
            addRope(d, *rope);
    }
    return d;
}

glm::mat4 viewMatrix(const CameraView& camera) {
    const glm::vec3 forward = camera.rotation * glm::vec3(0, 0, 1);
    const glm::vec3 up = camera.rotation * glm::vec3(0, 1, 0);
    return glm::lookAtLH(camera.position, camera.position + forward, up);
}

glm::mat4 projectionMatrix(float aspect, float farClip) {
    return glm::perspectiveLH_NO(glm::radians(kFieldOfViewDegrees), aspect, kNearPlane, farClip);
}

}  // namespace tr::app
