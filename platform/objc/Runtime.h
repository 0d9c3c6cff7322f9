// The products' runtime interface over the Objective-C runtime's C API: the
// GNU runtime on Linux, the device's own runtime on a phone. A message goes
// through the runtime's own lookup and straight to the implementation it
// finds; hooks are made as a hooking library makes them (Hooking.cpp).
//
// The call's types are not checked against the method's here: that is the
// simulator's extra checking, never behaviour a product relies on.
#pragma once

#include "../runtime/Exception.h"
#include "../runtime/RuntimeInterface.h"
#include "Object.h"

namespace rt {

const char* selectorName(SEL sel);

namespace detail {

// The runtime's lookup. It never answers nothing: a receiver that answers no
// class's method gets the forwarding implementation, which is unanswered below.
IMP msgLookup(id receiver, SEL sel) __asm__("objc_msg_lookup");

struct Super {  // the runtime's struct objc_super: the receiver and the class to start above
    id receiver;
    Class startClass;
};
IMP msgLookupSuper(Super* super, SEL sel) __asm__("objc_msg_lookup_super");

// What a lookup gives when no class answers; calling it would raise, so a
// send checks for it first and raises with the receiver's class named.
void unanswered();

}  // namespace detail

inline bool answered(IMP imp) { return imp != reinterpret_cast<IMP>(&detail::unanswered); }

template <class R, class... A>
[[gnu::always_inline]] inline R callImp(IMP imp, id receiver, SEL sel, A... args) {
    if (!answered(imp)) [[unlikely]] unrecognizedSelector(receiver, sel);
    using Call = Erase<R> (*)(id, SEL, Erase<A>...);
    if constexpr (std::is_void_v<R>)
        reinterpret_cast<Call>(imp)(receiver, sel, erase<A>(args)...);
    else
        return unerase<R>(reinterpret_cast<Call>(imp)(receiver, sel, erase<A>(args)...));
}

template <class R = void, class... A>
[[gnu::always_inline]] inline R send(id receiver, SEL sel, A... args) {
    if (!receiver) return nothing<R>();
    return callImp<R, A...>(detail::msgLookup(receiver, sel), receiver, sel, args...);
}

template <class R = void, class... A>
R send(id receiver, const char* sel, A... args) {
    return send<R, A...>(receiver, selector(sel), args...);
}

template <class R = void, class... A>
R sendSuper(Class cls, id receiver, SEL sel, A... args) {
    if (!receiver) return nothing<R>();
    Class above = superclassOf(cls);
    if (!above) unrecognizedSelector(receiver, sel);
    detail::Super super{receiver, above};
    return callImp<R, A...>(detail::msgLookupSuper(&super, sel), receiver, sel, args...);
}

// The attribute list of a property the class itself has, as
// property_getAttributes gives it ("T@\"UIColor\",&,N"); nothing when absent.
const char* propertyAttributes(Class cls, std::string_view name);

}  // namespace rt
