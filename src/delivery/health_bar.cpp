/*
 * Links rider health, bar colour and game over through static values: the bar paints health and
 * mycolor each physics step, and the shake component reaches the bar only by writing mycolor.
 */
#include "delivery/health_bar.h"

#include "delivery/game_manager.h"
#include "platform/animator.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr::game {

void HealthBar::onStart() {
    mycolor = Green;
    if (auto* image = getComponent<Image>())
        image->color = mycolor;
    else
        world().log().errorf("HealthBar on '{}': the object has no Image to fill", object().path());
    health = 1;
}

void HealthBar::onFixedUpdate() {
    if (health <= 0 && once) {
        GameManager::GameOver = true;
        once = false;
    }
    if (auto* image = getComponent<Image>()) {
        image->setFillAmount(health);
        image->color = mycolor;
    }
}

void playshakeanimation::onFixedUpdate() {
    if (once) {
        if (Animator* a = getComponent<Animator>(); a && a->currentState() != shakeState)
            a->play(shakeState);
        HealthBar::mycolor = HealthBar::Red;
    } else if (HealthBar::health >= 0.3f) {
        // Below 0.3 no colour is written, so a bar reddened by a shake at 0.25 stays red after it
        // ends.
        HealthBar::mycolor = HealthBar::Green;
    }
}

}  // namespace tr::game
