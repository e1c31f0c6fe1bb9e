#pragma once
// A world with the platform's types registered, a probe component with a field of each kind content
// can set, and helpers to load scenes and templates from text and to read the error lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/content/content_loader.h"
#include "platform/content/json_scene.h"
#include "platform/kernel/engine_fixture.h"
#include "platform/kernel/event_list.h"
#include "platform/platform_types.h"
#include "platform/ui.h"

namespace tr::test {

enum class Mood { Calm, Angry };

// One field of every kind a content file can set, and two operations for event lists.
class Probe : public Component {
  public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Color tint;
    glm::vec2 offset{0, 0};
    glm::vec3 direction{0, 0, 0};
    glm::vec4 weightsByCorner{0, 0, 0, 0};
    Mood mood = Mood::Calm;
    std::vector<float> weights;
    std::vector<std::string> names;
    std::vector<Ref<SceneObject>> waypoints;
    Ref<SceneObject> target;
    Ref<Text> caption;
    const Template* spawn = nullptr;
    std::vector<const Template*> spawns;
    EventList onHit;

    int hits = 0;
    float lastSpeed = 0;
    void Hit() { ++hits; }
    void SetSpeed(float s) { lastSpeed = s; }
};

inline void registerContentTestTypes() {
    registerTestTypes();  // the platform's types and the Recorder
    registry()
        .type<Probe>("Probe")
        .base<Component>()
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("tint", &Probe::tint)
        .field("offset", &Probe::offset)
        .field("direction", &Probe::direction)
        .field("weightsByCorner", &Probe::weightsByCorner)
        .field("mood", &Probe::mood)
        .field("weights", &Probe::weights)
        .field("names", &Probe::names)
        .field("waypoints", &Probe::waypoints)
        .field("target", &Probe::target)
        .field("caption", &Probe::caption)
        .field("spawn", &Probe::spawn)
        .field("spawns", &Probe::spawns)
        .field("onHit", &Probe::onHit)
        .op("Hit", &Probe::Hit)
        .op("SetSpeed", &Probe::SetSpeed);
}

class ContentTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerContentTestTypes();
    }

    // Error lines logged so far, but for the scene manager's own note that a load failed.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : tr::log().lines())
            if (l.level == LogLevel::Error && !l.text.starts_with("scene load: "))
                out.push_back(l.text);
        return out;
    }

    // Registers the scene `name` from `text` (named "scene.json" in error lines) and loads it
    // at once; false when it failed.
    bool loadScene(const std::string& text, const std::string& name = "S") {
        world.scenes().addScene(name, JsonScene::fromText(text, "scene.json", name));
        return world.scenes().loadNow(name);
    }

    // Checks the template `name` from `text` (named "<name>.json" in error lines); null after
    // logging its error line.
    std::shared_ptr<JsonTemplate> templateFrom(const std::string& text, const std::string& name) {
        std::string error;
        auto t = JsonTemplate::loadText(world, text, name + ".json", name, nullptr, error);
        if (!t) tr::log().error(error);
        return t;
    }
};

// A content folder in the test's temporary directory, written file by file.
class ContentDir {
  public:
    explicit ContentDir(const std::string& name)
        : root_(std::filesystem::path(::testing::TempDir()) / ("tr_content_" + name)) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ContentDir() { std::filesystem::remove_all(root_); }

    void write(const std::string& relative, const std::string& text) const {
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void writeAll(const std::map<std::string, std::string>& files) const {
        for (const auto& [path, text] : files) write(path, text);
    }
    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  private:
    std::filesystem::path root_;
};

}  // namespace tr::test
