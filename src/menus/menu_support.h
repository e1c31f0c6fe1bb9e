#pragma once
// Small steps every menu screen takes: the button sound, the fade, the loading screen, and
// messages through the message box. Each one tells the log, once per call, when the scene lacks
// what it needs, and then does nothing.

#include <string>
#include <string_view>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"

namespace tr::game::menus {

// Plays `clip` once on `source`, over whatever it is playing.
void playOnce(Component& owner, const Ref<AudioSource>& source, const std::string& clip);
// Plays the fade animator's state ("fadeIn", "fadeOut").
void playFade(Component& owner, const Ref<Animator>& fade, std::string_view state);
// Creates the loading screen from its template, at the origin.
void createLoadingScreen(Component& owner, const Template* loadingScreen);
// Shows a line in the message box for `seconds` of real time.
void showMessage(Component& owner, const std::string& text, float seconds);
// Clears the message box: the empty text for 0.1 s.
void clearMessageBox(Component& owner);

// The child at `index` of `obj`, or null after one log line naming what `owner` needed it for.
SceneObject* childOrLog(Component& owner, SceneObject* obj, int index, std::string_view what);

}  // namespace tr::game::menus
