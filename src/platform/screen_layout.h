#pragma once
// What a screen shows of the UI model: the active labels, buttons, bars and images of the loaded
// scene, each where its UiRect puts it, and the tagged objects of the world seen from above.
// The window front-end draws this and hit-tests clicks against it; nothing here knows about a
// window.
//
// Rects are in reference pixels of a 1280x720 canvas. The window scales them uniformly by
// min(width / 1280, height / 720) and the canvas covers the whole window, so a window wider or
// taller than 16:9 gives the canvas more reference pixels on that axis: elements anchored to an
// edge follow the edge, and nothing laid out for 1280x720 leaves the window. docs/ui.md has the
// rule and the fallback for widgets that carry no rect.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/ref.h"
#include "platform/kernel/value.h"
#include "platform/ui.h"

namespace tr {

class World;
class Button;
class SceneObject;

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

struct ScreenWidget {
    enum class Kind { Label, Button, Bar, Image };
    Kind kind = Kind::Label;
    std::string text;     // labels: the text; buttons: their caption (first active label inside)
    ScreenRect rect;      // window pixels
    Color color;          // labels and captions: the text's colour
    Color tint;           // images, buttons with an image, a bar's fill: the image's colour
    float alpha = 1;      // the product of the alphas of the canvas groups above
    float fontSize = 14;  // labels and captions, window pixels
    TextAlignment alignment;  // labels and captions: where the lines sit in the rect
    float fill = 1;           // bars: the value's share of the range; images: their fill amount
    float value = 0, minValue = 0, maxValue = 1;  // bars: the slider as it is
    std::string sprite;                           // images
    bool enabled = true;                          // buttons: would respond to a click
    bool blocksRaycasts = true;                   // buttons and images: a click here stops here
    int z = 0;                // draw order, back to front: later widgets cover earlier ones
    Ref<Button> button;       // buttons
    Ref<SceneObject> object;  // the object shown
};

struct ScreenMarker {
    std::string label;   // "Horse: Horse"
    glm::vec2 at{0, 0};  // screen position
};

struct Screen {
    std::string title;                  // the scene's name
    std::vector<ScreenWidget> widgets;  // in draw order
    float scale = 1;                    // window pixels per reference pixel
    ScreenRect mapArea;
    std::vector<ScreenMarker> markers;

    // The topmost button under a click that would respond to it, or null. A button that would
    // not, or an image that blocks clicks, stops the click from reaching what lies beneath.
    Button* buttonAt(float x, float y) const;
};

struct ScreenLayoutOptions {
    float width = 1280, height = 720;  // window pixels
    // The fallback for widgets with no rect in or above them: rows down columns from the top
    // left, in reference pixels.
    float rowHeight = 34, columnWidth = 300, margin = 12;
    float mapFraction = 0.34f;  // share of the width given to the map on the right
};

// The reference canvas the content's rects are written for.
inline constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

Screen layoutScreen(World& world, const ScreenLayoutOptions& options = {});

// Where `o` would be drawn, window pixels, from the rects on it and above it, whether or not it is
// active; nothing when neither it nor any object above it carries a rect.
std::optional<ScreenRect> layoutRectOf(const SceneObject& o,
                                       const ScreenLayoutOptions& options = {});

}  // namespace tr
