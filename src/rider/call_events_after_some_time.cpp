/*
 * Schedules a button's list by method name, choosing between delayed and immediate paths from the
 * icon's sprite name.
 */
#include "rider/call_events_after_some_time.h"

#include "platform/kernel/scene_object.h"

namespace tr::game {

std::string CallEventsAfterSomeTime::iconName() const {
    const Image* icon = imgRefToCheckImgName.get();
    // Without an image the empty name matches neither icon, so the list still runs after the
    // delay.
    return icon ? icon->sprite : std::string();
}

void CallEventsAfterSomeTime::callEventAfterTime(float t) {
    cancelInvoke();
    if (!cehckImageName) {
        invoke("func", t);
        return;
    }
    if (SceneObject* button = reloadButton.get()) button->setActive(false);
    if (iconName() == kUnarmedIcon)
        func2();
    else
        invoke("func1", t);
}

void CallEventsAfterSomeTime::func1() {
    const std::string icon = iconName();
    // The icon is read again because it may have changed during the delay; unarmed by now drops
    // the call.
    if (icon == kUnarmedIcon) return;
    if (icon == kPistolIcon)
        if (SceneObject* button = reloadButton.get()) button->setActive(true);
    eevntsToCall.invoke();
}

void CallEventsAfterSomeTime::func2() {
    if (Animator* a = playerAnimator.get()) a->setInteger("WeaponType", 0);
    eevntsToCall2ForImgChkEvent.invoke();
}

}  // namespace tr::game
