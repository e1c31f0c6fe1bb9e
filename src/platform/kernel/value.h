#pragma once
// Values that cross the type registry: operation arguments from event lists, delayed calls and
// the console, and colours used by content and the UI model.

#include <string>
#include <variant>

#include "platform/kernel/ref.h"

namespace tr {

class SceneObject;

// The kinds of argument an operation can take (at most one).
enum class ValueKind { None, Int, Float, Bool, Text, Object };

const char* valueKindName(ValueKind k);

// One operation argument; monostate means "no argument".
using Value = std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>>;

ValueKind kindOf(const Value& v);
std::string describe(const Value& v);

// Linear RGBA colour, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace tr
