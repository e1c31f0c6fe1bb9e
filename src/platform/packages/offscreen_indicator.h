#pragma once
// Stand-in for the off-screen indicator package: arrows at the screen's edge pointing at
// targets that are out of view. Each target's indicator carries a tag; the game can hide every
// indicator but those of one tag and show them all again. Targets added for a while (a race
// giver, a mission goal) sit in a list of temporary targets.

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {

class SceneObject;

// Marks its object as a target of the off-screen indicator.
class OffscreenTarget : public Component {
  public:
    std::string indicatorTag = "Untagged";  // tag of the target's indicator ("HorseIndicator")
    bool shown = true;                      // the indicator is drawn
};

class OffscreenIndicator : public Component {
  public:
    std::vector<Ref<SceneObject>> temporaryTargets;

    // Hides every indicator whose tag is not `tag`, and shows those that have it.
    void ShowOnlyTag(const std::string& tag);
    // Shows every indicator.
    void ShowAll();
    // Adds `target` to the temporary targets (once).
    void AddTemporaryTarget(SceneObject* target);
    // Removes `target` from the temporary targets; one not in the list changes nothing.
    void RemoveTemporaryTarget(SceneObject* target);
};

class TypeRegistry;
// Registers the off-screen indicator and its targets with the names content uses; safe to call
// again.
void registerOffscreenIndicatorTypes(TypeRegistry& reg);

}  // namespace tr
