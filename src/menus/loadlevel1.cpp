/*
 * Raises the loading panel, then starts loading the next scene even if that panel is missing,
 * which is only logged.
 */
#include "menus/loadlevel1.h"

#include "platform/kernel/world.h"

namespace tr::game {

void loadlevel1::loadnextlevel() {
    if (loading)
        loading->setIsOpen(true);
    else
        world().log().errorf("loadlevel1 on '{}': no loading panel", object().name());
    SceneManager& scenes = world().scenes();
    async1 = scenes.loadAsync(scenes.activeIndex() + 1);
}

}  // namespace tr::game
