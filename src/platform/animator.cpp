/*
 * Runs a small state machine from JSON content without drawing anything. onCreate() enters the
 * first state, callers set parameters and triggers, and onAnimatorUpdate() takes at most one
 * transition per call, asking holds() whether its condition is met. Both play() and the
 * transitions go through enter(), which keeps the current state, its clock and the history in
 * step. The codec at the top turns transitions into JSON objects and back.
 */
#include "platform/animator.h"

#include <algorithm>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr {

bool FieldCodec<AnimatorTransition>::read(const nlohmann::json& j, AnimatorTransition& out,
                                          ResolveContext&, std::string& err) {
    if (!j.is_object()) return err = "expected {from, to, parameter, compare, value}", false;
    // Filled apart from `out`, so a failed read leaves the caller's transition untouched.
    AnimatorTransition t;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if ((k == "from" || k == "to" || k == "parameter" || k == "compare") && it->is_string()) {
            (k == "from"        ? t.from
             : k == "to"        ? t.to
             : k == "parameter" ? t.parameter
                                : t.compare) = it->get<std::string>();
        } else if (k == "value" && (it->is_number() || it->is_boolean())) {
            // holds() compares everything as float, so true is kept as 1 and false as 0.
            t.value = it->is_boolean() ? (it->get<bool>() ? 1.f : 0.f) : it->get<float>();
        } else {
            return err = "bad transition key '" + k + "'", false;
        }
    }
    static const char* kinds[] = {"==", "!=", ">", "<", "true", "false", "trigger"};
    // Checked here because holds() has no error path: a comparison it does not name falls through
    // to "<".
    if (std::find(std::begin(kinds), std::end(kinds), t.compare) == std::end(kinds))
        return err = "unknown comparison '" + t.compare + "'", false;
    if (t.to.empty()) return err = "a transition needs 'to'", false;
    out = std::move(t);
    return true;
}

nlohmann::json FieldCodec<AnimatorTransition>::write(const AnimatorTransition& t) {
    return {{"from", t.from},
            {"to", t.to},
            {"parameter", t.parameter},
            {"compare", t.compare},
            {"value", t.value}};
}

void Animator::resetTrigger(std::string_view name) {
    // Drops every pending copy of the trigger, as setTrigger() adds one per call; holds() uses up
    // just one.
    std::erase(triggers_, std::string(name));
}

// The stored type must match, with no conversion: a parameter set by setInteger() reads as false
// here.
bool Animator::getBool(std::string_view name) const {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return false;
}

int Animator::getInteger(std::string_view name) const {
    auto it = params_.find(name);
    if (it == params_.end()) return 0;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return 0;
}

float Animator::getFloat(std::string_view name) const {
    auto it = params_.find(name);
    if (it == params_.end()) return 0;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return 0;
}

void Animator::onCreate() {
    // A state already chosen by play() is kept.
    if (current_.empty() && !states.empty()) enter(states.front());
}

void Animator::play(std::string_view state) {
    // With an empty state list there is nothing to check against, so any name is accepted.
    if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
        world().log().errorf("animator on '{}' has no state '{}'", object().name(), state);
        return;
    }
    enter(std::string(state));
}

// Entering the current state again, as play() can, restarts its clock and adds another history
// entry.
void Animator::enter(const std::string& s) {
    current_ = s;
    stateTime_ = 0;
    history_.push_back(s);
}

// Not a pure test: a trigger that holds is used up by asking.
bool Animator::holds(const AnimatorTransition& t) {
    if (t.compare == "trigger") {
        auto it = std::find(triggers_.begin(), triggers_.end(), t.parameter);
        if (it == triggers_.end()) return false;
        triggers_.erase(it);
        return true;
    }
    auto p = params_.find(t.parameter);
    // A parameter that was not set counts as 0, so "false" and "== 0" hold for it.
    float v = 0;
    if (p != params_.end()) std::visit([&](auto x) { v = static_cast<float>(x); }, p->second);
    if (t.compare == "true") return v != 0;
    if (t.compare == "false") return v == 0;
    if (t.compare == "==") return v == t.value;
    if (t.compare == "!=") return v != t.value;
    if (t.compare == ">") return v > t.value;
    return v < t.value;
}

void Animator::onAnimatorUpdate() {
    stateTime_ += world().time().deltaTime * speed;
    for (const auto& t : transitions) {
        // holds() is asked last, so a trigger is not spent on a transition that could not be taken
        // from this state. The `to` test keeps "Any" from re-entering the current state.
        if ((t.from == "Any" || t.from == current_) && t.to != current_ && holds(t)) {
            enter(t.to);
            // The earliest matching transition wins, and the new state's own transitions wait for
            // the next update.
            break;
        }
    }
}

}  // namespace tr
