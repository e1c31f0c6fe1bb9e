/*
 * Clicks and key presses meet in one method, which checks the enabled state, counts the press and
 * runs the event list. Creation hooks that method by name into the Button on the same object, and
 * enabling or disabling switches that Button's interactable flag.
 */
#include "platform/packages/touch_button.h"

#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr {

bool TouchButton::Tap() {
    if (!isActiveAndEnabled()) return false;
    // Counted before the handlers run, so they see this press included.
    ++presses;
    onPress.invoke();
    return true;
}

void TouchButton::onCreate() {
    Button* button = getComponent<Button>();
    if (!button) return;  // a key-only control
    // A Tap call already wired to this object is kept as it is; a second would count one click
    // twice.
    for (const EventCall& c : button->onClick.calls)
        if (c.target == &object() && c.call == "Tap") return;
    button->onClick.calls.insert(button->onClick.calls.begin(),
                                 EventCall{Ref<SceneObject>(&object()), "TouchButton", "Tap", {}});
}

void TouchButton::onEnable() {
    setButtonInteractable(true);
}

void TouchButton::onDisable() {
    setButtonInteractable(false);
}

void TouchButton::setButtonInteractable(bool on) {
    if (Button* button = getComponent<Button>()) button->interactable = on;
}

void TouchButton::onUpdate() {
    if (key.empty() || !world().input().keyDown(key)) return;
    // One press, one button: of the shown buttons on this key the newest takes it (the pause
    // menu's Resume over the HUD's Pause, both on Escape).
    TouchButton* newest = nullptr;
    // The last match wins, so this relies on the search listing older buttons first.
    for (TouchButton* b : world().findObjectsOfType<TouchButton>())
        if (b->key == key && b->isActiveAndEnabled()) newest = b;
    if (newest == this) Tap();
}

void registerTouchButtonTypes(TypeRegistry& reg) {
    reg.type<TouchButton>("TouchButton")
        .base<Component>()
        .field("key", &TouchButton::key)
        .field("onPress", &TouchButton::onPress)
        .field("presses", &TouchButton::presses)
        .op("Tap", &TouchButton::Tap);
}

}  // namespace tr
