#pragma once
// TemplateSpawner: makes one object of a template at each child of its object (at its own place
// when it has none) when the level is built, and keeps calling the made objects' repeating
// checks. Why: a level template cannot hold another template, and the walkers' distance checks
// are meant to run over and over, which nothing in the walker's own template does.

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class SceneObject;
class Template;
}  // namespace tr

namespace tr::game {

class TemplateSpawner : public Component {
  public:
    const Template* prefab = nullptr;       // what is made
    std::vector<std::string> repeatCalls;   // "Type.operation" on each made object
    float repeatEvery = 1;                  // seconds between two rounds of repeatCalls
    std::vector<Ref<SceneObject>> spawned;  // reading: what was made here

    void relay();  // one round of repeatCalls on every made object still there
    void onCreate() override;
};

}  // namespace tr::game
