#pragma once
// What game layers add to the console: their shared statics ("Constants.ModeNumber"), the
// message box's text and commands of their own (the autoplay's `ride`). The console itself knows
// only the engine; each layer registers its part once at start-up, the way component types register
// with the type registry.
//
//   consoleRegistry().registerStatic("Constants.ModeNumber", Constants::ModeNumber);
//   consoleRegistry().registerStatic<int>("Level.current", [] { return level(); },
//                                         [](int v) { setLevel(v); });
//   consoleRegistry().setMessageBoxText([](World& w) -> std::optional<std::string> { ... });

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/command_line.h"
#include "platform/console/console_result.h"
#include "platform/kernel/field_codec.h"

namespace tr {

class World;
class SceneObject;

// One named shared static. Values cross as JSON, the way content writes fields.
struct StaticInfo {
    std::string name;      // "Constants.ModeNumber"
    std::string typeName;  // for messages: "int", "float", "bool", "text", ...
    std::function<nlohmann::json()> get;
    // Stores a value; false with `error` set when it does not fit. Null for a read-only static.
    std::function<bool(const nlohmann::json&, ResolveContext&, std::string& error)> set;
};

// What a layer's command is handed: the world, a way to run frames as `frames N` does (keys
// tapped by `press` come up after the first), and the console's object addresses.
struct ConsoleCommandContext {
    World& world;
    std::function<void(int frames)> runFrames;
    // "/A/B", "tag:X" or "name:X"; null with `why` saying what was not found.
    std::function<SceneObject*(std::string_view address, std::string& why)> findObject;
};

// A command a game layer adds: its name, how it is written and what it does (for help), and
// what it does with the words after its name.
struct ConsoleCommandInfo {
    std::string name;
    std::string usage;
    std::string summary;
    std::function<CommandResult(ConsoleCommandContext&, std::span<const Token> args)> run;
};

class ConsoleRegistry {
  public:
    // Registers (or replaces) a static by its getter and setter (the setter may be null).
    void registerStatic(StaticInfo info);

    // A static variable of any type that has a content codec (int, float, bool, text, vectors).
    template <class T>
    void registerStatic(std::string name, T& variable) {
        T* v = &variable;
        registerStatic(StaticInfo{
            std::move(name), FieldCodec<T>::name(), [v] { return FieldCodec<T>::write(*v); },
            [v](const nlohmann::json& j, ResolveContext& ctx, std::string& err) {
                return FieldCodec<T>::read(j, *v, ctx, err);
            }});
    }

    // A static behind a getter and a setter of T (give T explicitly); a null setter makes it
    // read-only.
    template <class T>
    void registerStatic(std::string name, std::function<T()> get, std::function<void(T)> set) {
        StaticInfo info{std::move(name), FieldCodec<T>::name(),
                        [get] { return FieldCodec<T>::write(get()); }, nullptr};
        if (set)
            info.set = [set](const nlohmann::json& j, ResolveContext& ctx, std::string& err) {
                T value{};
                if (!FieldCodec<T>::read(j, value, ctx, err)) return false;
                set(std::move(value));
                return true;
            };
        registerStatic(std::move(info));
    }

    // Null when no static has this name.
    const StaticInfo* findStatic(std::string_view name) const;
    // Every static, sorted by name.
    std::vector<const StaticInfo*> statics() const;

    // The text the message box shows in `world`; nullopt when the world has no message box.
    using MessageBoxText = std::function<std::optional<std::string>(World&)>;
    // Installed by the layer that owns the message box; empty until then.
    void setMessageBoxText(MessageBoxText fn) { messageBoxText_ = std::move(fn); }
    const MessageBoxText& messageBoxText() const { return messageBoxText_; }

    // Registers (or replaces) a layer's command. The console's own commands are looked up
    // first: one of their names given here is never reached.
    void registerCommand(ConsoleCommandInfo info);
    const ConsoleCommandInfo* findCommand(std::string_view name) const;
    // Every layer's command, sorted by name.
    std::vector<const ConsoleCommandInfo*> commands() const;

  private:
    std::map<std::string, StaticInfo, std::less<>> statics_;
    std::map<std::string, ConsoleCommandInfo, std::less<>> commands_;
    MessageBoxText messageBoxText_;
};

// The process-wide console registry.
ConsoleRegistry& consoleRegistry();

}  // namespace tr
