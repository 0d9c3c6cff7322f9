// The object runtime as the products see it. Each call here has a direct
// counterpart in the device's runtime (class lookup, class_addMethod,
// class_addProperty, objc_allocateClassPair, object_getInstanceVariable,
// objc_setAssociatedObject, objc_msgSend) or in the hooking library's message
// hook, so a device build could put the real ones behind this header.
//
//   Class view = lookUpClass("UIView");
//   send(badge, "setHidden:", true);
//   id layer = send<id>(view, "layer");
//   hook("SBIconView", "layoutSubviews", layoutSubviews, layoutSubviewsOrig);
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Encoding.h"
#include "Erase.h"
#include "Exception.h"
#include "Object.h"
#include "Ref.h"

namespace rt {

// ---- selectors -----------------------------------------------------------

SEL selector(std::string_view name);
inline const char* selectorName(SEL sel) { return sel ? sel->name.c_str() : "(null)"; }

template <std::size_t N>
struct SelectorLiteral {
    char text[N];
    constexpr SelectorLiteral(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

// "layoutSubviews"_sel interns once per call site.
template <SelectorLiteral S>
SEL operator""_sel() {
    static const SEL interned = selector(S.text);
    return interned;
}

// ---- classes -------------------------------------------------------------

Class lookUpClass(std::string_view name);  // nothing when this process lacks it
Class classOf(id object);                  // an instance's class, a class's metaclass
Class metaclassOf(Class cls);
Class superclassOf(Class cls);
const char* className(Class cls);
bool isMetaclass(Class cls);
bool isKindOf(id object, Class cls);
bool isMemberOf(id object, Class cls);
bool respondsTo(id object, SEL sel);
std::vector<Class> allClasses();  // registered classes, by name

// A subclass made at run time; it answers to lookUpClass once registered.
Class allocateClassPair(Class superclass, std::string_view name);
void registerClassPair(Class cls);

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

[[noreturn]] void unrecognizedSelector(id receiver, SEL sel);
[[noreturn]] void wrongArgumentTypes(id receiver, SEL sel, const char* methodTypes, const char* callTypes);

template <class T>
inline T nothing() {
    if constexpr (!std::is_void_v<T>) return T{};
}

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
inline Erase<T> erase(const T& value) {
    if constexpr (IsRef<T>::value)
        return value.get();
    else if constexpr (std::is_enum_v<T>)
        return static_cast<Erase<T>>(value);
    else if constexpr (std::is_pointer_v<T> && std::is_pointer_v<std::remove_pointer_t<T>>)
        return reinterpret_cast<Erase<T>>(value);
    else
        return value;
}

template <class T>
inline T unerase(Erase<T> value) {
    if constexpr (std::is_pointer_v<T> && std::is_pointer_v<std::remove_pointer_t<T>>)
        return reinterpret_cast<T>(value);
    else
        return static_cast<T>(value);
}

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

// The implementation a message to an instance of cls would reach.
IMP methodImplementation(Class cls, SEL sel);
const char* methodTypeEncoding(Class cls, SEL sel);  // nothing when cls does not answer

// ---- instance variables --------------------------------------------------

const Ivar* ivarNamed(Class cls, std::string_view name);  // searches superclasses
id ivarObject(id object, std::string_view name);          // nothing when absent or not an object
bool setIvarObject(id object, std::string_view name, id value);

// Adds an object variable ("@") to a class made at run time, before it is
// registered, as class_addIvar allows.
bool addIvar(Class cls, std::string_view name, std::string_view types);

// ---- associated storage --------------------------------------------------

enum class Association { assign, retainNonatomic, copyNonatomic };

id associatedObject(id object, const void* key);
void setAssociatedObject(id object, const void* key, id value, Association policy);

// ---- run-time additions --------------------------------------------------

// Adds a method unless the class itself already has one of that name (an
// inherited one is overridden). `types` must be the encoding of imp's
// signature; a mismatch is refused with a message naming both.
bool addMethodImp(Class cls, std::string_view classNameForRecord, SEL sel, IMP imp, const char* impTypes,
                  std::string_view types);

template <class R, class... A>
bool addMethod(Class cls, SEL sel, R (*imp)(id, SEL, A...), std::string_view types) {
    static_assert(isErased<R> && (isErased<A> && ...), "write object arguments as id");
    return addMethodImp(cls, cls ? className(cls) : "", sel, reinterpret_cast<IMP>(imp), methodTypes<R(A...)>(), types);
}

// By name, so that an addition to a class this process lacks is still
// recorded under its name.
template <class R, class... A>
bool addMethod(std::string_view cls, const char* sel, R (*imp)(id, SEL, A...), std::string_view types) {
    static_assert(isErased<R> && (isErased<A> && ...), "write object arguments as id");
    return addMethodImp(lookUpClass(cls), cls, selector(sel), reinterpret_cast<IMP>(imp), methodTypes<R(A...)>(), types);
}

bool addProperty(Class cls, std::string_view name, const std::vector<PropertyAttribute>& attributes);
bool addProperty(std::string_view cls, std::string_view name, const std::vector<PropertyAttribute>& attributes);
const Property* propertyNamed(Class cls, std::string_view name);  // the class's own

// ---- hooking -------------------------------------------------------------

// Where a hook keeps the implementation it replaced. For a method the hooked
// class inherited, it keeps the class the hook was placed on, so that calling
// through it reaches the superclass's implementation as it stands at call
// time, even if the superclass is hooked later.
struct OrigSlot {
    IMP imp = nullptr;
    Class inheritedFrom = nullptr;  // the hooked class, when the method was inherited
    SEL sel = nullptr;
    bool filled() const { return imp || inheritedFrom; }
};

IMP resolveOrig(const OrigSlot& slot);  // raises when the slot is empty

template <class Sig>
class Orig;

// A typed previous-implementation slot: `Orig<void(bool)> setHiddenOrig;`
template <class R, class... A>
class Orig<R(A...)> {
    static_assert(isErased<R> && (isErased<A> && ...), "write object arguments as id");

public:
    R operator()(id self, SEL cmd, A... args) const {
        if (slot_.imp) [[likely]] return reinterpret_cast<Call>(slot_.imp)(self, cmd, args...);
        return callResolved(self, cmd, args...);
    }
    bool installed() const { return slot_.filled(); }
    OrigSlot& slot() { return slot_; }

private:
    using Call = R (*)(id, SEL, A...);
    // Apart, so that the usual call is a jump with no frame of its own.
    [[gnu::noinline]] R callResolved(id self, SEL cmd, A... args) const {
        return reinterpret_cast<Call>(resolveOrig(slot_))(self, cmd, args...);
    }
    OrigSlot slot_;
};

bool hookImp(Class cls, std::string_view classNameForRecord, bool classMethod, SEL sel, IMP replacement,
             const char* replacementTypes, OrigSlot& slot);

// Replaces the class's implementation of sel. An absent class installs
// nothing and leaves the slot empty; a replacement whose signature is not the
// method's is refused with a message naming class, selector and encodings.
template <class R, class... A>
bool hook(Class cls, SEL sel, R (*replacement)(id, SEL, A...), Orig<R(A...)>& slot) {
    static_assert(isErased<R> && (isErased<A> && ...), "write object arguments as id");
    return hookImp(cls, cls ? className(cls) : "", isMetaclass(cls), sel, reinterpret_cast<IMP>(replacement),
                   methodTypes<R(A...)>(), slot.slot());
}

// By name, so that a hook on a class this process lacks is still recorded
// under its name.
template <class R, class... A>
bool hook(std::string_view cls, const char* sel, R (*replacement)(id, SEL, A...), Orig<R(A...)>& slot) {
    return hookImp(lookUpClass(cls), cls, false, selector(sel), reinterpret_cast<IMP>(replacement),
                   methodTypes<R(A...)>(), slot.slot());
}

template <class R, class... A>
bool hookClassMethod(std::string_view cls, const char* sel, R (*replacement)(id, SEL, A...),
                     Orig<R(A...)>& slot) {
    Class found = lookUpClass(cls);
    return hookImp(found ? metaclassOf(found) : nullptr, cls, true, selector(sel),
                   reinterpret_cast<IMP>(replacement), methodTypes<R(A...)>(), slot.slot());
}

// ---- live objects --------------------------------------------------------

// Instances of cls or its subclasses still alive, oldest first.
std::vector<id> liveInstances(Class cls);

// ---- the root class ------------------------------------------------------

// Makes sure NSObject and its metaclass exist in this process.
Class rootClass();
id allocInstance(Class cls);  // a fresh instance, owned by the caller (+1)
id adoptInstance(Object* fresh);  // enters an object made in C++ (isa set) among the live ones (+1)

}  // namespace rt
