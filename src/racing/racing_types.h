#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the race, bet-race and free-roam mission types and installs level play's links
// to them (the race tracker, the race start, the bet race, the mission's failure); safe to
// call again.
void registerRacingTypes(TypeRegistry& reg);
// Installs only the links (tests that empty them).
void installRacingLinks();
}  // namespace tr::game
