#pragma once
// WeaponsListController: slides the riding HUD's weapon list in and out. The slide is a
// TweenAnimation played forwards (in) or backwards (out) through the tween package. Content
// writes it as
//   "dtAnimation": {"target": "/HUD/Controls/WeaponList", "from": [0, -120, 0],
//                   "to": [0, 0, 0], "duration": 0.3}
// with `from` and `to` local positions of the target (its parent's space).

#include <glm/glm.hpp>

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/field_codec.h"
#include "platform/kernel/ref.h"

namespace tr::game {

// A configured slide between two local positions of one object.
struct TweenAnimation {
    Ref<SceneObject> target;  // the object slid; empty: the object of the player
    glm::vec3 from{0, 0, 0};  // local position at the start (the list out), metres
    glm::vec3 to{0, 0, 0};    // local position at the end (the list in), metres
    float duration = 0.3f;    // seconds of scaled time for the whole way

    // Slides `target` (or `owner` when there is none) to `to` (forwards) or back to `from`.
    // A slide that turns back halfway takes the share of `duration` that is left, so the
    // speed stays the same.
    void play(SceneObject& owner, bool forwards) const;
};

class WeaponsListController : public Component {
  public:
    TweenAnimation dtAnimation;
    bool weaponIsShowing = false;  // the list is in

    // The list button: slides the list out when it is in, else in; then flips the flag.
    void showWeaponsList();
    // Slides the list out; the flag is left as it is.
    void hideWeaponList();
};

}  // namespace tr::game

namespace tr {

template <>
struct FieldCodec<game::TweenAnimation> {
    static const char* name() { return "tween {target, from, to, duration}"; }
    static bool read(const nlohmann::json& j, game::TweenAnimation& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const game::TweenAnimation& t);
};

}  // namespace tr
