/*
 * Fills a process-wide table of named events and values from JSON and hands out pointers into it.
 * A content document reaches define() through the reader registered at static initialization, or
 * through loadFile(), which parses a file first. Events go through addEvent(), which keeps the
 * object already stored under a name, while values are written straight into their map. Both maps
 * own their objects, so the pointers given out hold until clear(), or until a value is defined
 * again under the same name as another kind.
 */
#include "core/game_assets.h"

#include <fstream>
#include <typeinfo>

#include "platform/content/content_library.h"

#include "platform/kernel/log.h"

namespace tr::game {

GameAssets& GameAssets::instance() {
    static GameAssets a;
    return a;
}

// The map's transparent comparator lets the string_view be looked up without building a
// std::string. An unknown name gives null.
GameEvent* GameAssets::event(std::string_view name) const {
    auto it = events_.find(name);
    return it == events_.end() ? nullptr : it->second.get();
}

GameEvent& GameAssets::addEvent(std::unique_ptr<GameEvent> e) {
    // operator[] inserts an empty slot for a new name, so a null slot means the name was not
    // defined before. The key is copied from the event, which may then be moved into the slot.
    auto& slot = events_[e->name];
    if (slot) {
        // Keep the asset that listeners may already hold (content read again by a later world
        // of the run defines it again); only its kind cannot change.
        const GameEvent &kept = *slot, &offered = *e;
        // typeid on references to a polymorphic class compares the dynamic types. Either way the
        // offered event is destroyed on return, along with any toAssign it carried.
        if (typeid(kept) != typeid(offered))
            tr::log().infof("game event {} is already defined; keeping it", e->name);
        return *slot;
    }
    slot = std::move(e);
    return *slot;
}

void GameAssets::clear() {
    events_.clear();
    values_.clear();
}

namespace {

template <class Variant>
std::string kindOf(const Variant& v) {
    // Indexed by the variant's alternative, so the order must match the one values_ is declared
    // with: index 0 is IntValue, index 3 is StringValue.
    static const char* const kinds[] = {"IntValue", "FloatValue", "BoolValue", "StringValue"};
    return kinds[v.index()];
}

// Every content folder's assets.json is read through the game's assets.
const bool kReadsContentAssets = [] {
    // The constant exists so that this call runs during static initialization. The table itself is
    // only touched when a document is read.
    ContentLibrary::setDefaultAssetsReader([](const nlohmann::json& doc, const std::string& file) {
        return GameAssets::instance().define(doc, file);
    });
    return true;
}();

}  // namespace

bool GameAssets::define(const nlohmann::json& j, std::string_view source) {
    bool ok = true;
    // Records the failure without leaving define(), so later entries are still processed and the
    // result is false if even one was bad.
    auto fail = [&](const std::string& path, const std::string& what) {
        tr::log().errorf("{}: {}: {}", source, path, what);
        ok = false;
    };
    if (!j.is_object()) {
        fail("", "expected {\"events\": [...], \"values\": [...]}");
        return false;
    }
    if (j.contains("events")) {
        const auto& list = j["events"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            std::string path = "/events/" + std::to_string(i);
            const auto& e = list[i];
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                fail(path, "an event needs a name");
                continue;
            }
            std::string name = e["name"].get<std::string>();
            std::string type = e.value("type", std::string("GameEvent"));
            if (type == "GameEvent") {
                addEvent(std::make_unique<GameEvent>(name));
            } else if (type == "GameEventVInt") {
                auto ev = std::make_unique<GameEventVInt>(name);
                // A toAssign of another JSON type is ignored, and the event keeps its default of
                // 0.
                if (e.contains("toAssign") && e["toAssign"].is_number_integer())
                    ev->toAssign = e["toAssign"].get<int>();
                addEvent(std::move(ev));
            } else if (type == "GameEventVOstrel") {
                auto ev = std::make_unique<GameEventVOstrel>(name);
                if (e.contains("toAssign") && e["toAssign"].is_string())
                    ev->toAssign = e["toAssign"].get<std::string>();
                addEvent(std::move(ev));
            } else {
                fail(path + "/type", "unknown event type " + type);
            }
        }
    }
    if (j.contains("values")) {
        const auto& list = j["values"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            std::string path = "/values/" + std::to_string(i);
            const auto& v = list[i];
            if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
                !v.contains("type")) {
                fail(path, "a value needs a name and a type");
                continue;
            }
            std::string name = v["name"].get<std::string>();
            std::string type = v["type"].is_string() ? v["type"].get<std::string>() : "";
            // A missing value becomes null, which each branch below turns into its kind's default:
            // 0, 0.0, false or empty text.
            const nlohmann::json val = v.contains("value") ? v["value"] : nlohmann::json();
            // A value asset defined before keeps its value: it lives for the whole run.
            if (auto had = values_.find(name); had != values_.end() && kindOf(had->second) == type)
                continue;
            // An IntValue accepts 3 but not 3.5, while a FloatValue accepts both.
            if (type == "IntValue" && (val.is_null() || val.is_number_integer()))
                values_[name] =
                    std::make_unique<IntValue>(name, val.is_null() ? 0 : val.get<int>());
            else if (type == "FloatValue" && (val.is_null() || val.is_number()))
                values_[name] =
                    std::make_unique<FloatValue>(name, val.is_null() ? 0.f : val.get<float>());
            else if (type == "BoolValue" && (val.is_null() || val.is_boolean()))
                values_[name] =
                    std::make_unique<BoolValue>(name, val.is_null() ? false : val.get<bool>());
            else if (type == "StringValue" && (val.is_null() || val.is_string()))
                values_[name] = std::make_unique<StringValue>(
                    name, val.is_null() ? "" : val.get<std::string>());
            else
                fail(path, "unknown value type " + type + " or a value of the wrong kind");
        }
    }
    return ok;
}

bool GameAssets::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        tr::log().errorf("{}: cannot be read", path);
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        tr::log().errorf("{}: not valid JSON", path);
        return false;
    }
    return define(j, path);
}

}  // namespace tr::game
