#pragma once
// Scenes: a build order of names from content; asynchronous loads by name or build index that
// report progress over a few frames and replace the current scene at the end of a frame.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kernel/template.h"

namespace tr {

class World;
class WorldSystem;

// A running scene load, readable by whoever asked for it.
struct SceneLoad {
    std::string name;
    int index = -1;
    float progress = 0;  // [0, 1]; 0.9 while waiting to be activated, 1 when done
    bool isDone = false;
    bool failed = false;
    int framesLeft = 0;
};

// Where the last activation of a scene spent its time, seconds of the wall clock (a few clock
// reads a load): what the load benchmark reports part by part.
struct SceneLoadTiming {
    double build = 0;      // the new scene's objects built, detached
    double teardown = 0;   // the old scene's objects destroyed
    double callbacks = 0;  // the new objects' creation and activation callbacks
    // Each system's sceneLoaded() (the navigation mesh's bake read, for one), in system order.
    std::vector<std::pair<const WorldSystem*, double>> systems;
    double system(const WorldSystem* s) const;
    double total() const;
};

class SceneManager {
  public:
    explicit SceneManager(World& world) : world_(world) {}

    void setBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    int buildIndexOf(std::string_view name) const;
    void addScene(std::string name, std::shared_ptr<SceneSource> source);
    bool hasScene(std::string_view name) const;

    // Starts loading; the returned load reports progress. An unknown name or index logs one
    // line and returns a load that has failed (a pending load goes on). A newer request that
    // goes ahead (or loadNow) replaces a pending one, which at once reads done and failed.
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadAsync(int buildIndex);
    // Replaces the current scene at once (start-up, tests, the console).
    bool loadNow(std::string_view name);

    const std::string& activeName() const { return activeName_; }
    int activeIndex() const { return activeIndex_; }
    const SceneLoadTiming& lastLoadTiming() const { return timing_; }
    // Frames an asynchronous load takes before it is activated (>= 1).
    int loadFrames = 3;

    // Called by the world at the end of each frame.
    void endOfFrame();

  private:
    bool activate(const std::string& name);
    void supersede(std::string_view by);
    World& world_;
    std::vector<std::string> buildOrder_;
    std::unordered_map<std::string, std::shared_ptr<SceneSource>> scenes_;
    std::shared_ptr<SceneLoad> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
    SceneLoadTiming timing_;
};

}  // namespace tr
