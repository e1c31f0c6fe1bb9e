/*
 * Turns JSON from content into lists of calls on scene objects, makes those calls, and writes the
 * lists back. Reading checks each entry against the components its target has at that moment, with
 * the same lookup that a later call uses, but keeps only names, so the component is looked up
 * afresh on each call. Raising a list and calling a single operation from code both end in
 * callWith, which logs a call it cannot make and returns false, so the entries after it still run.
 * SetActive without a type is handled apart from registered operations, both in reading and in
 * calling.
 */
#include "platform/kernel/event_list.h"

#include "platform/kernel/component.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"

namespace tr {

namespace {

// Finds the component and operation an event call names.
const OperationInfo* resolve(SceneObject& target, std::string_view type, std::string_view op,
                             Component*& comp) {
    // With a type given, comp may end up set although the result is null: the component exists but
    // lacks the operation. Callers therefore test the returned operation, not comp.
    comp = nullptr;
    TypeRegistry& reg = target.world().types();
    if (!type.empty()) {
        comp = target.getComponent(type);
        const TypeInfo* t = comp ? comp->typeInfo() : reg.find(type);
        return comp && t ? t->operation(op) : nullptr;
    }
    // With no type given, component order decides: if two live components both offer the
    // operation, the first gets the call and the second is not tried.
    for (auto& c : target.components()) {
        if (c->destroyed()) continue;
        const TypeInfo* t = c->typeInfo();
        if (const OperationInfo* o = t ? t->operation(op) : nullptr) {
            comp = c.get();
            return o;
        }
    }
    return nullptr;
}

// Builds the hint for the error message in the form an entry's "call" accepts, such as "Door.Open,
// Door.Close". The SetActive that callWith handles itself is not added.
std::string listOperations(SceneObject& target) {
    std::string out;
    for (auto& c : target.components()) {
        const TypeInfo* t = c->typeInfo();
        if (!t) continue;
        for (auto& n : t->operationNames()) out += (out.empty() ? "" : ", ") + t->name + "." + n;
    }
    return out.empty() ? "(none)" : out;
}

}  // namespace

namespace {

// `optional`: the argument came from the raise, not the entry; an operation that takes none
// is called without it.
bool callWith(SceneObject& target, std::string_view type, std::string_view op, const Value& arg,
              std::string_view who, bool optional);

}  // namespace

bool callOperation(SceneObject& target, std::string_view type, std::string_view op,
                   const Value& arg, std::string_view who) {
    // The argument here was chosen by the caller, so giving one to an operation that takes none is
    // an error, not something to drop.
    return callWith(target, type, op, arg, who, false);
}

namespace {

bool callWith(SceneObject& target, std::string_view type, std::string_view op, const Value& in,
              std::string_view who, bool optional) {
    // Tested before the lookup, so a component operation that is also named SetActive is reached
    // only when its type is given.
    if (type.empty() && op == "SetActive") {
        if (!std::holds_alternative<bool>(in)) {
            target.world().log().errorf("{}: SetActive on {} needs a bool argument", who,
                                        target.path());
            return false;
        }
        target.setActive(std::get<bool>(in));
        return true;
    }
    Component* comp = nullptr;
    const OperationInfo* info = resolve(target, type, op, comp);
    // A list raised with 3 may hold an entry for an operation that takes nothing. The 3 is dropped
    // here; otherwise the check below would refuse the call.
    const Value arg = info && optional && info->arg == ValueKind::None ? Value{} : in;
    if (!info) {
        target.world().log().errorf("{}: {} has no operation {}{}{}; it has: {}", who,
                                    target.path(), type, type.empty() ? "" : ".", op,
                                    listOperations(target));
        return false;
    }
    // An operation that takes an object also accepts an empty argument, meaning no object. Other
    // mismatches are left to argumentFits.
    bool fits = info->arg == ValueKind::None ? kindOf(arg) == ValueKind::None
                : info->arg == ValueKind::Object && kindOf(arg) == ValueKind::None
                    ? true
                    : argumentFits(info->arg, arg);
    if (!fits) {
        target.world().log().errorf(
            "{}: {}.{} takes {}, given {}", who, comp->typeName(), op,
            info->arg == ValueKind::None ? "no argument" : valueKindName(info->arg), describe(arg));
        return false;
    }
    Value passed = arg;
    // The operation gets a null object reference, not an empty Value, so the kind it receives is
    // the one it declares.
    if (info->arg == ValueKind::Object && kindOf(arg) == ValueKind::None)
        passed = Ref<SceneObject>();
    info->call(*comp, passed);
    return true;
}

}  // namespace

void EventList::invoke() const {
    invokeWith(Value{});
}

void EventList::invokeWith(const Value& arg) const {
    // A call may change this list's owner; walk a copy.
    std::vector<EventCall> copy = calls;
    for (const auto& c : copy) {
        // Looked up just before each call, because an earlier call in the same list may have
        // destroyed this target.
        SceneObject* t = c.target.get();
        if (!t) {
            tr::log().errorf("event list: the target of {} has been destroyed", c.call);
            continue;
        }
        // An entry's own argument must fit exactly, while one borrowed from the raise may be
        // dropped by callWith.
        const bool own = kindOf(c.arg) != ValueKind::None;
        callWith(*t, c.type, c.call, own ? c.arg : arg, "event list", !own);
    }
}

// Nothing is checked here: a wrong operation name or argument kind shows up only as a log line
// when the list is invoked.
void EventList::add(SceneObject* target, std::string call, Value arg, std::string type) {
    calls.push_back({Ref<SceneObject>(target), std::move(type), std::move(call), std::move(arg)});
}

bool FieldCodec<EventList>::read(const nlohmann::json& j, EventList& out, ResolveContext& ctx,
                                 std::string& err) {
    if (!j.is_array()) return err = "expected an event list (array of {target, call, arg})", false;
    EventList list;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        // Names the failing entry by its index from 0, so a fault in the third entry reads "[2]:
        // ...".
        auto fail = [&](const std::string& what) {
            err = "[" + std::to_string(i) + "]: " + what;
            return false;
        };
        if (!e.is_object()) return fail("expected {target, call, arg}");
        // Unknown keys are refused because a misspelt "arg" would otherwise pass as an entry
        // without an argument and silently take the raised one.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
                return fail("unknown key '" + it.key() + "'");
        if (!e.contains("target") || !e["target"].is_string())
            return fail("target must be an object path");
        if (!e.contains("call") || !e["call"].is_string())
            return fail("call must be an operation name");
        std::string path = e["target"].get<std::string>();
        SceneObject* target = ctx.findObject(path);
        if (!target) return fail("no object at path " + path);
        EventCall call;
        call.target = target;
        std::string name = e["call"].get<std::string>();
        // Splits at the first dot: "GameController.LevelClear" gives type "GameController" and
        // call "LevelClear". Without a dot the type stays empty and the first component with the
        // operation is used.
        if (auto dot = name.find('.'); dot != std::string::npos) {
            call.type = name.substr(0, dot);
            name = name.substr(dot + 1);
        }
        call.call = name;
        ValueKind kind = ValueKind::None;
        if (call.type.empty() && call.call == "SetActive") {
            kind = ValueKind::Bool;
        } else {
            Component* comp = nullptr;
            const OperationInfo* op = resolve(*target, call.type, call.call, comp);
            if (!op) {
                // Tells a type that is not registered at all from one that is known but gives this
                // object no such operation.
                if (!call.type.empty() && !ctx.types().find(call.type))
                    return fail("unknown component type " + call.type);
                return fail(path + " has no operation " + e["call"].get<std::string>());
            }
            kind = op->arg;
        }
        // A missing key and an explicit null look the same from here on, so the test below asks
        // for the key itself. A null written for an int operation is still refused.
        const nlohmann::json arg = e.contains("arg") ? e["arg"] : nlohmann::json();
        // An entry written without an argument for an operation that takes one is given the
        // argument the list is raised with (the side a sword changed to, the object hit).
        if (!e.contains("arg") && kind != ValueKind::None) kind = ValueKind::None;
        switch (kind) {
            case ValueKind::None:
                if (!arg.is_null()) return fail(call.call + " takes no argument");
                break;
            case ValueKind::Int: {
                int v = 0;
                // The codec refuses fractions and values outside int; its message is replaced by
                // one that names the operation.
                if (!FieldCodec<int>::read(arg, v, ctx, err))
                    return fail(call.call + " takes an int argument");
                call.arg = v;
                break;
            }
            case ValueKind::Float:
                // Whole numbers pass too, so 3 is stored as 3.0.
                if (!arg.is_number()) return fail(call.call + " takes a float argument");
                call.arg = arg.get<float>();
                break;
            case ValueKind::Bool:
                if (!arg.is_boolean()) return fail(call.call + " takes a bool argument");
                call.arg = arg.get<bool>();
                break;
            case ValueKind::Text:
                if (!arg.is_string()) return fail(call.call + " takes a text argument");
                call.arg = arg.get<std::string>();
                break;
            case ValueKind::Object: {
                Ref<SceneObject> ref;
                // Here fail gets err itself as its text. The prefixed string is built in full
                // before it is assigned, so the codec's message is kept.
                if (!FieldCodec<Ref<SceneObject>>::read(arg, ref, ctx, err)) return fail(err);
                call.arg = ref;
                break;
            }
        }
        list.calls.push_back(std::move(call));
    }
    // Reached only when every entry passed; after a failure the caller's list is unchanged.
    out = std::move(list);
    return true;
}

nlohmann::json FieldCodec<EventList>::write(const EventList& e) {
    auto a = nlohmann::json::array();
    for (const auto& c : e.calls) {
        nlohmann::json item;
        item["target"] = c.target ? nlohmann::json(c.target->path()) : nlohmann::json(nullptr);
        // Joins the name with the dot that read splits at.
        item["call"] = c.type.empty() ? c.call : c.type + "." + c.call;
        switch (kindOf(c.arg)) {
            // The key is left out, so the entry reads back as one that takes the raised argument.
            case ValueKind::None:
                break;
            case ValueKind::Int:
                item["arg"] = std::get<int>(c.arg);
                break;
            case ValueKind::Float:
                item["arg"] = std::get<float>(c.arg);
                break;
            case ValueKind::Bool:
                item["arg"] = std::get<bool>(c.arg);
                break;
            case ValueKind::Text:
                item["arg"] = std::get<std::string>(c.arg);
                break;
            case ValueKind::Object:
                item["arg"] =
                    FieldCodec<Ref<SceneObject>>::write(std::get<Ref<SceneObject>>(c.arg));
                break;
        }
        a.push_back(item);
    }
    return a;
}

}  // namespace tr
