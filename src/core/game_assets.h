#pragma once
// The game's data assets (event assets, value assets): defined by content, found by name, and
// kept for the whole process.

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "core/game_event.h"
#include "core/value_asset.h"

namespace tr::game {

class GameAssets {
  public:
    static GameAssets& instance();

    // Defines assets from JSON: {"events": [{"name": "Reward", "type": "GameEvent"}, ...],
    // "values": [{"name": "Lives", "type": "IntValue", "value": 3}, ...]}. A bad entry is one
    // error line naming `source` and the JSON path; the good entries are kept.
    bool define(const nlohmann::json& j, std::string_view source);
    bool loadFile(const std::string& path);

    GameEvent* event(std::string_view name) const;
    GameEvent& addEvent(std::unique_ptr<GameEvent> e);
    template <class T>
    ValueAsset<T>* value(std::string_view name) const {
        auto it = values_.find(std::string(name));
        if (it == values_.end()) return nullptr;
        auto* p = std::get_if<std::unique_ptr<ValueAsset<T>>>(&it->second);
        return p ? p->get() : nullptr;
    }
    // Forgets every asset (tests).
    void clear();

  private:
    std::map<std::string, std::unique_ptr<GameEvent>, std::less<>> events_;
    std::map<std::string,
             std::variant<std::unique_ptr<IntValue>, std::unique_ptr<FloatValue>,
                          std::unique_ptr<BoolValue>, std::unique_ptr<StringValue>>,
             std::less<>>
        values_;
};

}  // namespace tr::game
