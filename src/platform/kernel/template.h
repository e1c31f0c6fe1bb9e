#pragma once
// Templates: stored object trees that can be instantiated any number of times. Content
// templates come from JSON; code can build one with a function.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tr {

class World;
class SceneObject;

class Template {
  public:
    explicit Template(std::string name) : name_(std::move(name)) {}
    virtual ~Template() = default;
    const std::string& name() const { return name_; }

    // Builds the tree detached from the scene: no callback runs yet. Returns null after one
    // log line when the template cannot be built.
    virtual SceneObject* build(World& world) const = 0;

  private:
    std::string name_;
};

// A template whose tree is made by a function (tests, small engine-made objects).
class CodeTemplate : public Template {
  public:
    using Fill = std::function<void(SceneObject& root)>;
    CodeTemplate(std::string name, Fill fill) : Template(std::move(name)), fill_(std::move(fill)) {}
    SceneObject* build(World& world) const override;

  private:
    Fill fill_;
};

// What a scene is made of: its root objects, built detached like a template's.
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    // Appends the scene's root objects; false (after one log line) when it cannot be built,
    // in which case nothing it built is kept.
    virtual bool build(World& world, std::vector<SceneObject*>& roots) const = 0;
};

class CodeScene : public SceneSource {
  public:
    using Fill = std::function<void(World& world, std::vector<SceneObject*>& roots)>;
    explicit CodeScene(Fill fill) : fill_(std::move(fill)) {}
    bool build(World& world, std::vector<SceneObject*>& roots) const override {
        fill_(world, roots);
        return true;
    }

  private:
    Fill fill_;
};

}  // namespace tr
