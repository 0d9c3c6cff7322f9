// Reference counting: retain, release, autorelease pools, and Ref, the strong
// pointer that C++ code uses to keep an object alive.
//
// Every object a message returns is borrowed: it stays alive until the
// current autorelease pool drains or its owner lets it go. Whoever wants to
// keep it holds a Ref (or an owning ivar, an associated value, a collection).
// `alloc` and `new` hand their fresh object to the pool too, so no call site
// ever has to balance a +1.
#pragma once

#include <cstddef>
#include <utility>

#include "Handles.h"

namespace rt {

id retain(id object);
void release(id object);
id autorelease(id object);

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    void drain();  // releases what this pool holds and keeps it open

private:
    std::size_t mark_;
};

template <class T = Object>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) { retain(object_); }
    Ref(const Ref& other) : object_(other.object_) { retain(object_); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : object_(other.get()) { retain(object_); }
    ~Ref() { release(object_); }

    Ref& operator=(const Ref& other) { reset(other.object_); return *this; }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) { release(object_); object_ = std::exchange(other.object_, nullptr); }
        return *this;
    }
    Ref& operator=(T* object) { reset(object); return *this; }

    // Retains the new object before releasing the old, so assigning an object
    // that only this Ref keeps alive is safe.
    void reset(T* object = nullptr) {
        retain(object);
        T* old = std::exchange(object_, object);
        release(old);
    }

    // Takes over a reference the caller already owns.
    static Ref adopt(T* object) { Ref r; r.object_ = object; return r; }

    T* get() const { return object_; }
    operator T*() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace rt
