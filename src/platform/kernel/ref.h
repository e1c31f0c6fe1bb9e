#pragma once
// Weak references to engine objects: a reference to a destroyed object reads as null, the way
// game code expects a "missing" object to compare.

#include <memory>

namespace tr {

// Shared by an object and every reference to it; cleared when the object is freed.
struct LifeToken {};

// Something that can be referenced weakly: scene objects and components.
class Referenceable {
  public:
    Referenceable() : token_(std::make_shared<LifeToken>()) {}
    Referenceable(const Referenceable&) = delete;
    Referenceable& operator=(const Referenceable&) = delete;
    virtual ~Referenceable() = default;

    std::weak_ptr<LifeToken> lifeToken() const { return token_; }

  private:
    std::shared_ptr<LifeToken> token_;
};

// A weak pointer to a scene object or component: get() is null once the target is freed
// (at the end of the frame in which it was destroyed).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = p->lifeToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

}  // namespace tr
