/*
 * Each helper checks what it depends on first and, when that is absent, logs the owner's type and
 * object name and returns, so callers can chain several of them without checks of their own.
 * Messages go through the shared MessageSyatem::instance, so no screen needs a field for the box.
 */
#include "menus/menu_support.h"

#include "level/message_syatem.h"
#include "platform/kernel/world.h"

namespace tr::game::menus {

void playOnce(Component& owner, const Ref<AudioSource>& source, const std::string& clip) {
    if (!source) {
        owner.world().log().errorf("{} on '{}': no audio source for the button sound",
                                   owner.typeName(), owner.object().name());
        return;
    }
    source->playOneShot(clip);
}

void playFade(Component& owner, const Ref<Animator>& fade, std::string_view state) {
    if (!fade) {
        owner.world().log().errorf("{} on '{}': no fade animator to play '{}'", owner.typeName(),
                                   owner.object().name(), state);
        return;
    }
    fade->play(state);
}

void createLoadingScreen(Component& owner, const Template* loadingScreen) {
    if (!loadingScreen) {
        owner.world().log().errorf("{} on '{}': no loading screen template", owner.typeName(),
                                   owner.object().name());
        return;
    }
    owner.world().instantiate(*loadingScreen);
}

void showMessage(Component& owner, const std::string& text, float seconds) {
    // Fetched on each call and not kept, so a box created or replaced later is picked up.
    MessageSyatem* box = MessageSyatem::instance.get();
    if (!box) {
        owner.world().log().errorf("{} on '{}': no message box to show \"{}\"", owner.typeName(),
                                   owner.object().name(), text);
        return;
    }
    box->showMessage(text, seconds);
}

void clearMessageBox(Component& owner) {
    // Goes through showMessage, so clearing with no box present also logs an error.
    showMessage(owner, "", 0.1f);
}

SceneObject* childOrLog(Component& owner, SceneObject* obj, int index, std::string_view what) {
    // A null obj is an accepted input, which lets callers pass the result of get() or of an
    // earlier lookup unchecked.
    if (!obj) {
        owner.world().log().errorf("{} on '{}': {} is not set", owner.typeName(),
                                   owner.object().name(), what);
        return nullptr;
    }
    SceneObject* c = obj->child(index);
    // The log gets the parent's path and the index, and the caller gets null, so the result must
    // be tested before use.
    if (!c)
        owner.world().log().errorf("{} on '{}': '{}' has no child {} ({})", owner.typeName(),
                                   owner.object().name(), obj->path(), index, what);
    return c;
}

}  // namespace tr::game::menus
