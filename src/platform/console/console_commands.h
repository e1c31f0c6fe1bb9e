#pragma once
// Private to the console: the command handlers and the look-ups they share. console.cpp holds
// the command table, frames, input, scenes and the store; console_objects.cpp objects, fields,
// operations and statics; console_expect.cpp the expectations.

#include <nlohmann/json.hpp>

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/command_line.h"
#include "platform/console/console.h"
#include "platform/kernel/field_codec.h"
#include "platform/kernel/value.h"

namespace tr {

class SceneObject;
class Component;
struct FieldInfo;

using Args = std::span<const Token>;

class Console::Commands {
  public:
    Commands(World& world, KeyValueStore* store, ConsoleRegistry& registry);
    ~Commands();

    CommandResult execute(std::string_view line);

    World& world;
    KeyValueStore* store;
    ConsoleRegistry& registry;
    StoreReopener reopener;
    bool quit = false;
    int expectationsMet = 0;

    // One command: its name, how it is written and what it does (for help and usage errors).
    struct Command {
        const char* name;
        const char* usage;
        const char* summary;
        CommandResult (Commands::*run)(Args args);
    };
    static std::span<const Command> table();

  private:
    // --- console.cpp ---
    CommandResult help(Args a);
    CommandResult load(Args a);
    CommandResult scenes(Args a);
    CommandResult frames(Args a);
    CommandResult seconds(Args a);
    CommandResult timescale(Args a);
    CommandResult time(Args a);
    CommandResult press(Args a);
    CommandResult hold(Args a);
    CommandResult release(Args a);
    CommandResult touch(Args a);
    CommandResult storeCommand(Args a);
    CommandResult echo(Args a);
    CommandResult logCommand(Args a);
    CommandResult quitCommand(Args a);
    // --- console_ride.cpp ---
    CommandResult steer(Args a);
    // Runs frames; keys and touches that were tapped come up after the first one.
    void runFrames(int n);
    void runSeconds(double s);
    void releaseTaps();

    // --- console_objects.cpp ---
    CommandResult call(Args a);
    CommandResult set(Args a);
    CommandResult print(Args a);
    CommandResult statics(Args a);
    CommandResult tree(Args a);
    CommandResult create(Args a);
    CommandResult add(Args a);
    CommandResult destroy(Args a);

    // --- console_expect.cpp ---
    CommandResult expect(Args a);

  public:
    // --- look-ups shared by the handlers (console_objects.cpp) ---
    // An object by address: "/A/B" (inactive included), "tag:X" or "name:X" (active only).
    // Null with `why` saying what was not found and what is there.
    SceneObject* findObject(std::string_view address, std::string& why) const;
    // The first component of a registered type (or a type derived from it).
    Component* findComponent(SceneObject& obj, std::string_view type, std::string& why) const;
    // A field of a component's type; null with `why` listing the fields there are.
    const FieldInfo* findField(Component& c, std::string_view field, std::string& why) const;
    // A field value: "Type.field" on a component, or position / rotation / scale of the object.
    bool readMember(SceneObject& obj, std::string_view member, nlohmann::json& out,
                    std::string& why) const;
    const StaticInfo* findStatic(std::string_view name, std::string& why) const;
    // Converts a console value to an operation argument of `kind`.
    bool toArgument(const nlohmann::json& j, ValueKind kind, Value& out, std::string& why) const;
    // The object-resolving context that field and static setters read references through.
    ResolveContext& resolver() const;

    static std::string joinNames(const std::vector<std::string>& names);
    static std::string componentList(const SceneObject& obj);

  private:
    class Resolver;
    std::unique_ptr<Resolver> resolver_;
    std::set<std::string> tappedKeys_;
    bool tappedTouch_ = false;
};

// Result helpers.
inline CommandResult okResult(std::string output = {}) {
    return {CommandStatus::Ok, std::move(output), {}};
}
inline CommandResult errorResult(std::string message) {
    return {CommandStatus::Error, {}, std::move(message)};
}
inline CommandResult failedResult(std::string message) {
    return {CommandStatus::Failed, {}, std::move(message)};
}
// Every form of expect with its usage, one a line (for help).
std::string expectForms();
// "wrong arguments; usage: <usage>"
CommandResult usageError(std::string_view usage, std::string_view what = "wrong arguments");

}  // namespace tr
