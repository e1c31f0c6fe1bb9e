/*
 * Counts seconds down by the frame time, writes them to the display and, once they run out, fails
 * the level or the free-roam mission. The blink is a repeating call that flips a colour flag,
 * which each update turns into red or black. Separate flags keep the blink and the level's
 * time-out from starting twice.
 */
#include "level/time_controller.h"

#include <fmt/format.h>

#include <cmath>

#include "core/constants.h"
#include "level/game_controller.h"
#include "level/level_links.h"
#include "level/message_syatem.h"
#include "platform/kernel/world.h"

namespace tr::game {

namespace {
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr int kFreeRoam = 3;
}  // namespace

std::string TimeController::format(float totalSeconds) {
    int minutes = static_cast<int>(std::floor(totalSeconds / 60.0f));
    // Halves go to the even neighbour: 4.5 s shows as 4, 5.5 s as 6.
    int seconds = static_cast<int>(std::nearbyint(std::fmod(totalSeconds, 60.0f)));
    // 59.7 s gives 0 minutes and rounds to 60 seconds; the carry shows it as 01:00 instead of
    // 00:60.
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

void TimeController::UpdateLevelTimer(float totalSeconds) {
    if (timerText) timerText->text = format(totalSeconds);
}

void TimeController::turnon() {
    colorblink = !colorblink;
}

void TimeController::onCreate() {
    instance = this;
    if (timerText) timerText->text = "00:00";
}

void TimeController::onEnable() {
    // Delayed calls outlive a hidden display; a shown one starts its blink afresh.
    cancelInvoke();
    colorblink = false;
    once1 = true;
}

void TimeController::onUpdate() {
    if (timerText) timerText->color = colorblink ? kRed : kBlack;
    if (!startTimer) return;
    totalTime -= world().time().deltaTime;
    if (totalTime >= 0) UpdateLevelTimer(totalTime);
    // Tested before the time-out: if one long frame jumps from above 10 s to below zero, the blink
    // starts now and the time-out follows on the next update.
    if (totalTime <= 10 && once1) {
        invokeRepeating("turnon", 0, 0.5f);
        once1 = false;
    } else if (totalTime <= 0 && !gameOverCalled) {
        if (Constants::ModeNumber == kFreeRoam) {
            // gameOverCalled stays false on this path, so a later mission can time out again.
            cancelInvoke();
            startTimer = false;
            colorblink = false;
            once1 = true;
            callLink(LevelLinks::missionLevelFail);
            return;
        }
        GameController* gc = GameController::instance.get();
        if (gc) gc->playLevelFailSfx();
        showMessage("Time Overed!", 3);
        if (gc)
            gc->GameOver();
        else
            tr::log().error(
                "level timer: the time ran out, and there is no game controller to end the level");
        gameOverCalled = true;
        startTimer = false;
    }
}

}  // namespace tr::game
