/*
 * Registers the event listener, raiser and trigger components, binding their fields and operations
 * to the text names the registry knows them by. GameEventListenerMB has to precede
 * GameEventListenerVarnelEvent, which names it as its base.
 */
#include "core/core_types.h"

#include "core/game_event.h"
#include "core/game_event_relays.h"
#include "platform/kernel/type_registry.h"

namespace tr::game {

void registerCoreTypes(TypeRegistry& reg) {
    reg.type<GameEventListenerMB>("GameEventListenerMB")
        .base<Component>()
        .field("listener", &GameEventListenerMB::listener)
        .field("debug", &GameEventListenerMB::debug)
        .op("OnEventRaised", &GameEventListenerMB::OnEventRaised);
    // Adds just the delay settings and the raised action; listener, debug and OnEventRaised are
    // registered with the base above.
    reg.type<GameEventListenerVarnelEvent>("GameEventListenerVarnelEvent")
        .base<GameEventListenerMB>()
        .field("toInvokeOnRaise", &GameEventListenerVarnelEvent::toInvokeOnRaise)
        .field("delay", &GameEventListenerVarnelEvent::delay)
        .field("delayTime", &GameEventListenerVarnelEvent::delayTime)
        .op("DelayedAction", &GameEventListenerVarnelEvent::DelayedAction);
    // Has no fields or operations of its own to register.
    reg.type<GameEventVGOListener>("GameEventVGOListener").base<Component>();
    reg.type<GameEventRaiser>("GameEventRaiser")
        .base<Component>()
        .field("Event", &GameEventRaiser::Event)
        .op("Raise", &GameEventRaiser::Raise);
    reg.type<GameEventTrigger>("GameEventTrigger")
        .base<Component>()
        .field("Event", &GameEventTrigger::Event)
        .field("tag", &GameEventTrigger::tag)
        .field("once", &GameEventTrigger::once)
        .field("raised", &GameEventTrigger::raised);
}

}  // namespace tr::game
