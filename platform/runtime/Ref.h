// Reference counting: retain, release, autorelease pools, and Ref, the strong
// pointer that C++ code uses to keep an object alive.
//
// The device's rule of ownership holds on every runtime: a message of the
// alloc, new, copy or mutableCopy family hands its caller a reference the
// caller owns, and every other message answers one it borrows, alive until
// the current autorelease pool drains or its owner lets it go. An owned
// result is taken over by a Ref (`adopt`) or handed to the pool
// (`autorelease`); a borrowed one is kept by a Ref, which retains it.
//
//   Ref<> layout = adopt(send<id>(send<id>(cls, "alloc"_sel), "initWithLayoutConfiguration:"_sel, c));
//   id label = autorelease(send<id>(lookUpClass("UILabel"), "new"_sel));
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "Handles.h"

namespace rt {

id retain(id object);
void release(id object);
id autorelease(id object);

// Whether a message hands back a reference its caller owns: the selector's
// first word, leading underscores aside, is alloc, new, copy or mutableCopy,
// followed by anything but a lowercase letter ("copyWithZone:" and "new" are
// in the family, "newsletter" and "copyright" are not).
constexpr bool returnsOwned(std::string_view selector) {
    while (selector.starts_with('_')) selector.remove_prefix(1);
    for (std::string_view family : {"alloc", "new", "copy", "mutableCopy"}) {
        if (!selector.starts_with(family)) continue;
        char next = selector.size() > family.size() ? selector[family.size()] : '\0';
        if (next < 'a' || next > 'z') return true;
    }
    return false;
}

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

// Takes over a reference the caller owns: `Ref<> kept = adopt(send<id>(cls, "new"_sel));`
template <class T>
Ref<T> adopt(T* owned) {
    return Ref<T>::adopt(owned);
}

}  // namespace rt
