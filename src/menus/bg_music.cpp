/*
 * Keeps its object alive across scene loads, from onStart on.
 */
#include "menus/bg_music.h"

#include "platform/kernel/scene_object.h"

namespace tr::game {

void BGMusic::onStart() {
    object().dontDestroyOnLoad();
}

}  // namespace tr::game
