/*
 * Reads and writes the showroom's cowboy and horse records as JSON objects. Each record type has a
 * table from key to a reader for that one field, and a shared routine walks the object's keys
 * against it, so both types get the same checks and messages. The writers list their keys by hand,
 * so a new field needs an entry in the table and in the writer.
 */
#include "menus/cow_boy.h"

#include <functional>
#include <map>

#include "platform/kernel/scene_object.h"

namespace tr {

namespace {

// Reads the keys of a record object, each through its own field codec; an unknown key or a
// value that does not fit names the key.
template <class R>
using FieldReader = std::function<bool(const nlohmann::json&, R&, ResolveContext&, std::string&)>;

// The reader keeps only the pointer to member; the field's type picks the codec, so
// &Horse::horsePrice is read as an int32_t.
template <class R, class M>
FieldReader<R> member(M R::*m) {
    return [m](const nlohmann::json& j, R& r, ResolveContext& ctx, std::string& err) {
        return FieldCodec<M>::read(j, r.*m, ctx, err);
    };
}

template <class R>
bool readRecord(const nlohmann::json& j, R& out, ResolveContext& ctx, std::string& err,
                const std::map<std::string, FieldReader<R>>& fields, const char* what) {
    // The comma sets the message first and then makes false the returned value.
    if (!j.is_object()) return err = std::string("expected a ") + what + " {...}", false;
    // Fields gather in a fresh record, so a key left out takes the struct's default, and `out`
    // stays untouched when any field fails.
    R r;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto f = fields.find(it.key());
        if (f == fields.end()) {
            std::string known;
            for (const auto& [k, v] : fields) known += (known.empty() ? "" : ", ") + k;
            return err = "unknown " + std::string(what) + " field '" + it.key() +
                         "' (fields: " + known + ")",
                   false;
        }
        // Puts the key before the codec's own message, so a bad price reads "playerPrice: ...".
        if (!f->second(*it, r, ctx, err)) return err = it.key() + ": " + err, false;
    }
    out = std::move(r);
    return true;
}

}  // namespace

bool FieldCodec<game::CowBoy>::read(const nlohmann::json& j, game::CowBoy& out, ResolveContext& ctx,
                                    std::string& err) {
    using game::CowBoy;
    // Built once, on the first read, and shared by later ones.
    static const std::map<std::string, FieldReader<CowBoy>> fields{
        {"posToMovePlayer", member(&CowBoy::posToMovePlayer)},
        {"playerName", member(&CowBoy::playerName)},
        {"playerPrice", member(&CowBoy::playerPrice)},
        {"isLocked", member(&CowBoy::isLocked)},
    };
    return readRecord(j, out, ctx, err, fields, "cowboy");
}

nlohmann::json FieldCodec<game::CowBoy>::write(const game::CowBoy& c) {
    return {{"posToMovePlayer", FieldCodec<Ref<SceneObject>>::write(c.posToMovePlayer)},
            {"playerName", c.playerName},
            {"playerPrice", c.playerPrice},
            {"isLocked", c.isLocked}};
}

bool FieldCodec<game::Horse>::read(const nlohmann::json& j, game::Horse& out, ResolveContext& ctx,
                                   std::string& err) {
    using game::Horse;
    static const std::map<std::string, FieldReader<Horse>> fields{
        {"posToMoveHorse", member(&Horse::posToMoveHorse)},
        {"horseName", member(&Horse::horseName)},
        {"horsePrice", member(&Horse::horsePrice)},
        {"horseSpeed", member(&Horse::horseSpeed)},
        {"horseStamina", member(&Horse::horseStamina)},
        {"horseHealth", member(&Horse::horseHealth)},
        {"isLocked", member(&Horse::isLocked)},
    };
    return readRecord(j, out, ctx, err, fields, "horse");
}

nlohmann::json FieldCodec<game::Horse>::write(const game::Horse& h) {
    // Each key must also stand in the read table above, since reading refuses a key it does not
    // know.
    return {{"posToMoveHorse", FieldCodec<Ref<SceneObject>>::write(h.posToMoveHorse)},
            {"horseName", h.horseName},
            {"horsePrice", h.horsePrice},
            {"horseSpeed", h.horseSpeed},
            {"horseStamina", h.horseStamina},
            {"horseHealth", h.horseHealth},
            {"isLocked", h.isLocked}};
}

}  // namespace tr
