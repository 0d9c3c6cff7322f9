// The runtime as the products see it, whichever runtime is behind it. Each
// call here has a direct counterpart in the device's runtime (class lookup,
// class_addMethod, class_addProperty, objc_allocateClassPair,
// object_getInstanceVariable, objc_setAssociatedObject, objc_msgSend) or in
// the hooking library's message hook. Two runtimes stand behind it: the
// simulator's own (Runtime.h beside this file) and the Objective-C runtime's
// C API (platform/objc/Runtime.h). Each one's Runtime.h includes this header
// and adds what only it can write: selectorName, and send and sendSuper,
//
//   template <class R = void, class... A> R send(id receiver, SEL sel, A... args);
//   template <class R = void, class... A> R send(id receiver, const char* sel, A... args);
//   template <class R = void, class... A> R sendSuper(Class cls, id receiver, SEL sel, A... args);
//
// a message to nothing answering zero of the result type.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Encoding.h"
#include "Erase.h"
#include "Handles.h"
#include "Ref.h"

namespace rt {

struct Ivar;

// ---- selectors -----------------------------------------------------------

SEL selector(std::string_view name);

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

[[noreturn]] void unrecognizedSelector(id receiver, SEL sel);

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

}  // namespace rt
