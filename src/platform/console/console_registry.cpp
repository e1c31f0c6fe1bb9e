/*
 * Keeps what the game layers register in two maps keyed by name, one for statics and one for
 * commands. Registering a name again replaces its entry, and a lookup that misses gives null. The
 * pointers handed out aim into the maps, so later additions leave them valid, while a replacement
 * changes what they show.
 */
#include "platform/console/console_registry.h"

namespace tr {

void ConsoleRegistry::registerStatic(StaticInfo info) {
    // Copied, since moving info.name into the key would leave the stored entry nameless.
    std::string name = info.name;
    statics_.insert_or_assign(std::move(name), std::move(info));
}

const StaticInfo* ConsoleRegistry::findStatic(std::string_view name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : &it->second;
}

std::vector<const StaticInfo*> ConsoleRegistry::statics() const {
    std::vector<const StaticInfo*> out;
    for (const auto& [name, info] : statics_) out.push_back(&info);
    return out;
}

void ConsoleRegistry::registerCommand(ConsoleCommandInfo info) {
    std::string name = info.name;
    commands_.insert_or_assign(std::move(name), std::move(info));
}

const ConsoleCommandInfo* ConsoleRegistry::findCommand(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<const ConsoleCommandInfo*> ConsoleRegistry::commands() const {
    std::vector<const ConsoleCommandInfo*> out;
    for (const auto& [name, info] : commands_) out.push_back(&info);
    return out;
}

ConsoleRegistry& consoleRegistry() {
    static ConsoleRegistry instance;
    return instance;
}

}  // namespace tr
