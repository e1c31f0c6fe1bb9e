/*
 * Maintains the object tree and each object's components. Parent and child links are raw pointers
 * kept in step by re-parenting, while components are owned by their object. Changes to active
 * flags, parents or components are reported to the world, which acts on them. Name lookups walk
 * the tree, and type lookups go through registered type information.
 */
#include "platform/kernel/scene_object.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/kernel/world.h"

namespace tr {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
    // Only the object's own flag is compared and set here; the effective state also depends on the
    // parents, so it is left to the world.
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    world_.objectActiveChanged(*this);
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused as
    // well as a cycle through a descendant.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            world_.log().errorf("'{}' cannot become a child of its own descendant '{}'", name_,
                                parent->name_);
            return;
        }
    if (parent && parent->inScene_ != inScene_) {
        world_.log().errorf("'{}' cannot be parented across a scene and a template being built",
                            name_);
        return;
    }
    // The world pose must be read before the links change, since afterwards the same local values
    // would be relative to the new parent.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    // A re-parented object becomes the last sibling.
    if (parent_) parent_->children_.push_back(this);
    transform_.parentChanged();
    if (worldPositionStays) transform_.setPositionAndRotation(pos, rot);
    // A new parent can change whether this object is active in the hierarchy even though its own
    // flag is untouched.
    if (inScene_) world_.objectActiveChanged(*this);
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

SceneObject* SceneObject::findChild(std::string_view nameOrPath) const {
    const SceneObject* cur = this;
    // For "A/B" the first pass finds child "A" and leaves "B", which the second looks up below it.
    // An empty path gives this object, ".." on a root gives null, and among equal names the first
    // child is taken without trying the others.
    while (!nameOrPath.empty()) {
        auto slash = nameOrPath.find('/');
        std::string_view part = nameOrPath.substr(0, slash);
        const SceneObject* next = nullptr;
        if (part == ".")
            next = cur;
        else if (part == "..")
            next = cur->parent_;
        else
            for (auto* ch : cur->children_)
                if (ch->name_ == part) {
                    next = ch;
                    break;
                }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        nameOrPath.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::findDescendant(std::string_view name) const {
    for (auto* ch : children_) {
        // Each child is tested before its own subtree, and that subtree before the next sibling,
        // so a deep match under the first child beats a direct second child.
        if (ch->name_ == name) return ch;
        if (auto* hit = ch->findDescendant(name)) return hit;
    }
    return nullptr;
}

int SceneObject::siblingIndex() const {
    // A root reports 0, the same as a first child.
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

std::string SceneObject::path() const {
    std::string p = "/" + name_;
    // Ancestors are prepended going up: "/Leaf" becomes "/Root/Leaf".
    for (const SceneObject* o = parent_; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    // Starting at the parent means an object isn't a child of itself.
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void SceneObject::dontDestroyOnLoad() {
    // Only a whole tree survives: the mark goes on the root.
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    root->survives_ = true;
}

bool SceneObject::survivesSceneLoad() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    // The mark is read from the root the object has now, so it follows the current tree.
    return root->survives_;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    // The first animator attached is cached and later ones don't replace it.
    if (raw->kind_ == Component::Kind::Animator && !animator_)
        animator_ = static_cast<Animator*>(raw);
    components_.push_back(std::move(c));
    // The world is told last, once the component knows its object and is in the list.
    world_.componentAttached(*raw);
}

Component* SceneObject::addComponent(std::string_view typeName) {
    const TypeInfo* t = world_.types().find(typeName);
    if (!t || !t->create) {
        world_.log().errorf("'{}': {} '{}'", name_,
                            t ? "cannot create abstract component type" : "unknown component type",
                            typeName);
        return nullptr;
    }
    auto c = t->create();
    Component* raw = c.get();
    // Set before attaching, so the type is already known when the world is notified.
    raw->type_ = t;
    attach(std::move(c));
    return raw;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
    const TypeInfo* t = world_.types().find(typeName);
    if (!t) return nullptr;
    for (auto& c : components_)
        if (t->matches && t->matches(*c)) return c.get();
    return nullptr;
}

Component* firstComponentMatching(SceneObject& obj, const std::type_info& t) {
    const TypeInfo* info = obj.world().types().find(std::type_index(t));
    if (!info || !info->matches) return nullptr;
    for (auto& c : obj.components())
        if (info->matches(*c)) return c.get();
    return nullptr;
}

const char* componentTypeName(const std::type_info& t) {
    const TypeInfo* info = registry().find(std::type_index(t));
    // Unregistered types fall back to the compiler's own spelling, which varies between
    // toolchains.
    return info ? info->name.c_str() : t.name();
}

}  // namespace tr
