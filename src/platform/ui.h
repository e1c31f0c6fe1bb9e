#pragma once
// The UI model: labels, sliders, images, buttons, canvas groups and the immediate-mode GUI
// label. Nothing is drawn here; the window front-end reads these and tests inspect them.

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/value.h"
#include "platform/kernel/world.h"

namespace tr {

// Where a label's lines sit in its rect: across (left, centre, right) and down (upper,
// middle, lower). Content writes it as one name, "UpperLeft" .. "LowerRight"; a label that gives
// none is centred both ways.
struct TextAlignment {
    enum class Across { Left, Centre, Right };
    enum class Down { Upper, Middle, Lower };
    Across across = Across::Centre;
    Down down = Down::Middle;
    bool operator==(const TextAlignment&) const = default;
};

// "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", .. "LowerRight".
std::string textAlignmentName(TextAlignment a);

template <>
struct FieldCodec<TextAlignment> {
    static const char* name() { return "text alignment"; }
    static bool read(const nlohmann::json& j, TextAlignment& out, ResolveContext&,
                     std::string& err);
    static nlohmann::json write(const TextAlignment& a) { return textAlignmentName(a); }
};

// A text label.
class Text : public Component {
  public:
    std::string text;
    Color color;
    int fontSize = 14;
    TextAlignment alignment;
};

// A slider; value is kept within [minValue, maxValue].
class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    float value() const { return value_; }
    void setValue(float v);
    void setRange(float lo, float hi);

  private:
    float value_ = 0;
};

// An image; fillAmount is kept within [0, 1].
class Image : public Component {
  public:
    Color color;
    std::string sprite;
    float fillAmount() const { return fill_; }
    void setFillAmount(float f);

  private:
    float fill_ = 1;
};

// A button; a click runs onClick when the button is interactable, enabled and active.
class Button : public Component {
  public:
    bool interactable = true;
    EventList onClick;
    // Presses the button as a player would; false when it would not respond.
    bool click();
};

// Alpha and input blocking for a group of widgets.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// A point of a unit box, each coordinate from 0 to 1: anchors and pivots. Content that gives one
// outside the box is refused with the field's name, so a pixel value typed into an anchor shows.
struct UnitPoint : glm::vec2 {
    using glm::vec2::vec2;
    UnitPoint(glm::vec2 v) : glm::vec2(v) {}  // NOLINT: a unit point is a vector
};

template <>
struct FieldCodec<UnitPoint> {
    static const char* name() { return "unit point"; }
    static bool read(const nlohmann::json& j, UnitPoint& out, ResolveContext&, std::string& err);
    static nlohmann::json write(const UnitPoint& v) { return {v.x, v.y}; }
};

// Where a UI element sits on the screen, in reference pixels of a 1280x720 canvas that the
// window scales to its size (see docs/ui.md). The anchor box is a part of the parent's rect
// (0..1, x to the right, y down); on an axis where its two edges meet the element keeps its
// `size`, where they differ it stretches with the parent and `size` is added to the box (a
// negative size insets it). The `pivot` is the point of the element's own rect (0..1) that sits
// `offset` pixels from the anchor box's point at the same place.
class UiRect : public Component {
  public:
    UnitPoint anchorMin{0.5f, 0.5f};
    UnitPoint anchorMax{0.5f, 0.5f};
    UnitPoint pivot{0.5f, 0.5f};
    glm::vec2 offset{0, 0};
    glm::vec2 size{160, 40};
    // Drawn over elements of lower layers, whatever the scene order (the message box).
    int layer = 0;
    // When given, the element and what it holds are shown only while the animator on the same
    // object is in one of these states (the message box's "ShowMessage").
    std::vector<std::string> shownInStates;
    // Set once the layout has reported anchors given the wrong way round.
    bool reportedInvertedAnchors = false;
};

// The immediate-mode GUI: labels drawn during the GUI pass of the current frame.
struct GuiStyle {
    enum class Align { UpperLeft, MiddleCenter };
    Align alignment = Align::UpperLeft;
    int fontSize = 0;  // pixels; 0 for the default
    Color color{1, 1, 1, 1};
};

struct GuiLabel {
    float x, y, w, h;
    std::string text;
    GuiStyle style = {};
};

class Gui : public WorldSystem {
  public:
    explicit Gui(World&) {}
    void label(float x, float y, float w, float h, std::string text, GuiStyle style = {}) {
        labels_.push_back({x, y, w, h, std::move(text), style});
    }
    const std::vector<GuiLabel>& labels() const { return labels_; }
    void beforeGui() override { labels_.clear(); }

  private:
    std::vector<GuiLabel> labels_;
};

}  // namespace tr
