// Intrusive reference counting. An object starts with no owner; each Ptr holding it counts as
// one, and the object is deleted when the last Ptr lets go. Parents hold their children through
// Ptr, so a parent owns its children. Factories return a null Ptr when initialisation fails.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace rv {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++referenceCount_; }
    void release() {
        assert(referenceCount_ > 0 && "released more often than retained");
        if (--referenceCount_ == 0) delete this;
    }
    int getReferenceCount() const { return referenceCount_; }

private:
    int referenceCount_ = 0;
};

template <typename T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* object) : object_(object) { if (object_) object_->retain(); }
    Ptr(const Ptr& other) : Ptr(other.object_) {}
    Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
    Ptr(const Ptr<U>& other) : Ptr(static_cast<T*>(other.get())) {}
    ~Ptr() { if (object_) object_->release(); }

    Ptr& operator=(Ptr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }
    void reset() { *this = Ptr(); }

private:
    T* object_ = nullptr;
};

// Allocates a T, runs `init(args...)` on it and returns it, or null when init returns false
// (the half-made object is destroyed with the last Ptr).
template <typename T, typename... Args>
Ptr<T> createWithInit(Args&&... args) {
    Ptr<T> object(new T());
    if (!object->init(std::forward<Args>(args)...)) return nullptr;
    return object;
}

template <typename T, typename U>
Ptr<T> dynamicPtrCast(const Ptr<U>& p) {
    return Ptr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace rv
