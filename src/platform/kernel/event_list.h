#pragma once
// Event lists: an ordered list of calls on scene objects, invoked all at once. Each call names a
// target object, an operation (optionally "Type.operation") and at most one argument. Content
// writes them as [{"target": "/Path", "call": "GameController.LevelClear", "arg": 3}, ...].
// "SetActive" on an object shows or hides it.

#include <string>
#include <vector>

#include "platform/kernel/field_codec.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/value.h"

namespace tr {

class SceneObject;
class Component;
struct OperationInfo;

struct EventCall {
    Ref<SceneObject> target;
    std::string type;  // registered component type; empty = the first component with `call`
    std::string call;
    Value arg;
};

class EventList {
  public:
    std::vector<EventCall> calls;

    // Calls every entry in order. A target that has gone is skipped with a log line.
    void invoke() const;
    // Calls every entry in order; an entry written without an argument of its own is given
    // `arg` (a damage event passes the object hit, say). Entries with their own keep it.
    void invokeWith(const Value& arg) const;
    bool empty() const { return calls.empty(); }
    // Adds a call from code (tests, adapters).
    void add(SceneObject* target, std::string call, Value arg = {}, std::string type = {});
};

// Calls `op` on `target` with `arg`, the way an event list does; false (after a log line)
// when the object has no such operation or the argument does not fit.
bool callOperation(SceneObject& target, std::string_view type, std::string_view op,
                   const Value& arg, std::string_view who);

template <>
struct FieldCodec<EventList> {
    static const char* name() { return "event list"; }
    static bool read(const nlohmann::json& j, EventList& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const EventList& e);
};

}  // namespace tr
