// A zeroing weak reference, for the pointers the device keeps weak: a
// control's target, a constraint's items, a layer's view, a view's
// controller. The referenced object carries a small sentinel in its
// associated storage; when the object dies the sentinel dies with it and
// clears every weak reference still pointing there.
#pragma once

#include <vector>

#include "Runtime.h"

namespace ui {

class WeakLink {
public:
    WeakLink() = default;
    WeakLink(const WeakLink& other) { attach(other.target_); }
    WeakLink& operator=(const WeakLink& other) {
        if (this != &other) reset(other.target_);
        return *this;
    }
    ~WeakLink() { detach(); }

    void reset(rt::Object* target = nullptr) {
        if (target == target_) return;
        detach();
        attach(target);
    }
    rt::Object* target() const { return target_; }

private:
    friend struct WeakSentinel;
    void attach(rt::Object* target);
    void detach();
    rt::Object* target_ = nullptr;
};

template <class T = rt::Object>
class Weak : public WeakLink {
public:
    Weak() = default;
    Weak(T* object) { reset(object); }
    Weak& operator=(T* object) { reset(object); return *this; }
    T* get() const { return static_cast<T*>(target()); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return target() != nullptr; }
};

}  // namespace ui
