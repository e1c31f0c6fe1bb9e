/*
 * Keeps one description per component type, found by C++ type or by name, and holds helpers for
 * dynamically typed values and for references stored in JSON. The type map owns each description
 * and the name map only points at it, so slot() has to keep the two in step. Descriptions link to
 * their base, and lookups of fields, operations and ancestry climb that chain from the derived
 * type; a base must therefore be registered before a type that names it. The reference codecs turn
 * JSON paths and names into pointers through the context passed in.
 */
#include "platform/kernel/type_registry.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/kernel/component.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"

namespace tr {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // Starts at the type itself, so a field declared again in a derived type hides the base's
    // field of that name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Compares addresses, not names, which works because the registry holds a single description
    // for each type.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

std::vector<std::string> TypeInfo::fieldNames() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (std::find(out.begin(), out.end(), f.name) == out.end()) out.push_back(f.name);
    return out;
}

std::vector<std::string> TypeInfo::operationNames() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& o : t->operations)
            if (std::find(out.begin(), out.end(), o.name) == out.end()) out.push_back(o.name);
    return out;
}

TypeInfo& TypeRegistry::slot(std::type_index t, std::string name) {
    // One name, one type: a second type under a taken name would silently take content's
    // objects from the first.
    if (auto it = byName_.find(name); it != byName_.end() && it->second->cppType != t)
        throw std::logic_error("two component types are registered as \"" + name + "\"");
    // Reached only after the name check, so a refused name leaves no empty entry behind. The
    // description sits on the heap, so the raw pointers in the name map and in derived types' base
    // links survive growth of this map.
    auto& p = byType_[t];
    if (!p) p = std::make_unique<TypeInfo>();
    // A type registered again under another name gives up the old one. This must come before the
    // name is overwritten, since the old name is the key to erase.
    if (!p->name.empty() && p->name != name) byName_.erase(p->name);
    p->name = std::move(name);
    p->cppType = t;
    byName_[p->name] = p.get();
    return *p;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact type only; typeOf() adds the fallback for unregistered subclasses.
const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::typeOf(const Component& c) const {
    if (auto* exact = find(std::type_index(typeid(c)))) return exact;
    // An unregistered subclass: the most derived registered type it is.
    const TypeInfo* best = nullptr;
    // Below any real depth, so a matching type without a base (depth 0) can still win.
    int bestDepth = -1;
    for (auto& [_, info] : byType_) {
        if (!info->matches || !info->matches(c)) continue;
        int depth = 0;
        // Depth is the number of registered bases: for a chain A, B, C with A at the root, C has 2
        // and beats B with 1. On a tie the first one met stays.
        for (const TypeInfo* b = info->base; b; b = b->base) ++depth;
        if (depth > bestDepth) best = info.get(), bestDepth = depth;
    }
    return best;
}

std::vector<std::string> TypeRegistry::typeNames() const {
    std::vector<std::string> out;
    for (auto& [n, _] : byName_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

void TypeRegistry::baseNotRegistered(const std::string& type, std::type_index base) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(base.name(), nullptr, nullptr, &status), std::free);
    throw std::logic_error(fmt::format(
        "type registry: '{}' names base {} before that base is registered; register the block "
        "that brings it first",
        type, status == 0 && readable ? readable.get() : base.name()));
}

TypeRegistry& registry() {
    // Built on the first call, so code running during static initialization can already register
    // types.
    static TypeRegistry r;
    return r;
}

bool argumentFits(ValueKind kind, const Value& v) {
    ValueKind have = kindOf(v);
    if (have == kind) return true;
    // An int is accepted where a float is wanted, but not the reverse: 3 fits Float, 3.5 does not
    // fit Int. Nothing is converted here, so the receiver still gets an int.
    if (kind == ValueKind::Float && have == ValueKind::Int) return true;
    if (kind == ValueKind::Object && have == ValueKind::None) return false;
    return false;
}

// ---------------------------------------------------------------- values

const char* valueKindName(ValueKind k) {
    switch (k) {
        case ValueKind::None:
            return "none";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Text:
            return "text";
        case ValueKind::Object:
            return "object";
    }
    return "?";
}

ValueKind kindOf(const Value& v) {
    // The cases follow the order of the variant's alternatives; reordering those means changing
    // this switch and the one in describe().
    switch (v.index()) {
        case 0:
            return ValueKind::None;
        case 1:
            return ValueKind::Int;
        case 2:
            return ValueKind::Float;
        case 3:
            return ValueKind::Bool;
        case 4:
            return ValueKind::Text;
        default:
            return ValueKind::Object;
    }
}

std::string describe(const Value& v) {
    switch (v.index()) {
        case 0:
            return "(none)";
        case 1:
            return std::to_string(std::get<int>(v));
        case 2:
            return fmt::format("{}", std::get<float>(v));
        case 3:
            return std::get<bool>(v) ? "true" : "false";
        case 4:
            // The quotes keep the text "null" apart from an empty reference, which reads null
            // without them.
            return "\"" + std::get<std::string>(v) + "\"";
        default: {
            auto* o = std::get<Ref<SceneObject>>(v).get();
            return o ? o->path() : "null";
        }
    }
}

// ---------------------------------------------------------------- reference codecs

bool FieldCodec<Ref<SceneObject>>::read(const nlohmann::json& j, Ref<SceneObject>& out,
                                        ResolveContext& ctx, std::string& err) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    // The comma expression sets the message first and then returns false; `out` is left untouched
    // on this path.
    if (!j.is_string()) return err = "expected an object path", false;
    auto path = j.get<std::string>();
    SceneObject* o = ctx.findObject(path);
    if (!o) return err = "no object at path " + path, false;
    out = o;
    return true;
}

nlohmann::json FieldCodec<Ref<SceneObject>>::write(const Ref<SceneObject>& r) {
    return r ? nlohmann::json(r->path()) : nlohmann::json(nullptr);
}

bool FieldCodec<const Template*>::read(const nlohmann::json& j, const Template*& out,
                                       ResolveContext& ctx, std::string& err) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return err = "expected a template name", false;
    auto name = j.get<std::string>();
    // Assigned before the check, so an unknown name leaves `out` null, whereas the object codec
    // keeps the earlier value.
    out = ctx.findTemplate(name);
    if (!out) return err = "no template named " + name, false;
    return true;
}

nlohmann::json FieldCodec<const Template*>::write(const Template* t) {
    return t ? nlohmann::json(t->name()) : nlohmann::json(nullptr);
}

}  // namespace tr
