#pragma once
// The riding package's touch button: a HUD control that turns a tap on its object, and a
// keyboard key if one is set, into its event list. While it is disabled (or its object hidden)
// it ignores both, and the Button on its object is not interactable, so the window greys it.
// A tap arrives through that Button: the touch button puts its own `Tap` first in the
// Button's onClick when it is created, so content wires only the touch button's list. When
// several shown buttons share a key, a press goes to the newest of them alone.

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"

namespace tr {

class TouchButton : public Component {
  public:
    std::string key;    // a key that presses it too ("R"; docs/console.md's names); empty: none
    EventList onPress;  // each tap or key press
    int presses = 0;    // reading: presses taken

    // A tap: runs onPress while enabled and active; false when ignored.
    bool Tap();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

  private:
    void setButtonInteractable(bool on);
};

class TypeRegistry;
// Registers the HUD's touch buttons with the names content uses; safe to call again.
void registerTouchButtonTypes(TypeRegistry& reg);

}  // namespace tr
