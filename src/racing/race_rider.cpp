/*
 * Steers a computer horse round its checkpoints by giving its AI driver one target at a time.
 * startRiding draws the speed, aims at the first checkpoint and switches the driver on; each fixed
 * step then tests whether the target was passed and, if so, aims at the next, wrapping round at
 * the end of the list. Disabling the component is the common way to halt, and stopRiding goes
 * through it too.
 */
#include "racing/race_rider.h"

#include <charconv>
#include <glm/glm.hpp>

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "racing/car.h"

namespace tr::game {

namespace {

// Reads the leading digits: "12" gives 12, while a name that does not start with a number leaves
// -1.
int numberOf(const SceneObject& checkpoint) {
    int n = -1;
    const std::string& name = checkpoint.name();
    std::from_chars(name.data(), name.data() + name.size(), n);
    return n;
}

}  // namespace

HorseAiDriver* RaceRider::findDriver() const {
    if (HorseAiDriver* d = driver.get()) return d;
    if (auto* d = object().getComponent<HorseAiDriver>()) return d;
    SceneObject* parent = object().parent();
    return parent ? parent->getComponent<HorseAiDriver>() : nullptr;
}

void RaceRider::startRiding() {
    HorseAiDriver* d = findDriver();
    if (!d || checkpoints.empty()) {
        world().log().errorf("AI rider {}: {}; it stays at the start", object().name(),
                             d ? "no checkpoints to ride" : "no AI driver on its horse");
        return;
    }
    topSpeed = world().random().range(topSpeedMin, topSpeedMax);
    if (auto* horse = d->object().getComponent<HorseController>()) {
        // The fastest gait is this rider's gallop; the driver asks for it.
        if (HorseSpeed* top = horse->speed(0, horse->gaitCount() - 1)) top->position = topSpeed;
    }
    // The driver gets the same speed as the top gait, so the speed it asks for and the gallop
    // agree.
    d->speed = topSpeed;
    targetIndex = 0;
    riding = true;
    // The target is set before the driver is switched on, so it does not start out on an old one.
    aim();
    d->setEnabled(true);
}

void RaceRider::stopRiding() {
    riding = false;
    // Disabling runs onDisable, which switches the driver off and halts the horse.
    setEnabled(false);
}

void RaceRider::onDisable() {
    riding = false;
    if (HorseAiDriver* d = findDriver()) {
        d->setEnabled(false);
        if (auto* horse = d->object().getComponent<HorseController>()) horse->drive(-1, 0);
    }
}

glm::vec3 RaceRider::aimAt(int index) const {
    const int n = static_cast<int>(checkpoints.size());
    const SceneObject* here = checkpoints[static_cast<size_t>(index)].get();
    // Adding n before the modulo keeps the index from going negative: with four checkpoints, the
    // one before 0 is (0 + 4 - 1) % 4 = 3.
    const SceneObject* before = checkpoints[static_cast<size_t>((index + n - 1) % n)].get();
    glm::vec3 p = here ? here->transform().position() : glm::vec3(0);
    if (lane == 0 || !before || before == here) return p;
    glm::vec3 way = p - before->transform().position();
    way.y = 0;
    if (glm::length(way) < 1e-3f) return p;
    way = glm::normalize(way);
    // For a way along +x and a lane of 2 the offset is (0, 0, -2); a negative lane shifts to the
    // left.
    return p + glm::vec3(way.z, 0, -way.x) * lane;  // right of the way, +x of +z
}

void RaceRider::aim() {
    HorseAiDriver* d = findDriver();
    if (!d || checkpoints.empty()) return;
    // Wraps after the last checkpoint, 4 of 4 becoming 0, and so keeps the index valid for
    // onFixedUpdate.
    targetIndex %= static_cast<int>(checkpoints.size());
    if (lane == 0) {
        d->SetTarget(checkpoints[static_cast<size_t>(targetIndex)].get());
        return;
    }
    // Made once and then moved, as the driver follows an object and not a bare position; onDestroy
    // removes it.
    if (!aimPoint_) aimPoint_ = world().createObject(object().name() + " aim");
    aimPoint_->transform().setPosition(aimAt(targetIndex));
    d->SetTarget(aimPoint_.get());
}

void RaceRider::onDestroy() {
    if (SceneObject* p = aimPoint_.get()) world().destroy(p);
}

void RaceRider::onFixedUpdate() {
    if (!riding || !autoAdvance || checkpoints.empty()) return;
    HorseAiDriver* d = findDriver();
    SceneObject* target = checkpoints[static_cast<size_t>(targetIndex)].get();
    if (!d || !target) return;
    // Passed: the tracker counted this checkpoint, or the horse is on it.
    bool passed = false;
    if (const Car* car = d->object().getComponent<Car>())
        passed = car->currentWaypoint == numberOf(*target);
    glm::vec3 to = aimAt(targetIndex) - d->transform().position();
    // Height is ignored, so a checkpoint set above or below the horse still counts as reached.
    to.y = 0;
    passed = passed || glm::length(to) <= passDistance;
    if (!passed) return;
    ++targetIndex;
    aim();
}

}  // namespace tr::game
