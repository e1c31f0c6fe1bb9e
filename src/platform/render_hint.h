#pragma once
// How the window draws an object of the world: which figure stands for its collider and in
// what colour. The game never reads it; a headless run ignores it. Objects without one are
// drawn from their collider in the default colour of their tag or role (docs/window.md).

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/field_codec.h"
#include "platform/kernel/value.h"

namespace tr {

// The figure drawn for an object: chosen by its tag (a horse for "Horse" on a box collider, a
// rider for "Player" on a capsule, else the collider), its collider's own shape, or one of the
// built-in figures fitted into the collider.
enum class RenderShape { Auto, Collider, Horse, Rider };

// "auto", "collider", "horse", "rider".
const char* renderShapeName(RenderShape s);

template <>
struct FieldCodec<RenderShape, void> {
    static const char* name() { return "render shape"; }
    static bool read(const nlohmann::json& j, RenderShape& out, ResolveContext&, std::string& err) {
        if (j.is_string())
            for (RenderShape s :
                 {RenderShape::Auto, RenderShape::Collider, RenderShape::Horse, RenderShape::Rider})
                if (j.get<std::string>() == renderShapeName(s)) return out = s, true;
        err = "expected \"auto\", \"collider\", \"horse\" or \"rider\", got " + j.dump();
        return false;
    }
    static nlohmann::json write(RenderShape s) { return renderShapeName(s); }
};

class RenderHint : public Component {
  public:
    RenderShape shape = RenderShape::Auto;
    // Alpha 0 (the default) means no colour of its own: the tag's default colour is drawn.
    // An alpha below 1 draws the figure see-through.
    Color color{0, 0, 0, 0};

    bool hasColor() const { return color.a > 0; }
};

}  // namespace tr
