// The rider-and-horse half of GameController: calling the horse to the rider, the horse's
// health and death, the camera views and the aim toggle.

#include "level/game_controller.h"
#include "level/level_manager.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace tr::game {

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr int kDeadHorseState = 10;  // the horse animator's "State" while the horse lies dead

// The velocities are cleared while the body is still dynamic; the switch to kinematic then keeps
// forces from setting it moving again.
void stopBody(RigidBody& body) {
    body.setVelocity({0, 0, 0});
    body.setAngularVelocity({0, 0, 0});
    body.setKinematic(true);
}

void setAllActive(const std::vector<Ref<SceneObject>>& list, bool on) {
    for (const auto& obj : list)
        if (obj) obj->setActive(on);
}

FreeLookCamera* freeLook(const Ref<SceneObject>& rig) {
    return rig ? rig->getComponent<FreeLookCamera>() : nullptr;
}

}  // namespace

// The dead state is written again on each update while isdead holds, so a State value set
// elsewhere between frames does not last.
void GameController::onUpdate() {
    if (world().input().qaKeyDown("D")) HitEffect();
    if (isdead && Horse)
        if (auto* animator = Horse->getComponentInChildren<Animator>(true))
            animator->setInteger("State", kDeadHorseState);
    if (isdeadRider) setPlayerPosAfterDead();
}

void GameController::callHorse() {
    HorseAiDriver* driver = Horse ? Horse->getComponent<HorseAiDriver>() : nullptr;
    if (!driver) {
        world().log().error("game controller: callHorse, and the horse has no AI driver");
        return;
    }
    driver->setEnabled(true);
    driver->SetTarget(rider.get());
}

void GameController::mountedAfterCallingHorse() {
    if (HorseAiDriver* driver = Horse ? Horse->getComponent<HorseAiDriver>() : nullptr)
        driver->setEnabled(false);
}

// The blood effect and the sound come before the bar is looked up, so a hit without a health bar
// can still be seen and heard, but costs no health.
void GameController::HitEffect() {
    if (bloodEffect) bloodEffect->play("bloodEffect");
    if (SceneObject* cam = cameraAudioObject())
        if (auto* source = cam->getComponent<AudioSource>()) source->play();
    if (!healthSlider) {
        world().log().error("game controller: the horse was hit, and there is no health bar");
        return;
    }
    const LevelManager* level = level_.get();
    const int decrease = level ? level->healthDecreaseValue : 1;
    healthSlider->setValue(healthSlider->value() - static_cast<float>(decrease));
    // With a full bar of 3 and a decrease of 1, hits give 2, then 1, where the fill turns red and
    // the method returns, then 0, which goes on to the death check.
    if (healthSlider->value() == 1) {
        // The bar's fill ("Fill" under the bar) turns red, for the rest of the run.
        if (SceneObject* fill = healthSlider->object().findDescendant("Fill"))
            if (auto* image = fill->getComponent<Image>()) image->color = kRed;
        return;
    }
    // Level 0 is exempt: its bar can run out and the horse lives. With no level manager at all,
    // the horse does die.
    if (healthSlider->value() <= 0 && (!level || level->levelNumber != 0)) Die();
}

// Each part is looked up on its own, so a missing camera, horse or player skips just its own
// steps, and horseDeath still starts the way to GameOver.
void GameController::Die() {
    if (SceneObject* rig = playerCamersObj.get()) {
        if (auto* camera = rig->getComponent<FreeLookCamera>()) camera->setEnabled(false);
        if (auto* box = rig->getComponent<BoxCollider>()) box->setEnabled(true);
    }
    setAllActive(ThingsToEnableAfterSkip, false);
    SceneObject* horse = Horse.get();
    if (horse && HitEffectPrefab)
        world().instantiate(*HitEffectPrefab, horse->transform().position(),
                            horse->transform().rotation());
    if (horse) {
        if (auto* controller = horse->getComponent<HorseController>())
            controller->activateState(stateID);
        if (auto* body = horse->getComponent<RigidBody>()) stopBody(*body);
    }
    if (SceneObject* player = world().findWithTag("Player")) {
        if (auto* body = player->getComponent<RigidBody>()) {
            stopBody(*body);
            body->setFreezePosition(true, true, true);
            body->setFreezeRotation(true);
        }
        if (auto* riderController = player->getComponentInChildren<RiderController>(true))
            riderController->ChangeHealth(-1);
    }
    // The child is picked by position, so adding one at the end of the horse's children changes
    // which is hidden. The count check keeps the index from becoming -1.
    if (horse && horse->childCount() > 0) horse->child(horse->childCount() - 1)->setActive(false);
    horseDeath();
}

void GameController::horseDeath() {
    startRoutine(horseDeathRoutine());
}

// isdead is raised before the wait, so onUpdate can hold the dead animation during it. The fail
// sound comes 0.5 s in and GameOver, called by name, about 3.5 s in.
Routine GameController::horseDeathRoutine() {
    isdead = true;
    co_await WaitSeconds{0.5f};
    playLevelFailSfx();
    invoke("GameOver", 3);
}

// The rider is moved first and his child at index 1 then set to the same point, so that child's
// offset from him is dropped.
void GameController::setPlayerPosAfterDead() {
    if (!rider || !Horse) return;
    const glm::vec3 at = Horse->transform().position();
    rider->transform().setPosition(at);
    if (SceneObject* second = rider->child(1)) second->transform().setPosition(at);
}

void GameController::ShowFPSCam() {
    if (FreeLookCamera* camera = freeLook(playerCamersObj)) camera->SetFirstPersonView();
}

void GameController::ShowThirdPersonCam() {
    if (FreeLookCamera* camera = freeLook(playerCamersObj)) camera->SetDefaultState();
}

// camNum records the view last chosen: 0 is first person, anything else third. From 1, a press
// gives first person and 0; the next gives third person and 1.
void GameController::CamButton() {
    if (camNum != 0) {
        ShowFPSCam();
        camNum = 0;
    } else {
        ShowThirdPersonCam();
        camNum = 1;
    }
}

void GameController::setCurrentCam() {
    ShowThirdPersonCam();
    camNum = 1;
}

// Starting to aim leaves the view alone. Ending it forces third person, even if first person was
// on before, and sets camNum so that the next CamButton press gives first person.
void GameController::whenAiming() {
    isAiming = !isAiming;
    if (!isAiming) {
        ShowThirdPersonCam();
        camNum = 1;
    }
}

}  // namespace tr::game
