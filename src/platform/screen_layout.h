#pragma once
// What a screen shows of the UI model: the active labels, buttons and bars of the loaded scene,
// laid out in reading order, and the tagged objects of the world seen from above. The window
// front-end draws this and hit-tests clicks against it; nothing here knows about a window.
//
// The UI model carries no layout of its own, so the screen flows the widgets down columns in
// the order of the scene tree: a plain but complete view of every menu.

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/kernel/ref.h"

namespace tr {

class World;
class Button;

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

struct ScreenWidget {
    enum class Kind { Label, Button, Bar };
    Kind kind = Kind::Label;
    std::string text;
    ScreenRect rect;
    float fill = 0;       // bars: [0, 1]
    bool enabled = true;  // buttons: would respond to a click
    Ref<Button> button;   // buttons
};

struct ScreenMarker {
    std::string label;   // "Horse: Horse"
    glm::vec2 at{0, 0};  // screen position
};

struct Screen {
    std::string title;  // the scene's name
    std::vector<ScreenWidget> widgets;
    ScreenRect mapArea;
    std::vector<ScreenMarker> markers;

    // The button under a click, or null.
    Button* buttonAt(float x, float y) const;
};

struct ScreenLayoutOptions {
    float width = 1280, height = 720;  // pixels
    float rowHeight = 34, columnWidth = 300, margin = 12;
    float mapFraction = 0.34f;  // share of the width given to the map on the right
};

Screen layoutScreen(World& world, const ScreenLayoutOptions& options = {});

}  // namespace tr
