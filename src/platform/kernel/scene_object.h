#pragma once
// Scene objects: name, tag, own active flag, parent and ordered children, a transform and
// components. An object is active in the hierarchy when it and all its parents are active.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/transform.h"

namespace tr {

class World;
class Animator;

class SceneObject : public Referenceable {
  public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    // Show and hide. Activation runs creation and activation callbacks down the tree;
    // deactivation runs deactivation callbacks and stops the tree's routines.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // The child at `index`, or null when out of range.
    SceneObject* child(int index) const;
    // A direct child by name, or a path of names "A/B/C"; inactive children included.
    SceneObject* findChild(std::string_view nameOrPath) const;
    // The first descendant with this name, depth first; inactive ones included.
    SceneObject* findDescendant(std::string_view name) const;
    int siblingIndex() const;
    // "/Root/Child/Leaf"
    std::string path() const;
    bool isChildOf(const SceneObject& ancestor) const;

    // Keeps this root object (and its tree) across scene loads.
    void dontDestroyOnLoad();
    bool survivesSceneLoad() const;

    // True once destroy has been asked for; the object stays findable until the frame ends.
    bool destroyed() const { return dying_; }

    // --- components ---
    template <class T, class... A>
    T* addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds a component of a registered type by name; null (with a log line) if unknown.
    Component* addComponent(std::string_view typeName);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
        return out;
    }
    // Every component of type T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = true) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        auto all = getComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // The first component whose registered type is `typeName` (or derives from it).
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Animator* animator() const { return animator_; }

  private:
    friend class World;
    friend class Component;

    void attach(std::unique_ptr<Component> c);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
        for (auto* ch : children_) ch->collect<T>(out, includeInactive);
    }

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Animator* animator_ = nullptr;
    uint64_t seq_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inScene_ = false;  // built and attached to the world (not a detached build)
    bool survives_ = false;
    bool dying_ = false;
    bool freed_ = false;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

template <class T>
Ref<SceneObject> FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::objectOf(
    T* c) {
    return c ? Ref<SceneObject>(&c->object()) : Ref<SceneObject>();
}

}  // namespace tr
