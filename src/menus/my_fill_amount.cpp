/*
 * Shows a pending scene load on a bar and a label: onStart() finds the bar, then onUpdate() picks
 * the load to follow afresh each frame and writes its progress to whichever of the two exists.
 */
#include "menus/my_fill_amount.h"

#include <cmath>
#include <string>

#include "menus/loadlevel1.h"
#include "platform/kernel/world.h"

namespace tr::game {

void MyfillAmount::onStart() {
    mybar = getComponent<Image>();
    if (mybar)
        mybar->setFillAmount(0);
    else
        world().log().errorf("MyfillAmount on '{}': the object has no Image", object().name());
}

void MyfillAmount::onUpdate() {
    std::shared_ptr<SceneLoad> load;
    if (world().scenes().activeName() == "Splash")
        load = loadlevel1::async1;
    else if (olderMenuLoad)
        load = olderMenuLoad();
    if (!load) return;

    const float shown = load->progress + 0.1f;
    // The fraction is cut, not rounded: progress 0.456 gives 55.
    const int percent = static_cast<int>(std::floor(shown * 100.0f));
    if (percentage) percentage->text = "Loading(" + std::to_string(percent) + "%)";
    if (mybar) mybar->setFillAmount(shown);
}

}  // namespace tr::game
