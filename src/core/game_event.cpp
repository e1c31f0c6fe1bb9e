/*
 * Delivers a raised event to the scene components listening for it, and turns events into names in
 * content and back. Enabling a component puts its embedded listener into the event's list and
 * attaches a callback; a raise walks that list, a listener it reaches runs its callbacks, and the
 * component's virtual OnEventRaised reacts. The list holds bare pointers and outlives scenes, so
 * disabling must take the listener out again, and Event must stay the same in between.
 */
#include "core/game_event.h"

#include <algorithm>

#include "core/game_assets.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

void GameEvent::Raise() {
    // From the end towards the start: a listener that unregisters itself while reacting leaves
    // the entries still to be called in their places. Should a reaction remove others, the
    // walk goes on from the nearest entry still there.
    for (size_t i = listeners.size(); i-- > 0;) {
        // Say there are four listeners and the call at index 3 leaves two: i is now 2, past the
        // end, so it is set to the size, 2, and the loop test steps it down to 1, the last entry
        // left.
        if (i >= listeners.size()) {
            if (listeners.empty()) break;
            i = listeners.size();
            continue;
        }
        listeners[i]->OnEventRaised();
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    listeners.push_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
}

void GameEventListener::RegisterSelf() {
    if (!Event) {
        tr::log().error("game event listener: no event to register with");
        return;
    }
    Event->RegisterListener(this);
}

void GameEventListener::UnregisterSelf() {
    if (!Event) return;
    auto& l = Event->listeners;
    if (std::find(l.begin(), l.end(), this) != l.end()) Event->UnregisterListener(this);
}

void GameEventListener::OnEventRaised() {
    // A callback may detach others; call the ones attached when the raise began.
    auto callbacks = eventRaise;
    // A callback detached during the walk still runs from the copy; an empty one is skipped, as
    // calling it would throw.
    for (auto& [id, cb] : callbacks)
        if (cb) cb();
}

int GameEventListener::attach(OnEventRaise cb) {
    // Ids start at 1 and go up without reuse, so the 0 a disabled component holds matches no
    // callback in detach.
    int id = nextId_++;
    eventRaise.emplace_back(id, std::move(cb));
    return id;
}

void GameEventListener::detach(int id) {
    std::erase_if(eventRaise, [id](const auto& p) { return p.first == id; });
}

void GameEventListenerMB::onEnable() {
    listener.RegisterSelf();
    // The call in the lambda is virtual, so the override of a derived listener is what runs.
    attachedId_ = listener.attach([this] { OnEventRaised(); });
}

void GameEventListenerMB::onDisable() {
    listener.detach(attachedId_);
    attachedId_ = 0;
    listener.UnregisterSelf();
}

void GameEventListenerMB::OnEventRaised() {
    if (debug)
        world().log().infof("Event_{}_Raised_on_{}", listener.Event ? listener.Event->name : "",
                            object().name());
}

void GameEventListenerVarnelEvent::OnEventRaised() {
    GameEventListenerMB::OnEventRaised();
    if (delay)
        invoke("DelayedAction", delayTime);
    else
        toInvokeOnRaise.invoke();
}

void GameEventListenerVarnelEvent::DelayedAction() {
    toInvokeOnRaise.invoke();
}

}  // namespace tr::game

namespace tr {

bool FieldCodec<game::GameEvent*>::read(const nlohmann::json& j, game::GameEvent*& out,
                                        ResolveContext&, std::string& err) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return err = "expected the name of a game event", false;
    out = game::GameAssets::instance().event(j.get<std::string>());
    if (!out) return err = "no game event named " + j.get<std::string>(), false;
    return true;
}

nlohmann::json FieldCodec<game::GameEvent*>::write(const game::GameEvent* e) {
    return e ? nlohmann::json(e->name) : nlohmann::json(nullptr);
}

bool FieldCodec<game::GameEventListener>::read(const nlohmann::json& j,
                                               game::GameEventListener& out, ResolveContext& ctx,
                                               std::string& err) {
    if (!j.is_object()) return err = "expected {\"Event\": name}", false;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "Event") return err = "unknown key '" + it.key() + "'", false;
    // Read into a local first, so a failed lookup leaves out unchanged; an object without the key
    // clears Event and succeeds.
    game::GameEvent* e = nullptr;
    if (j.contains("Event") && !FieldCodec<game::GameEvent*>::read(j["Event"], e, ctx, err))
        return false;
    out.Event = e;
    return true;
}

nlohmann::json FieldCodec<game::GameEventListener>::write(const game::GameEventListener& l) {
    return {{"Event", FieldCodec<game::GameEvent*>::write(l.Event)}};
}

}  // namespace tr
