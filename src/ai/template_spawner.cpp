#include "ai/template_spawner.h"

#include <glm/vec3.hpp>

#include "ai/walker_mover.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/value.h"
#include "platform/kernel/world.h"

namespace tr::game {

namespace {

// FNV-1a: a key that stays the same from run to run for the same spawner path and place.
uint64_t placeKey(std::string_view path, size_t index) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : path) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return (h ^ index) * 1099511628211ull;
}

}  // namespace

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
    const std::string path = object().path();
    for (size_t i = 0; i < places.size(); ++i) {
        SceneObject* made =
            world().instantiate(*prefab, places[i], transform().rotation(), &object());
        if (!made) {
            world().log().errorf("spawner {}: the template could not be made", object().path());
            return;
        }
        // Walkers draw from a stream of their own (they draw first before their first frame,
        // which is after this), keyed by the spawner and the place.
        for (navAgentMover* w : made->getComponentsInChildren<navAgentMover>(true))
            w->useRandomStream(placeKey(path, i));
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
