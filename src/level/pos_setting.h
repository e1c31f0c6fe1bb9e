#pragma once
// PosSetting: one free-roam spawn choice, a rider point and a horse point. A plain record
// kept in the free-roam level's list; content writes it as
// {"riderPos": "./Spawns/A/Rider", "horsePos": "./Spawns/A/Horse"}.

#include <string>

#include "platform/kernel/field_codec.h"
#include "platform/kernel/ref.h"

namespace tr {
class SceneObject;
}

namespace tr::game {

struct PosSetting {
    Ref<SceneObject> riderPos;  // where the rider starts (position and rotation)
    Ref<SceneObject> horsePos;  // where the horse starts
};

}  // namespace tr::game

namespace tr {

template <>
struct FieldCodec<game::PosSetting> {
    static const char* name() { return "spawn choice {riderPos, horsePos}"; }
    static bool read(const nlohmann::json& j, game::PosSetting& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const game::PosSetting& p);
};

}  // namespace tr
