/*
 * Opening and closing only set the animator's bool, while onUpdate follows the state the animator
 * has reached. So isOpen reports what was asked for, and can differ from whether the panel takes
 * input yet.
 */
#include "menus/menu.h"

#include "platform/animator.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr::game {

bool Menu::isOpen() const {
    const Animator* a = getComponent<Animator>();
    return a && a->getBool("isOpen");
}

void Menu::setIsOpen(bool open) {
    if (auto* a = getComponent<Animator>())
        a->setBool("isOpen", open);
    else
        world().log().errorf("Menu on '{}': no animator to open or close", object().name());
}

void Menu::onUpdate() {
    auto* a = getComponent<Animator>();
    auto* group = getComponent<CanvasGroup>();
    // With either component missing the canvas group is left as it is, and warned_ limits this
    // per-frame check to one log line per component.
    if (!a || !group) {
        if (!warned_)
            world().log().errorf("Menu on '{}': needs an Animator and a CanvasGroup",
                                 object().name());
        warned_ = true;
        return;
    }
    const bool open = a->currentState() == "Open";
    group->interactable = open;
    group->blocksRaycasts = open;
}

}  // namespace tr::game
