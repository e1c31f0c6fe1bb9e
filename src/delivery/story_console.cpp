/*
 * Registers six statics of the delivery story with the console, each under its class and member
 * name. The names are plain strings, so renaming a member does not change them; they have to be
 * edited here.
 */
#include "delivery/story_console.h"

#include "delivery/plandiscussion.h"
#include "delivery/timer_text.h"
#include "delivery/typing.h"
#include "platform/console/console_registry.h"

namespace tr::game {

void registerDeliveryStoryConsole(ConsoleRegistry& console) {
    console.registerStatic("Typing.mytext", Typing::mytext);
    console.registerStatic("Typing.count", Typing::count);
    console.registerStatic("Plandiscussion.delivered", Plandiscussion::delivered);
    console.registerStatic("Plandiscussion.complete", Plandiscussion::complete);
    console.registerStatic("Timer_text.startnow", Timer_text::startnow);
    console.registerStatic("Timer_text.Timer_Value", Timer_text::Timer_Value);
}

}  // namespace tr::game
