/*
 * Shows one line of text and hides it after a countdown that runs as a coroutine. showMessage
 * replaces any countdown it has stored, and hideAfter clears the stored handle before it hides the
 * box. Game code reaches the box through the static instance.
 */
#include "level/message_syatem.h"

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

void MessageSyatem::onCreate() {
    object().dontDestroyOnLoad();
    instance = this;
}

void MessageSyatem::showMessage(const std::string& messageToSet, float MsgTime) {
    // Without this stop the old countdown would hide the new message early: a 3 s message shown 2
    // s into another 3 s one would vanish after 1 s.
    if (hideRoutine_) {
        stopRoutine(hideRoutine_);
        hideRoutine_ = {};
    }
    if (msgText) msgText->text = messageToSet;
    if (msgAnimator) msgAnimator->play("ShowMessage");
    InvokeHideMsg(MsgTime);
}

void MessageSyatem::hideMessage() {
    if (msgAnimator) msgAnimator->play("HideMsg");
}

void MessageSyatem::InvokeHideMsg(float MsgTime) {
    hideRoutine_ = startRoutine(hideAfter(MsgTime));
}

Routine MessageSyatem::hideAfter(float seconds) {
    co_await WaitRealSeconds{seconds};
    hideRoutine_ = {};
    hideMessage();
}

std::string MessageSyatem::visibleText() const {
    if (!msgText) return {};
    if (msgAnimator && msgAnimator->isInState("HideMsg")) return {};
    return msgText->text;
}

void showMessage(const std::string& text, float seconds) {
    if (MessageSyatem* box = MessageSyatem::instance.get()) {
        box->showMessage(text, seconds);
        return;
    }
    tr::log().infof("message box: none to show \"{}\"", text);
}

}  // namespace tr::game
