#include "platform/kernel/scene_manager.h"

#include <algorithm>
#include <chrono>

#include "platform/kernel/world.h"

namespace tr {

namespace {
double secondsSince(std::chrono::steady_clock::time_point& t) {
    const auto now = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(now - t).count();
    t = now;
    return s;
}
}  // namespace

double SceneLoadTiming::system(const WorldSystem* s) const {
    for (const auto& [sys, seconds] : systems)
        if (sys == s) return seconds;
    return 0;
}

double SceneLoadTiming::total() const {
    double t = build + teardown + callbacks;
    for (const auto& s : systems) t += s.second;
    return t;
}

int SceneManager::buildIndexOf(std::string_view name) const {
    auto it = std::find(buildOrder_.begin(), buildOrder_.end(), name);
    return it == buildOrder_.end() ? -1 : static_cast<int>(it - buildOrder_.begin());
}

void SceneManager::addScene(std::string name, std::shared_ptr<SceneSource> source) {
    scenes_[std::move(name)] = std::move(source);
}

bool SceneManager::hasScene(std::string_view name) const {
    return scenes_.count(std::string(name)) > 0;
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = std::string(name);
    load->index = buildIndexOf(name);
    if (!hasScene(name)) {
        world_.log().errorf("scene load: no scene named '{}' in the build", name);
        load->failed = true;
        load->isDone = true;
        return load;
    }
    supersede(name);
    load->framesLeft = std::max(1, loadFrames);
    pending_ = load;
    return load;
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        world_.log().errorf("scene load: build index {} is out of range (the build has {} scenes)",
                            buildIndex, buildOrder_.size());
        auto load = std::make_shared<SceneLoad>();
        load->index = buildIndex;
        load->failed = true;
        load->isDone = true;
        return load;
    }
    return loadAsync(buildOrder_[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::loadNow(std::string_view name) {
    if (!hasScene(name)) {
        world_.log().errorf("scene load: no scene named '{}' in the build", name);
        return false;
    }
    if (world_.phase() != FramePhase::Idle) {
        // Inside a frame: replace at this frame's end, like any load.
        auto load = loadAsync(name);
        load->framesLeft = 1;
        return true;
    }
    supersede(name);
    return activate(std::string(name));
}

// Every load that is going ahead (loadAsync, loadNow between frames or inside one) comes here
// first: a pending load it replaces ends as done and failed, at once.
void SceneManager::supersede(std::string_view by) {
    if (!pending_) return;
    world_.log().infof("scene load: '{}' replaces the pending load of '{}'", by, pending_->name);
    // Whoever waits on the old load sees it end without having loaded.
    pending_->failed = true;
    pending_->isDone = true;
    pending_.reset();
}

void SceneManager::endOfFrame() {
    if (!pending_) return;
    auto load = pending_;
    --load->framesLeft;
    int total = std::max(1, loadFrames);
    load->progress =
        0.9f * static_cast<float>(total - load->framesLeft) / static_cast<float>(total);
    if (load->framesLeft > 0) return;
    pending_.reset();
    load->failed = !activate(load->name);
    load->progress = 1.0f;
    load->isDone = true;
}

bool SceneManager::activate(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return false;
    SceneLoadTiming timing;
    auto t = std::chrono::steady_clock::now();
    // Build the new scene detached first, so a scene that fails to build leaves the old one.
    std::vector<SceneObject*> roots;
    if (!it->second->build(world_, roots)) {
        for (auto* r : roots) world_.discardBuilt(*r);
        // The source has said why in one line; the current scene stays.
        return false;
    }
    timing.build = secondsSince(t);
    world_.destroyAllExceptSurvivors();
    timing.teardown = secondsSince(t);
    activeName_ = name;
    activeIndex_ = buildIndexOf(name);
    // Every object of the scene exists (and can be found) before the first creation callback.
    std::vector<std::vector<SceneObject*>> changed(roots.size());
    for (auto* r : roots) world_.registerTree(*r);
    for (size_t i = 0; i < roots.size(); ++i)
        world_.collectFlagChanges(*roots[i], true, changed[i]);
    for (auto& list : changed) world_.runActivationCallbacks(list);
    timing.callbacks = secondsSince(t);
    timing.systems.reserve(world_.systemOrder_.size());
    for (size_t i = 0; i < world_.systemOrder_.size(); ++i) {
        WorldSystem* sys = world_.systemOrder_[i];
        sys->sceneLoaded();
        timing.systems.push_back({sys, secondsSince(t)});
    }
    timing_ = std::move(timing);
    return true;
}

}  // namespace tr
