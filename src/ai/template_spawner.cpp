#include "ai/template_spawner.h"

#include <glm/vec3.hpp>

#include "platform/kernel/event_list.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/value.h"
#include "platform/kernel/world.h"

namespace tr::game {

void TemplateSpawner::onCreate() {
    if (!prefab) {
        world().log().errorf("spawner {}: no template; nothing is made here", object().path());
        return;
    }
    // The places are read before anything is made: what is made becomes a child too.
    std::vector<glm::vec3> places;
    for (SceneObject* c : object().children())
        if (c) places.push_back(c->transform().position());
    if (places.empty()) places.push_back(transform().position());
    for (const glm::vec3& at : places) {
        SceneObject* made = world().instantiate(*prefab, at, transform().rotation(), &object());
        if (!made) {
            world().log().errorf("spawner {}: the template could not be made", object().path());
            return;
        }
        spawned.emplace_back(made);
    }
    if (repeatCalls.empty()) return;
    if (!(repeatEvery > 0)) {
        world().log().errorf("spawner {}: repeatEvery must be above 0 (got {}); no checks run",
                             object().path(), repeatEvery);
        return;
    }
    invokeRepeating("relay", repeatEvery, repeatEvery);
}

void TemplateSpawner::relay() {
    for (const Ref<SceneObject>& r : spawned) {
        SceneObject* o = r.get();
        if (!o || o->destroyed()) continue;
        for (const std::string& call : repeatCalls) {
            const size_t dot = call.find('.');
            const std::string_view type = dot == std::string::npos
                                              ? std::string_view{}
                                              : std::string_view(call).substr(0, dot);
            const std::string_view op = dot == std::string::npos
                                            ? std::string_view(call)
                                            : std::string_view(call).substr(dot + 1);
            callOperation(*o, type, op, Value{}, object().path());
        }
    }
}

}  // namespace tr::game
