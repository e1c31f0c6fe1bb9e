#pragma once
// ReloadRidingWeapon: the riding HUD's reload button for the rider's current gun. Each frame
// the button is live (its image shown, its touch button taking taps and the R key) only while
// a reload makes sense: the chamber is not full and the reserve holds a bullet. A tap runs the
// reload sequence: the before list at once, the reload list 0.3 s later and the after list
// 2 s after that; a new tap abandons a running sequence and starts again. The gun itself asks
// through `reloadingTheGun` when its chamber runs dry. docs/riding.md, "Weapons, damage and
// touch buttons".

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"
#include "platform/packages/touch_button.h"
#include "platform/ui.h"

namespace tr::game {

class ReloadRidingWeapon : public Component {
  public:
    // The reload button of the scene; set once before its first frame.
    static inline Ref<ReloadRidingWeapon> instance;
    static void resetInstance() { instance.reset(); }

    // A chamber holds this many bullets when full, whatever the gun's own size: the button
    // goes by it.
    static constexpr int kFullChamber = 8;
    static constexpr float kReloadStepDelay = 0.3f;  // seconds from the before list to reloading
    static constexpr float kAfterReloadDelay = 2;    // seconds from reloading to the after list

    EventList thingsToCallBeforeReload;
    EventList reloadEvent;
    EventList thingsToCallAfterReload;
    Ref<Image> img;          // the button's image, taken from its own object before the first frame
    Ref<TouchButton> mb;     // its touch button, taken the same way
    bool reloading = false;  // reading: a sequence is running

    // The button: a sequence when the current gun has a chamber not full and a reserve.
    void reload();
    // A new sequence without asking the gun (the gun's own call when its chamber is empty).
    void reloadingTheGun();
    void callAfterReloadTime(float time) { invoke("AfterReload", time); }
    void AfterReload() { thingsToCallAfterReload.invoke(); }

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    Routine sequence();
    RoutineHandle running_;
};

}  // namespace tr::game
