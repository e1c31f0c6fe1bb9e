#pragma once

namespace tr {
class ConsoleRegistry;
}

namespace tr::game {
// Gives the console the game's shared statics (Constants.ModeNumber, ...) and the text of the
// message box; registerAllTypes calls it for the process's console registry.
void registerLevelConsole(ConsoleRegistry& console);
}  // namespace tr::game
