#pragma once
// The component both fuzzers put in their worlds: a field of every kind content and the console
// can set, and an operation of every argument kind, so that every field reader and every call
// path meets the input.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/type_registry.h"
#include "platform/ui.h"

namespace fuzz {

class FuzzProbe : public tr::Component {
  public:
    int count = 0;
    uint8_t small = 0;
    float speed = 1;
    bool flag = false;
    std::string label = "idle";
    tr::Color tint;
    glm::vec2 v2{0, 0};
    glm::vec3 v3{0, 0, 0};
    glm::vec4 v4{0, 0, 0, 0};
    std::vector<float> weights;
    std::vector<bool> flags;
    std::vector<tr::Ref<tr::SceneObject>> waypoints;
    tr::Ref<tr::SceneObject> target;
    tr::Ref<tr::Text> caption;
    const tr::Template* spawn = nullptr;
    std::vector<const tr::Template*> spawns;
    tr::EventList onHit;

    void Add(int n) { count += n; }
    void SetSpeed(float s) { speed = s; }
    void Rename(std::string s) { label = std::move(s); }
    void Say(std::string s) { label = std::move(s); }
    void Aim(tr::SceneObject* o) { target = o; }
    void Hit() { onHit.invoke(); }
    void StartTimer() { invoke("Hit", 0.05f); }
};

// Registers FuzzProbe in `reg`; the Component base must be registered already.
inline void registerFuzzProbe(tr::TypeRegistry& reg) {
    reg.type<FuzzProbe>("FuzzProbe")
        .base<tr::Component>()
        .field("count", &FuzzProbe::count)
        .field("small", &FuzzProbe::small)
        .field("speed", &FuzzProbe::speed)
        .field("flag", &FuzzProbe::flag)
        .field("label", &FuzzProbe::label)
        .field("tint", &FuzzProbe::tint)
        .field("v2", &FuzzProbe::v2)
        .field("v3", &FuzzProbe::v3)
        .field("v4", &FuzzProbe::v4)
        .field("weights", &FuzzProbe::weights)
        .field("flags", &FuzzProbe::flags)
        .field("waypoints", &FuzzProbe::waypoints)
        .field("target", &FuzzProbe::target)
        .field("caption", &FuzzProbe::caption)
        .field("spawn", &FuzzProbe::spawn)
        .field("spawns", &FuzzProbe::spawns)
        .field("onHit", &FuzzProbe::onHit)
        .op("Add", &FuzzProbe::Add)
        .op("SetSpeed", &FuzzProbe::SetSpeed)
        .op("Rename", &FuzzProbe::Rename)
        .op("Say", &FuzzProbe::Say)
        .op("Aim", &FuzzProbe::Aim)
        .op("Hit", &FuzzProbe::Hit)
        .op("StartTimer", &FuzzProbe::StartTimer);
}

}  // namespace fuzz
