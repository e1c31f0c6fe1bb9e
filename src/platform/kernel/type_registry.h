#pragma once
// The type registry: every component type registers its name, its content fields and its
// operations once. Content loading, event lists, delayed calls by name and the console all
// find types, fields and operations here.
//
//   registry.type<Door>("Door").base<Component>()
//       .field("openSpeed", &Door::openSpeed)
//       .op("Open", &Door::Open)
//       .op("SetLocked", &Door::SetLocked);   // one argument: int, float, bool, text or object

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/kernel/field_codec.h"
#include "platform/kernel/value.h"

namespace tr {

class Component;
class TypeRegistry;

struct OperationInfo {
    std::string name;
    ValueKind arg = ValueKind::None;
    std::function<void(Component&, const Value&)> call;
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages: "float", "list of object", ...
    // Reads a content value into the field; false with `error` set when the value does not fit.
    std::function<bool(Component&, const nlohmann::json&, ResolveContext&, std::string& error)> set;
    // The field's current value as content would write it.
    std::function<nlohmann::json(const Component&)> get;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::function<bool(const Component&)> matches;       // the component is a T (or derived)
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    // Look-ups search this type, then its bases.
    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
    // Names of all fields / operations, bases included, for "what is there" messages.
    std::vector<std::string> fieldNames() const;
    std::vector<std::string> operationNames() const;
};

namespace detail {

template <class P>
using Bare = std::remove_cvref_t<P>;

template <class P>
constexpr ValueKind argKind() {
    using B = Bare<P>;
    if constexpr (std::is_same_v<B, bool>)
        return ValueKind::Bool;
    else if constexpr (std::is_enum_v<B> || std::is_integral_v<B>)
        return ValueKind::Int;
    else if constexpr (std::is_floating_point_v<B>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>)
        return ValueKind::Text;
    else if constexpr (std::is_same_v<B, SceneObject*> || std::is_same_v<B, Ref<SceneObject>>)
        return ValueKind::Object;
    else
        static_assert(sizeof(P) == 0,
                      "operation argument must be int, float, bool, text or object");
}

// Converts a registry value to a parameter; the caller has checked the kind.
template <class P>
Bare<P> fromValue(const Value& v) {
    using B = Bare<P>;
    if constexpr (std::is_same_v<B, bool>)
        return std::get<bool>(v);
    else if constexpr (std::is_enum_v<B>)
        return static_cast<B>(std::get<int>(v));
    else if constexpr (std::is_integral_v<B>)
        return static_cast<B>(std::get<int>(v));
    else if constexpr (std::is_floating_point_v<B>) {
        if (auto* i = std::get_if<int>(&v)) return static_cast<B>(*i);
        return static_cast<B>(std::get<float>(v));
    } else if constexpr (std::is_same_v<B, std::string>)
        return std::get<std::string>(v);
    else if constexpr (std::is_same_v<B, std::string_view>)
        return std::get<std::string>(v);
    else if constexpr (std::is_same_v<B, SceneObject*>)
        return std::get<Ref<SceneObject>>(v).get();
    else
        return std::get<Ref<SceneObject>>(v);
}

}  // namespace detail

// True when `v` can be passed to an operation taking `kind` (an int also passes as a float,
// and no argument passes as null for an object).
bool argumentFits(ValueKind kind, const Value& v);

template <class T>
class TypeBuilder {
  public:
    TypeBuilder(TypeRegistry& reg, TypeInfo& info) : reg_(reg), info_(info) {}

    template <class B>
    TypeBuilder& base();

    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::name();
        f.set = [member](Component& c, const nlohmann::json& j, ResolveContext& ctx,
                         std::string& err) {
            return FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx, err);
        };
        f.get = [member](const Component& c) {
            return FieldCodec<M>::write(static_cast<const T&>(c).*member);
        };
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    // A field read and written through the component's own getter and setter (a value the
    // component keeps in range, say).
    template <class V, class C, class P>
    TypeBuilder& property(std::string name, V (C::*getter)() const, void (C::*setter)(P)) {
        static_assert(std::is_base_of_v<C, T>);
        using Bare = std::remove_cvref_t<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<Bare>::name();
        f.set = [getter, setter](Component& c, const nlohmann::json& j, ResolveContext& ctx,
                                 std::string& err) {
            Bare v = (static_cast<T&>(c).*getter)();
            if (!FieldCodec<Bare>::read(j, v, ctx, err)) return false;
            (static_cast<T&>(c).*setter)(v);
            return true;
        };
        f.get = [getter](const Component& c) {
            return FieldCodec<Bare>::write((static_cast<const T&>(c).*getter)());
        };
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    template <class R, class C, class... A>
    TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        OperationInfo o;
        o.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            o.arg = ValueKind::None;
            o.call = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        } else {
            using P = std::tuple_element_t<0, std::tuple<A...>>;
            o.arg = detail::argKind<P>();
            o.call = [fn](Component& c, const Value& v) {
                (static_cast<T&>(c).*fn)(detail::fromValue<P>(v));
            };
        }
        replaceOrAdd(info_.operations, std::move(o));
        return *this;
    }

    // An operation written as a function of the component (for overloads and adapters).
    TypeBuilder& op(std::string name, ValueKind arg, std::function<void(T&, const Value&)> fn) {
        OperationInfo o{std::move(name), arg, [fn = std::move(fn)](Component& c, const Value& v) {
                            fn(static_cast<T&>(c), v);
                        }};
        replaceOrAdd(info_.operations, std::move(o));
        return *this;
    }

    // A type content cannot add on its own (a base that does nothing by itself).
    TypeBuilder& abstract() {
        info_.create = nullptr;
        return *this;
    }

    const TypeInfo& info() const { return info_; }

  private:
    template <class X>
    static void replaceOrAdd(std::vector<X>& list, X item) {
        for (auto& x : list)
            if (x.name == item.name) {
                x = std::move(item);
                return;
            }
        list.push_back(std::move(item));
    }
    TypeRegistry& reg_;
    TypeInfo& info_;
};

class TypeRegistry {
  public:
    // Registers (or re-opens) the component type T under `name`.
    template <class T>
    TypeBuilder<T> type(std::string name) {
        TypeInfo& info = slot(typeid(T), std::move(name));
        info.matches = [](const Component& c) {
            if constexpr (std::is_same_v<T, Component>)
                return true;
            else
                return dynamic_cast<const T*>(&c) != nullptr;
        };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        return TypeBuilder<T>(*this, info);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T>
    const TypeInfo* find() const {
        return find(typeid(T));
    }
    // The registered type of a live component: its own class, else its nearest registered base.
    const TypeInfo* typeOf(const Component& c) const;
    std::vector<std::string> typeNames() const;

    // A block named a base that no block before it registered: a mistake in the order of the
    // registration list, reported at once rather than left as a type without its base's fields
    // and operations. Throws std::logic_error naming both types.
    [[noreturn]] static void baseNotRegistered(const std::string& type, std::type_index base);

  private:
    TypeInfo& slot(std::type_index t, std::string name);
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::unordered_map<std::string, TypeInfo*> byName_;
};

// The process-wide registry; component types register once at start-up.
TypeRegistry& registry();

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = reg_.template find<B>();
    if (!b) TypeRegistry::baseNotRegistered(info_.name, typeid(B));
    info_.base = b;
    return *this;
}

}  // namespace tr
