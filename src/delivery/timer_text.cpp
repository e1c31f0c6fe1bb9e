/*
 * Counts the shared Timer_Value down while startnow is set and turns it into a label, a warning
 * blink and, at zero, GameManager's GameOver flag. The members once, once1 and gameover each let
 * one of these events start a single time per component.
 */
#include "delivery/timer_text.h"

#include <fmt/format.h>

#include <cmath>

#include "delivery/game_manager.h"
#include "menus/menu.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr::game {

namespace {

// Two digits, rounded half away from zero as the label's number format does.
long twoDigits(float v) {
    return std::lround(v);
}

}  // namespace

std::string Timer_text::display(float seconds) {
    // The last frame may overshoot below zero; the player sees the time run out at "00:00".
    const float left = seconds > 0 ? seconds : 0.0f;
    // For 185 seconds m is 3 and s is 5, giving "03:05".
    const float m = std::floor(left / 60.0f);
    const float s = std::fmod(left, 60.0f);
    return fmt::format("{:02}:{:02}", twoDigits(m), twoDigits(s));
}

void Timer_text::onStart() {
    startnow = false;
    timer = getComponent<Text>();
    if (!timer)
        world().log().errorf("Timer_text on '{}': no Text label to show the time on",
                             object().path());
}

void Timer_text::onUpdate() {
    if (timer) timer->color = colorblink ? Color{1, 0, 0, 1} : Color{1, 1, 1, 1};
    if (!startnow) return;
    // once stays false after the first start, so stopping and restarting the countdown does not
    // bring the notice back.
    if (once) {
        invoke("Close_notification", kNoticeSeconds);
        if (Time_start) Time_start->setIsOpen(true);
        once = false;
    }
    if (Timer_Value > 0) {
        if (Timer_Value <= kBlinkFrom && once1) {
            invokeRepeating("turnon", 0, kBlinkPeriod);
            once1 = false;
        }
        Timer_Value -= world().time().deltaTime;
        min = std::floor(Timer_Value / 60.0f);
        sec = std::fmod(Timer_Value, 60.0f);
        if (timer) timer->text = display(Timer_Value);
    }
    // Kept outside the block above so that the frame which crosses zero also ends the run, and a
    // countdown started at zero ends at once.
    if (Timer_Value <= 0 && gameover) {
        GameManager::GameOver = true;
        gameover = false;
    }
}

void Timer_text::Close_notification() {
    if (Time_start) Time_start->setIsOpen(false);
}

void Timer_text::turnon() {
    colorblink = !colorblink;
}

}  // namespace tr::game
