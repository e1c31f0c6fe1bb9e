#pragma once
// How content values (JSON) map onto component fields. One codec per field type; lists of any
// codec type work. References are resolved through a ResolveContext that the loader provides.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/kernel/ref.h"
#include "platform/kernel/value.h"

namespace tr {

class SceneObject;
class Component;
class Template;
class TypeRegistry;

// What a field reader needs to resolve names: objects by path, templates by name.
class ResolveContext {
  public:
    virtual ~ResolveContext() = default;
    // An object by path ("/Root/Child" in a scene, "./Child" inside a template); null if none.
    virtual SceneObject* findObject(std::string_view path) = 0;
    // A template by name; null if none.
    virtual const Template* findTemplate(std::string_view name) = 0;
    virtual TypeRegistry& types() = 0;
};

// The first component of type T on `obj`, or null (defined in scene_object.h users).
Component* firstComponentMatching(SceneObject& obj, const std::type_info& t);
const char* componentTypeName(const std::type_info& t);

namespace detail {
// A float from a content number, refused when the float cannot hold it (it would become
// infinite) or it is not a number at all.
template <class T>
bool fitFloat(const nlohmann::json& j, T& out, std::string& err) {
    const double v = j.get<double>();
    if (!std::isfinite(v)) return err = "expected a finite float", false;
    if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max()))
        return err = "float out of range, got " + j.dump(), false;
    out = static_cast<T>(v);
    return true;
}

// `minN` to `maxN` floats from a list; an item out of range is named by its place ("[1]: ...").
// `unit` asks for every item to be from 0 to 1 (colour channels).
inline bool readFloats(const nlohmann::json& j, float* out, size_t minN, size_t maxN,
                       std::string& err, const char* what, bool unit = false) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN)
        return err = std::string("expected ") + what, false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!j[i].is_number()) return err = std::string("expected ") + what, false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!fitFloat(j[i], out[i], err)) return err = "[" + std::to_string(i) + "]: " + err, false;
        if (unit && !(out[i] >= 0.0f && out[i] <= 1.0f))
            return err = "[" + std::to_string(i) + "]: a colour channel is from 0 to 1, got " +
                         j[i].dump(),
                   false;
    }
    return true;
}
}  // namespace detail

template <class T, class = void>
struct FieldCodec {
    static_assert(sizeof(T) == 0, "no content codec for this field type");
};

template <>
struct FieldCodec<bool> {
    static const char* name() { return "bool"; }
    static bool read(const nlohmann::json& j, bool& out, ResolveContext&, std::string& err) {
        if (!j.is_boolean()) return err = "expected bool", false;
        out = j.get<bool>();
        return true;
    }
    static nlohmann::json write(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* name() { return "int"; }
    static bool read(const nlohmann::json& j, T& out, ResolveContext&, std::string& err) {
        if (!j.is_number_integer()) return err = "expected int", false;
        if (j.is_number_unsigned() &&
            j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return err = "int out of range", false;
        auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<int64_t>(std::numeric_limits<T>::max()))
            return err = "int out of range", false;
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json write(T v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const char* name() { return "int"; }
    static bool read(const nlohmann::json& j, T& out, ResolveContext& ctx, std::string& err) {
        int v = 0;
        if (!FieldCodec<int>::read(j, v, ctx, err)) return false;
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json write(T v) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* name() { return "float"; }
    static bool read(const nlohmann::json& j, T& out, ResolveContext&, std::string& err) {
        if (!j.is_number()) return err = "expected float", false;
        return detail::fitFloat(j, out, err);
    }
    static nlohmann::json write(T v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static const char* name() { return "text"; }
    static bool read(const nlohmann::json& j, std::string& out, ResolveContext&, std::string& err) {
        if (!j.is_string()) return err = "expected text", false;
        out = j.get<std::string>();
        return true;
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static const char* name() { return N == 2 ? "vector2" : N == 3 ? "vector3" : "vector4"; }
    static bool read(const nlohmann::json& j, V& out, ResolveContext&, std::string& err) {
        float f[4] = {0, 0, 0, 0};
        std::string what = std::string("a vector of ") + std::to_string(N) + " numbers";
        if (!detail::readFloats(j, f, N, N, err, what.c_str())) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
    static nlohmann::json write(const V& v) {
        auto a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

template <>
struct FieldCodec<Color> {
    static const char* name() { return "colour"; }
    static bool read(const nlohmann::json& j, Color& out, ResolveContext&, std::string& err) {
        float f[4] = {1, 1, 1, 1};
        if (!detail::readFloats(j, f, 3, 4, err, "a colour [r, g, b] or [r, g, b, a]", true))
            return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static nlohmann::json write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

// A reference to an object by path; null in content means "none".
template <>
struct FieldCodec<Ref<SceneObject>> {
    static const char* name() { return "object"; }
    static bool read(const nlohmann::json& j, Ref<SceneObject>& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const Ref<SceneObject>& r);
};

// A reference to a component: the path of its object; the first component of the type there.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* name() { return componentTypeName(typeid(T)); }
    static bool read(const nlohmann::json& j, Ref<T>& out, ResolveContext& ctx, std::string& err) {
        Ref<SceneObject> obj;
        if (!FieldCodec<Ref<SceneObject>>::read(j, obj, ctx, err)) return false;
        if (!obj) {
            out = nullptr;
            return true;
        }
        Component* c = firstComponentMatching(*obj, typeid(T));
        if (!c)
            return err = std::string("object ") + j.get<std::string>() + " has no " + name(), false;
        out = Ref<T>(dynamic_cast<T*>(c));
        return true;
    }
    static nlohmann::json write(const Ref<T>& r) {
        return FieldCodec<Ref<SceneObject>>::write(objectOf(r.get()));
    }

  private:
    static Ref<SceneObject> objectOf(T* c);
};

// A template by name.
template <>
struct FieldCodec<const Template*> {
    static const char* name() { return "template"; }
    static bool read(const nlohmann::json& j, const Template*& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const Template* t);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string listName() { return std::string("list of ") + FieldCodec<T>::name(); }
    static const char* name() {
        static const std::string n = listName();
        return n.c_str();
    }
    static bool read(const nlohmann::json& j, std::vector<T>& out, ResolveContext& ctx,
                     std::string& err) {
        if (!j.is_array()) return err = std::string("expected ") + name(), false;
        std::vector<T> tmp(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            if (!FieldCodec<T>::read(j[i], item, ctx, err)) {
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
            tmp[i] = std::move(item);
        }
        out = std::move(tmp);
        return true;
    }
    static nlohmann::json write(const std::vector<T>& v) {
        auto a = nlohmann::json::array();
        for (const auto& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
};

// std::vector<bool> has no references to elements; give it its own codec.
template <>
struct FieldCodec<std::vector<bool>> {
    static const char* name() { return "list of bool"; }
    static bool read(const nlohmann::json& j, std::vector<bool>& out, ResolveContext&,
                     std::string& err) {
        if (!j.is_array()) return err = "expected list of bool", false;
        std::vector<bool> tmp;
        for (const auto& x : j) {
            if (!x.is_boolean()) return err = "expected list of bool", false;
            tmp.push_back(x.get<bool>());
        }
        out = std::move(tmp);
        return true;
    }
    static nlohmann::json write(const std::vector<bool>& v) {
        auto a = nlohmann::json::array();
        for (bool x : v) a.push_back(x);
        return a;
    }
};

}  // namespace tr
