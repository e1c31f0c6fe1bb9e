/*
 * Carries out a component's calls mostly by passing them to the world, which it reaches through
 * its owning object. Delayed calls and routines therefore need the component attached first. The
 * base per-frame callbacks tell the world that this component has nothing to do in that walk, so
 * an override that calls its base version reports the same.
 */
#include "platform/kernel/component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
void Component::sitOut(uint8_t walk) const {
    if (object_) world().sitOut(*this, walk);
}

void Component::onUpdate() {
    sitOut(World::kWalkUpdate);
}
void Component::onFixedUpdate() {
    sitOut(World::kWalkFixedUpdate);
}
void Component::onAnimatorUpdate() {
    sitOut(World::kWalkAnimatorUpdate);
}
void Component::onLateUpdate() {
    sitOut(World::kWalkLateUpdate);
}
void Component::onGui() {
    sitOut(World::kWalkGui);
}

World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool on) {
    // Setting the same value again stops here, so the world hears only of real changes, after the
    // flag already holds the new value.
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !dying_ && object_ && object_->activeInHierarchy();
}

const TypeInfo* Component::typeInfo() const {
    // The registry is reached through the object, so a detached component gets null. Null is not
    // kept: the next call looks again.
    if (!type_ && object_) type_ = world().types().typeOf(*this);
    return type_;
}

std::string Component::typeName() const {
    const TypeInfo* t = typeInfo();
    if (t) return t->name;
    // Unregistered: the readable C++ name, for messages.
    int status = 0;
    // The demangled name is allocated with malloc, so it is copied into `out` before being freed;
    // freeing null after a failure does nothing.
    char* readable = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : typeid(*this).name();
    std::free(readable);
    return out;
}

void Component::invoke(std::string_view op, float delay) {
    // Interval 0 means a single call, which is why invokeRepeating refuses it.
    world().scheduleInvoke(*this, op, delay, 0);
}

void Component::invokeRepeating(std::string_view op, float delay, float rate) {
    // Written as a negation so that NaN is refused too; `rate <= 0` would let it through.
    if (!(rate > 0)) {
        world().log().errorf("repeating call {}.{}: the interval must be above 0 (got {})",
                             typeName(), op, rate);
        return;
    }
    world().scheduleInvoke(*this, op, delay, rate);
}

void Component::cancelInvoke() {
    world().cancelAllInvokes(*this);
}

void Component::cancelInvoke(std::string_view op) {
    world().cancelInvokes(*this, op);
}

bool Component::isInvoking(std::string_view op) const {
    return world().isInvoking(*this, op);
}

bool Component::isInvoking() const {
    // The empty name stands for no particular operation, so isInvoking("") gives the same answer.
    return world().isInvoking(*this, {});
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle h) {
    world().stopRoutine(*this, h);
}

void Component::stopAllRoutines() {
    world().stopRoutines(*this);
}

}  // namespace tr
