#include "platform/ui.h"

#include <algorithm>

#include "platform/kernel/scene_object.h"

namespace tr {

void Slider::setValue(float v) {
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::setRange(float lo, float hi) {
    minValue = lo;
    maxValue = hi;
    setValue(value_);
}

void Image::setFillAmount(float f) {
    fill_ = std::clamp(f, 0.0f, 1.0f);
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>(); g && !g->interactable) return false;
    onClick.invoke();
    return true;
}

}  // namespace tr
