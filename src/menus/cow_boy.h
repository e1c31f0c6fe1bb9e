#pragma once
// The showroom's roster records, filled in the scene: one CowBoy per selectable cowboy and one
// Horse per selectable horse, in roster order (the index is the character / horse number).
// In content each is an object of its fields; `isLocked` may be left out (it starts true and is
// refreshed from the progress store whenever the item is shown).
//
//   {"posToMovePlayer": "/Showroom/Spot0", "playerName": "Jack", "playerPrice": 0}

#include <cstdint>
#include <string>

#include "platform/kernel/field_codec.h"
#include "platform/kernel/ref.h"

namespace tr {
class SceneObject;
}

namespace tr::game {

struct CowBoy {
    Ref<SceneObject> posToMovePlayer;  // display spot: the camera goes to its position and turn
    std::string playerName;
    int32_t playerPrice = 0;  // cash
    bool isLocked = true;     // true until owned
};

struct Horse {
    Ref<SceneObject> posToMoveHorse;  // display spot
    std::string horseName;
    int32_t horsePrice = 0;   // cash
    float horseSpeed = 0;     // speed bonus, saved on selection
    float horseStamina = 0;   // stamina, saved on selection
    int32_t horseHealth = 0;  // health, saved on selection
    bool isLocked = true;
};

}  // namespace tr::game

namespace tr {

template <>
struct FieldCodec<game::CowBoy> {
    static const char* name() { return "cowboy record"; }
    static bool read(const nlohmann::json& j, game::CowBoy& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const game::CowBoy& c);
};

template <>
struct FieldCodec<game::Horse> {
    static const char* name() { return "horse record"; }
    static bool read(const nlohmann::json& j, game::Horse& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const game::Horse& h);
};

}  // namespace tr
