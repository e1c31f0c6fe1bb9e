/*
 * Reads unit points and text alignments from JSON, and guards the state of sliders, images and
 * buttons. The readers return false with a message and leave `out` untouched when the input does
 * not fit, while the setters clamp what they are given.
 */
#include "platform/ui.h"

#include <algorithm>

#include "platform/kernel/scene_object.h"

namespace tr {

bool FieldCodec<UnitPoint>::read(const nlohmann::json& j, UnitPoint& out, ResolveContext& ctx,
                                 std::string& err) {
    glm::vec2 v{0, 0};
    if (!FieldCodec<glm::vec2>::read(j, v, ctx, err)) {
        if (err == "expected a vector of 2 numbers") err = "expected a unit point [x, y]";
        return false;
    }
    // Written as a negated range test so that NaN fails too. For [0.5, 2] the message starts with
    // "[1]:" and ends with "got 2".
    for (int i = 0; i < 2; ++i)
        if (!(v[i] >= 0.0f && v[i] <= 1.0f))
            return err = "[" + std::to_string(i) + "]: is a share of the box, from 0 to 1, got " +
                         j[static_cast<size_t>(i)].dump(),
                   false;
    out = UnitPoint(v);
    return true;
}

namespace {

// Indexed by the enum values, so the order must match Down here and Across below.
constexpr const char* kDownNames[] = {"Upper", "Middle", "Lower"};
constexpr const char* kAcrossNames[] = {"Left", "Center", "Right"};

}  // namespace

std::string textAlignmentName(TextAlignment a) {
    return std::string(kDownNames[static_cast<int>(a.down)]) +
           kAcrossNames[static_cast<int>(a.across)];
}

// Tries all nine combinations against textAlignmentName, so reading and writing share one
// spelling; case matters.
bool FieldCodec<TextAlignment>::read(const nlohmann::json& j, TextAlignment& out, ResolveContext&,
                                     std::string& err) {
    if (j.is_string())
        for (int d = 0; d < 3; ++d)
            for (int x = 0; x < 3; ++x) {
                const TextAlignment a{static_cast<TextAlignment::Across>(x),
                                      static_cast<TextAlignment::Down>(d)};
                if (j.get<std::string>() == textAlignmentName(a)) return out = a, true;
            }
    // The loader adds what it was given.
    err =
        "expected one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, "
        "MiddleRight, LowerLeft, LowerCenter, LowerRight";
    return false;
}

// std::clamp needs its lower bound first, so the limits are sorted in case minValue exceeds
// maxValue.
void Slider::setValue(float v) {
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

// Clamps the current value again: 8 becomes 5 when the range changes to 0..5.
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
    // The walk starts at the button's own object, and one non-interactable group at any level
    // above blocks the click.
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>(); g && !g->interactable) return false;
    onClick.invoke();
    return true;
}

}  // namespace tr
