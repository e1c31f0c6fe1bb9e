#pragma once
// The delivery story's shared statics, for the console and the scenarios: the dialogue being
// typed, the talk's outcome and the countdown. The story's type block registers them, as the
// run manager's block registers the run's outcome flags.

namespace tr {
class ConsoleRegistry;
}

namespace tr::game {

void registerDeliveryStoryConsole(ConsoleRegistry& console);

}  // namespace tr::game
