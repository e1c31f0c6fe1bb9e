#pragma once
// The console's `ride`: the player's horse ridden by keys, as the autoplay rides it, to a
// point or after an object, along the navigation mesh round what stands in the way, at a
// chosen pace at most, until it is there. Scenarios use it to play a level as a player
// would over distances no one writes out key by key. docs/console.md.

namespace tr {
class ConsoleRegistry;
}

namespace tr::game {

void registerRideCommand(ConsoleRegistry& console);

}  // namespace tr::game
