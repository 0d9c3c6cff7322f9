// The simulator's object runtime behind the products' interface
// (RuntimeInterface.h): messages through its own method caches, checked
// against the call's types on every send, and what only the stand-in device
// needs (live objects, C++ instances entered into the runtime).
//
//   Class view = lookUpClass("UIView");
//   send(badge, "setHidden:", true);
//   id layer = send<id>(view, "layer");
//   hook("SBIconView", "layoutSubviews", layoutSubviews, layoutSubviewsOrig);
#pragma once

#include <cstdint>

#include "Exception.h"
#include "Object.h"
#include "RuntimeInterface.h"

namespace rt {

inline const char* selectorName(SEL sel) { return sel ? sel->name.c_str() : "(null)"; }

// ---- messaging -----------------------------------------------------------

// Finds the implementation a message reaches, filling the class's cache.
// Nothing when no class in the chain answers.
const CacheEntry* lookUpMethodSlow(Class cls, SEL sel);

[[gnu::always_inline]] inline const CacheEntry* lookUpMethod(Class cls, SEL sel) {
    const MethodCache& cache = cls->cache;
    for (uint32_t i = sel->hash & cache.mask;; i = (i + 1) & cache.mask) {
        const CacheEntry& e = cache.buckets[i];
        if (e.sel == sel) [[likely]] return &e;
        if (!e.sel) break;
    }
    return lookUpMethodSlow(cls, sel);
}

[[noreturn]] void wrongArgumentTypes(id receiver, SEL sel, const char* methodTypes, const char* callTypes);

// Calls the implementation a lookup found, after checking that the call's
// types are the method's.
template <class R, class... A>
[[gnu::always_inline]] inline R callMethod(const CacheEntry* m, id receiver, SEL sel, A... args) {
    if (!m) [[unlikely]] unrecognizedSelector(receiver, sel);
    const char* types = methodTypes<R(A...)>();
    if (m->types != types) [[unlikely]] wrongArgumentTypes(receiver, sel, m->types, types);
    using Call = Erase<R> (*)(id, SEL, Erase<A>...);
    if constexpr (std::is_void_v<R>)
        reinterpret_cast<Call>(m->imp)(receiver, sel, erase<A>(args)...);
    else
        return unerase<R>(reinterpret_cast<Call>(m->imp)(receiver, sel, erase<A>(args)...));
}

// Sends a message. A message to nothing answers zero of the result type. The
// argument and result types must be exactly the method's: a mismatch is an
// exception naming both encodings, never a silent reinterpretation.
template <class R = void, class... A>
[[gnu::always_inline]] inline R send(id receiver, SEL sel, A... args) {
    if (!receiver) return nothing<R>();
    return callMethod<R, A...>(lookUpMethod(receiver->isa, sel), receiver, sel, args...);
}

template <class R = void, class... A>
R send(id receiver, const char* sel, A... args) {
    return send<R, A...>(receiver, selector(sel), args...);
}

// A message to the superclass's implementation, as [super sel] in a method
// of cls: the search starts above cls, whatever the receiver's class is.
template <class R = void, class... A>
R sendSuper(Class cls, id receiver, SEL sel, A... args) {
    if (!receiver) return nothing<R>();
    return callMethod<R, A...>(cls && cls->superclass ? lookUpMethod(cls->superclass, sel) : nullptr, receiver, sel,
                               args...);
}

const Property* propertyNamed(Class cls, std::string_view name);  // the class's own

// ---- live objects --------------------------------------------------------

// Instances of cls or its subclasses still alive, oldest first.
std::vector<id> liveInstances(Class cls);

// ---- the root class ------------------------------------------------------

// Makes sure NSObject and its metaclass exist in this process.
Class rootClass();
id allocInstance(Class cls);  // a fresh instance, owned by the caller (+1)
id adoptInstance(Object* fresh);  // enters an object made in C++ (isa set) among the live ones (+1)

}  // namespace rt
