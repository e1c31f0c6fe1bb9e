#pragma once
// Stand-in for the minimap package: a map with one marker per marked object. The game can
// narrow the map to the player's horse alone and bring every marker back.

#include "platform/kernel/component.h"

namespace tr {

// A marker on the minimap for its object.
class MinimapItem : public Component {
  public:
    bool playerHorse = false;  // the marker of the player's horse
    bool shown = true;         // the marker is drawn
    bool post = false;         // drawn as a post to ride through (an open square), not a dot
};

// The minimap itself; its operations act on every marker in the world, hidden objects'
// markers included.
class Minimap : public Component {
  public:
    // Hides every marker except the player's horse's.
    void ShowOnlyPlayerHorse();
    // Shows every marker.
    void ShowAll();
};

class TypeRegistry;
// Registers the minimap and what it shows with the names content uses; safe to call again.
void registerMinimapTypes(TypeRegistry& reg);

}  // namespace tr
