/*
 * Runs the chase level in steps linked by delayed calls. onStart sets up the intro and schedules
 * TurnOn, which starts the countdown, the thief and the playable scene; onUpdate watches the
 * distance and, on a catch, shows the capture and schedules levelclear. That last step raises
 * GameManager's static flag, and the countdown is shared with Timer_text through statics in the
 * same way.
 */
#include "delivery/theif_level_manager.h"

#include <glm/glm.hpp>

#include "delivery/game_manager.h"
#include "delivery/timer_text.h"
#include "delivery/typing.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr::game {

namespace {

void setShown(const Ref<SceneObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

}  // namespace

void TheifLevelManager::onStart() {
    setShown(Animation1, false);
    invoke("TurnOn", kIntroSeconds);
    setShown(MainGame, false);
    setShown(gamemanger, false);
    setShown(TheifCamera, true);
    setControlsShown(false);
    // The chase components stay off until TurnOn, so they give the thief no head start during the
    // intro.
    setChaseEnabled(false);
    Typing::mytext = kIntroText;
    if (audioSource && !GaltrilianClip1.empty())
        if (auto* source = audioSource->getComponent<AudioSource>())
            source->playOneShot(GaltrilianClip1, 1);
    if (texttype)
        texttype->starttyping();
    else
        world().log().errorf("TheifLevelManager on '{}': no typist for the robber's cut-scene",
                             object().path());
}

void TheifLevelManager::TurnOn() {
    // 360 seconds, which Timer_text shows as "06:00".
    Timer_text::Timer_Value = kChaseSeconds;
    Timer_text::startnow = true;
    setChaseEnabled(true);
    if (Thief)
        if (auto* animator = Thief->getComponent<Animator>()) animator->setBool("Run", true);
    setShown(MainGame, true);
    setShown(gamemanger, true);
    setShown(TheifCamera, false);
    setControlsShown(true);
}

void TheifLevelManager::onUpdate() {
    if (!Thieftrans || !target) return;
    dist = glm::distance(Thieftrans->transform().position(), target->transform().position());
    // The test is strict, so exactly 2 m is no catch while 1.9 m is. once limits it to a single
    // catch; otherwise each further frame in range would schedule levelclear again.
    if (dist < kCatchDistance && once) {
        setShown(Animation1, true);
        setShown(MainGame, false);
        setShown(TheifCamera, false);
        if (mycanvas) {
            mycanvas->renderMode = Canvas::ScreenSpaceCamera;
            mycanvas->worldCamera = cam;
        }
        setControlsShown(false);
        setShown(Thief, false);
        invoke("levelclear", kClearDelay);
        once = false;
    }
}

void TheifLevelManager::levelclear() {
    setShown(gamemanger, true);
    GameManager::LevelCleared = true;
}

Routine TheifLevelManager::levelclear2() {
    co_await WaitSeconds{kClearDelay};
    levelclear();
}

void TheifLevelManager::startLevelclear2() {
    startRoutine(levelclear2());
}

void TheifLevelManager::setControlsShown(bool shown) {
    if (!TouchCanvas) return;
    if (auto* group = TouchCanvas->getComponent<CanvasGroup>()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->blocksRaycasts = shown;
        group->interactable = shown;
    }
}

// Components are matched by type name and the rest are left alone; on a thief without them this
// changes nothing and logs nothing.
void TheifLevelManager::setChaseEnabled(bool on) {
    if (!Thief) return;
    // By registered name: the chase components are the scene utilities' Move and thief.
    for (const char* typeName : {"Move", "thief"})
        for (const auto& c : Thief->components())
            if (c->typeName() == typeName) c->setEnabled(on);
}

}  // namespace tr::game
