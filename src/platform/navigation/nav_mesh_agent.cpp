/*
 * Passes an agent component's calls on to the navigation system's record of it. Enabling the
 * component registers it and sets `rec_`, disabling clears it, and queries made without a record
 * return a fallback instead of failing. The destination, stopped and arrived flags live here but
 * are shared state: the navigation code reads them to decide whether to request a walk, and sets
 * the arrived flag itself. For that reason the methods update the flags before calling into it.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <DetourCommon.h>

#include "platform/kernel/scene_object.h"
#include "platform/navigation/navigation_internal.h"

namespace tr {

using navigation_detail::gl;

void NavMeshAgent::onEnable() {
    world().getOrAddSystem<Navigation>().add(*this);
}

void NavMeshAgent::onDisable() {
    // Looks the system up without adding it, so disabling an agent never creates a navigation
    // system.
    if (auto* nav = world().system<Navigation>()) nav->remove(*this);
}

navigation_detail::Impl* NavMeshAgent::nav() const {
    if (rec_) return rec_->nav;
    auto* n = world().system<Navigation>();
    return n ? n->impl_.get() : nullptr;
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    navigation_detail::Impl* im = nav();
    const char* why = nullptr;
    std::optional<std::pair<dtPolyRef, glm::vec3>> hit;
    if (!rec_ || !im || rec_->crowdIndex < 0)
        why = "the agent is not on a navigation mesh";
    else if (!(hit = im->nearestFar(target)))
        why = "no point of the navigation mesh lies within 50 m of it";
    if (why) {
        // Logged once per run of refusals; the next accepted destination arms the message again. A
        // refusal leaves the former destination as it was.
        if (!warned_)
            world().log().errorf("NavMeshAgent on '{}': destination ({}, {}, {}) refused: {}",
                                 object().path(), target.x, target.y, target.z, why);
        warned_ = true;
        return false;
    }
    warned_ = false;
    destination_ = hit->second;
    hasDestination_ = true;
    arrived_ = false;
    // While stopped, no walk is requested. The stale mark makes pending() report true until
    // resuming requests the new path.
    if (stopped_)
        rec_->stale = true;
    else
        im->requestMove(*rec_);
    return true;
}

bool NavMeshAgent::hasPath() const {
    navigation_detail::Impl* im = nav();
    if (!im || !rec_ || !hasDestination_) return false;
    const dtCrowdAgent* ag = im->crowdAgent(*rec_);
    return ag && !im->pending(*rec_) && ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

bool NavMeshAgent::pathPending() const {
    navigation_detail::Impl* im = nav();
    return im && rec_ && im->pending(*rec_);
}

float NavMeshAgent::remainingDistance() const {
    navigation_detail::Impl* im = nav();
    if (!hasDestination_) return 0;
    if (!im || !rec_) return glm::distance(transform().position(), destination_);
    return im->remaining(*rec_);
}

glm::vec3 NavMeshAgent::velocity() const {
    navigation_detail::Impl* im = nav();
    const dtCrowdAgent* ag = im && rec_ ? im->crowdAgent(*rec_) : nullptr;
    return ag ? gl(ag->vel) : glm::vec3(0);
}

void NavMeshAgent::setVelocity(const glm::vec3& v) {
    navigation_detail::Impl* im = nav();
    if (dtCrowdAgent* ag = im && rec_ ? im->editableAgent(*rec_) : nullptr) dtVcopy(ag->vel, &v.x);
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    navigation_detail::Impl* im = nav();
    const dtCrowdAgent* ag = im && rec_ ? im->crowdAgent(*rec_) : nullptr;
    return ag ? gl(ag->nvel) : glm::vec3(0);
}

void NavMeshAgent::setStopped(bool on) {
    if (stopped_ == on) return;
    stopped_ = on;
    navigation_detail::Impl* im = nav();
    if (!im || !rec_) return;
    // Halting drops the crowd's move target, so resuming has to request it again, unless the agent
    // had already arrived.
    if (on)
        im->halt(*rec_);
    else if (hasDestination_ && !arrived_)
        im->requestMove(*rec_);
}

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    arrived_ = false;
    navigation_detail::Impl* im = nav();
    if (im && rec_) {
        im->halt(*rec_);
        rec_->stale = false;
    }
}

bool NavMeshAgent::isOnNavMesh() const {
    navigation_detail::Impl* im = nav();
    const dtCrowdAgent* ag = im && rec_ ? im->crowdAgent(*rec_) : nullptr;
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    navigation_detail::Impl* im = nav();
    if (!im || !rec_) return false;
    auto hit = im->nearest(position, glm::vec3(2.0f, 4.0f, 2.0f));
    if (!hit) return false;
    // Cleared before place(), which would otherwise set the agent walking to its old destination
    // again.
    hasDestination_ = false;
    arrived_ = false;
    rec_->stale = false;
    return im->place(*rec_, &hit->second);
}

}  // namespace tr
