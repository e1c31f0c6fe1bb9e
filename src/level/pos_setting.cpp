/*
 * Converts a spawn choice between JSON and two scene object references, leaving each reference to
 * its own codec.
 */
#include "level/pos_setting.h"

#include "platform/kernel/scene_object.h"

namespace tr {

bool FieldCodec<game::PosSetting>::read(const nlohmann::json& j, game::PosSetting& out,
                                        ResolveContext& ctx, std::string& err) {
    if (!j.is_object()) return err = "expected a spawn choice {riderPos, horsePos}", false;
    // Filled as a local and moved to out only at the end, so a failed read leaves out untouched.
    // No key is required: a missing one keeps its default reference.
    game::PosSetting p;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        Ref<SceneObject>* slot = k == "riderPos"   ? &p.riderPos
                                 : k == "horsePos" ? &p.horsePos
                                                   : nullptr;
        if (!slot)
            return err = "unknown key '" + k + "' of a spawn choice (riderPos, horsePos)", false;
        if (!FieldCodec<Ref<SceneObject>>::read(*it, *slot, ctx, err)) {
            // Puts the key in front, so that the message tells which of the two references failed.
            err = k + ": " + err;
            return false;
        }
    }
    out = std::move(p);
    return true;
}

nlohmann::json FieldCodec<game::PosSetting>::write(const game::PosSetting& p) {
    return {{"riderPos", FieldCodec<Ref<SceneObject>>::write(p.riderPos)},
            {"horsePos", FieldCodec<Ref<SceneObject>>::write(p.horsePos)}};
}

}  // namespace tr
