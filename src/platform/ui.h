#pragma once
// The UI model: labels, sliders, images, buttons, canvas groups and the immediate-mode GUI
// label. Nothing is drawn here; the window front-end reads these and tests inspect them.

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/value.h"
#include "platform/kernel/world.h"

namespace tr {

// A text label.
class Text : public Component {
  public:
    std::string text;
    Color color;
    int fontSize = 14;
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

// The immediate-mode GUI: labels drawn during the GUI pass of the current frame.
struct GuiLabel {
    float x, y, w, h;
    std::string text;
};

class Gui : public WorldSystem {
  public:
    explicit Gui(World&) {}
    void label(float x, float y, float w, float h, std::string text) {
        labels_.push_back({x, y, w, h, std::move(text)});
    }
    const std::vector<GuiLabel>& labels() const { return labels_; }
    void beforeGui() override { labels_.clear(); }

  private:
    std::vector<GuiLabel> labels_;
};

}  // namespace tr
