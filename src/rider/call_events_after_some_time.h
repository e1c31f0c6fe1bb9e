#pragma once
// CallEventsAfterSomeTime: the relay behind a weapon button of the riding HUD. A tap runs the
// button's list after a delay; a button that checks the weapon icon hides the reload button
// first, and with the unarmed icon shown puts the rider's animator to unarmed at once instead,
// while with the pistol icon the reload button comes back when the list runs. The field names
// are the scenes' own, spelling included.

#include <string>

#include "platform/animator.h"
#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"
#include "platform/ui.h"

namespace tr::game {

class CallEventsAfterSomeTime : public Component {
  public:
    static constexpr const char* kUnarmedIcon = "unarmedMobileIcon";
    static constexpr const char* kPistolIcon = "pistol";

    Ref<Animator> playerAnimator;     // the rider's
    Ref<SceneObject> reloadButton;    // the HUD's reload button
    Ref<Image> imgRefToCheckImgName;  // shows the current weapon's icon
    bool cehckImageName = false;      // look at the icon before relaying
    EventList eevntsToCall;
    EventList eevntsToCall2ForImgChkEvent;

    // The weapon button: only the latest tap's call stays scheduled.
    void callEventAfterTime(float t);
    void func() { eevntsToCall.invoke(); }
    void func1();
    void func2();

  private:
    std::string iconName() const;
};

}  // namespace tr::game
