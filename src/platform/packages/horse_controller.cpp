#include "platform/packages/horse_controller.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr {

bool FieldCodec<HorseSpeed>::read(const nlohmann::json& j, HorseSpeed& out, ResolveContext& ctx,
                                  std::string& err) {
    if (!j.is_object())
        return err = "expected a horse speed {name, animationSpeed, position}", false;
    HorseSpeed s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok = k == "name"             ? FieldCodec<std::string>::read(*it, s.name, ctx, err)
                  : k == "animationSpeed" ? FieldCodec<float>::read(*it, s.animationSpeed, ctx, err)
                  : k == "position"       ? FieldCodec<float>::read(*it, s.position, ctx, err)
                                          : (err = "unknown key '" + k +
                                             "' of a horse speed (name, animationSpeed, "
                                                   "position)",
                                       false);
        if (!ok) return false;
    }
    out = std::move(s);
    return true;
}

nlohmann::json FieldCodec<HorseSpeed>::write(const HorseSpeed& s) {
    return {{"name", s.name}, {"animationSpeed", s.animationSpeed}, {"position", s.position}};
}

bool FieldCodec<HorseSpeedSet>::read(const nlohmann::json& j, HorseSpeedSet& out,
                                     ResolveContext& ctx, std::string& err) {
    if (!j.is_object()) return err = "expected a horse speed set {name, speeds}", false;
    HorseSpeedSet s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok =
            k == "name" ? FieldCodec<std::string>::read(*it, s.name, ctx, err)
            : k == "speeds"
                ? FieldCodec<std::vector<HorseSpeed>>::read(*it, s.speeds, ctx, err)
                : (err = "unknown key '" + k + "' of a horse speed set (name, speeds)", false);
        if (!ok) return false;
    }
    out = std::move(s);
    return true;
}

nlohmann::json FieldCodec<HorseSpeedSet>::write(const HorseSpeedSet& s) {
    return {{"name", s.name}, {"speeds", FieldCodec<std::vector<HorseSpeed>>::write(s.speeds)}};
}

HorseSpeed* HorseController::speed(int set, int index) {
    if (set < 0 || set >= static_cast<int>(speedSets.size())) {
        world().log().errorf("horse controller on '{}': no speed set {} (it has {})",
                             object().name(), set, speedSets.size());
        return nullptr;
    }
    auto& speeds = speedSets[static_cast<size_t>(set)].speeds;
    if (index < 0 || index >= static_cast<int>(speeds.size())) {
        world().log().errorf("horse controller on '{}': speed set {} has no speed {} (it has {})",
                             object().name(), set, index, speeds.size());
        return nullptr;
    }
    return &speeds[static_cast<size_t>(index)];
}

void HorseController::activateState(const std::string& id) {
    activeState = id;
}

void MaterialChanger::SetMaterialSet(int index) {
    if (index < 0 || index >= static_cast<int>(materialSets.size())) {
        world().log().errorf(
            "material changer on '{}': no material set {} (it has {}); set {} stays",
            object().name(), index, materialSets.size(), current);
        return;
    }
    current = index;
}

bool HorseAiDriver::arrived() const {
    SceneObject* t = target.get();
    if (!t) return false;
    glm::vec3 d = t->transform().position() - transform().position();
    d.y = 0;
    return glm::length(d) <= stoppingDistance;
}

void HorseAiDriver::onUpdate() {
    SceneObject* t = target.get();
    if (!t || arrived()) return;
    glm::vec3 here = transform().position();
    glm::vec3 goal = t->transform().position();
    goal.y = here.y;
    glm::vec3 d = goal - here;
    const float dist = glm::length(d);
    const float step = std::min(speed * world().time().deltaTime, dist - stoppingDistance);
    if (step <= 0) return;
    transform().setPositionAndRotation(here + d / dist * step, math::lookRotation(d / dist));
}

}  // namespace tr
