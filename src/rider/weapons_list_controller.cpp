/*
 * Slides an object between two local positions and converts that slide to and from JSON. The
 * controller chooses the direction from its flag, and `play` works out the time and the world
 * position for the tween package. The codec checks the content before a slide can use it.
 */
#include "rider/weapons_list_controller.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"
#include "platform/packages/tween.h"

namespace tr::game {

void TweenAnimation::play(SceneObject& owner, bool forwards) const {
    SceneObject& obj = target ? *target : owner;
    const glm::vec3 end = forwards ? to : from;
    const float whole = glm::length(to - from);
    const float left = glm::length(end - obj.transform().localPosition());
    // For a way of 120 and a duration of 0.3 s, an object with 40 left to go gets 0.1 s. When
    // `from` equals `to` the full duration is used, which avoids dividing by zero.
    const float seconds = whole > 0 ? duration * left / whole : duration;
    // The tween package moves world positions; the slide is written in the parent's space.
    const Transform* parent = obj.transform().parent();
    // An object without a parent has its local position in world space already.
    const glm::vec3 world = parent ? parent->transformPoint(end) : end;
    Tweens::of(obj.world()).move(obj, world, seconds);
}

void WeaponsListController::showWeaponsList() {
    dtAnimation.play(object(), !weaponIsShowing);
    weaponIsShowing = !weaponIsShowing;
}

void WeaponsListController::hideWeaponList() {
    dtAnimation.play(object(), false);
}

}  // namespace tr::game

namespace tr {

bool FieldCodec<game::TweenAnimation>::read(const nlohmann::json& j, game::TweenAnimation& out,
                                            ResolveContext& ctx, std::string& err) {
    if (!j.is_object()) return err = std::string("expected a ") + name(), false;
    // Reading into a temporary leaves `out` untouched on failure, and keys that are absent keep
    // their defaults.
    game::TweenAnimation t;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        if (k == "target")
            ok = FieldCodec<Ref<SceneObject>>::read(*it, t.target, ctx, err);
        else if (k == "from")
            ok = FieldCodec<glm::vec3>::read(*it, t.from, ctx, err);
        else if (k == "to")
            ok = FieldCodec<glm::vec3>::read(*it, t.to, ctx, err);
        else if (k == "duration") {
            ok = FieldCodec<float>::read(*it, t.duration, ctx, err);
            if (ok && t.duration < 0)
                ok = false, err = "a tween's duration is 0 or more seconds, got " + it->dump();
        } else
            return err = "unknown key '" + k + "' of a tween (target, from, to, duration)", false;
        // The key goes in front of the message, so nested errors show which entry was wrong.
        if (!ok) return err = k + ": " + err, false;
    }
    out = std::move(t);
    return true;
}

nlohmann::json FieldCodec<game::TweenAnimation>::write(const game::TweenAnimation& t) {
    return {{"target", FieldCodec<Ref<SceneObject>>::write(t.target)},
            {"from", FieldCodec<glm::vec3>::write(t.from)},
            {"to", FieldCodec<glm::vec3>::write(t.to)},
            {"duration", t.duration}};
}

}  // namespace tr
