// Selectors, classes, instance variables and the failures a send can meet,
// each a thin call into the runtime.
#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

#include "Bridge.h"

namespace rt {

using namespace bridge;

// ---- selectors and encodings ----------------------------------------------

SEL selector(std::string_view name) { return from(sel_registerName(std::string(name).c_str())); }

const char* selectorName(SEL sel) { return sel ? sel_getName(to(sel)) : "(null)"; }

// Gives equal encodings the same C string. Set nodes do not move when others are added, so a
// returned pointer stays valid as the set grows.
const char* internTypes(std::string_view types) {
    static std::set<std::string, std::less<>> interned;
    auto found = interned.find(types);
    if (found == interned.end()) found = interned.emplace(types).first;
    return found->c_str();
}

// ---- failures ---------------------------------------------------------------

void raise(const std::string& name, const std::string& reason) { throw Exception(name, reason); }

// The class of a class object is a metaclass, so that test tells a message to a class, shown as
// "+[", from one to an instance, shown as "-[".
void unrecognizedSelector(id receiver, SEL sel) {
    Class cls = classOf(receiver);
    raise("NSInvalidArgumentException", std::string(isMetaclass(cls) ? "+[" : "-[") + className(cls) + " " +
                                             selectorName(sel) + "]: unrecognized selector sent to " +
                                             (isMetaclass(cls) ? "class" : "instance"));
}

namespace detail {

// Serves as the marker for a missing method, and raises if it is called after all.
void unanswered() { raise("NSInvalidArgumentException", "a message no class answers was called"); }

}  // namespace detail

namespace {

// The runtime forwards a message nobody answers; it is given the marker a
// send looks for instead of its own forwarding, which would abort the process
// (the device's runtime raises NSInvalidArgumentException itself).
[[gnu::constructor]] void answerUnansweredWithTheMarker() {
    // Set in a constructor function, so the hook is in place before main runs.
    __objc_msg_forward2 = [](::id, ::SEL) { return reinterpret_cast<::IMP>(&detail::unanswered); };
}

}  // namespace

// ---- classes ----------------------------------------------------------------

Class lookUpClass(std::string_view name) { return from(objc_lookUpClass(std::string(name).c_str())); }
Class classOf(id object) { return from(object_getClass(to(object))); }
// Class methods live in the metaclass, so this is the class to pass when adding or looking one up.
Class metaclassOf(Class cls) { return classOf(cls); }
Class superclassOf(Class cls) { return from(class_getSuperclass(to(cls))); }
const char* className(Class cls) { return cls ? class_getName(to(cls)) : "nil"; }
bool isMetaclass(Class cls) { return cls && class_isMetaClass(to(cls)); }

// Walks up from the object's class. A null object or a null class skips the loop and gives false.
bool isKindOf(id object, Class cls) {
    for (Class c = classOf(object); c && cls; c = superclassOf(c))
        if (c == cls) return true;
    return false;
}

bool isMemberOf(id object, Class cls) { return object && classOf(object) == cls; }
bool respondsTo(id object, SEL sel) { return object && class_respondsToSelector(to(classOf(object)), to(sel)); }

std::vector<Class> allClasses() {
    // Without a buffer the runtime only counts its classes, which sizes the buffer for the second
    // call.
    std::vector<::Class> found(objc_getClassList(nullptr, 0));
    found.resize(objc_getClassList(found.data(), int(found.size())));
    std::vector<Class> classes;
    for (::Class c : found) classes.push_back(from(c));
    // Sorted by name so that the result does not depend on the runtime's own table order.
    std::sort(classes.begin(), classes.end(),
              [](Class a, Class b) { return std::strcmp(className(a), className(b)) < 0; });
    return classes;
}

// The new class cannot be used until registerClassPair, and instance variables have to be added
// between the two calls.
Class allocateClassPair(Class superclass, std::string_view name) {
    return from(objc_allocateClassPair(to(superclass), std::string(name).c_str(), 0));
}

void registerClassPair(Class cls) { objc_registerClassPair(to(cls)); }

IMP methodImplementation(Class cls, SEL sel) {
    IMP imp = cls ? from(class_getMethodImplementation(to(cls), to(sel))) : nullptr;
    // For a missing method the runtime returns a forwarding function rather than null, so the
    // marker is filtered out here and callers can simply test for null.
    return imp && answered(imp) ? imp : nullptr;
}

const char* methodTypeEncoding(Class cls, SEL sel) {
    // The search includes superclasses, so an inherited method's encoding is found as well.
    Method m = cls ? class_getInstanceMethod(to(cls), to(sel)) : nullptr;
    return m ? method_getTypeEncoding(m) : nullptr;
}

// ---- instance variables -----------------------------------------------------

const Ivar* ivarNamed(Class cls, std::string_view name) {
    return cls ? reinterpret_cast<const Ivar*>(class_getInstanceVariable(to(cls), std::string(name).c_str())) : nullptr;
}

namespace {

::Ivar objectIvar(id object, std::string_view name) {
    ::Ivar ivar = object ? class_getInstanceVariable(to(classOf(object)), std::string(name).c_str()) : nullptr;
    // Only encodings starting with "@" hold object pointers; reading an integer variable as one
    // would yield a wild pointer.
    return ivar && ivar_getTypeEncoding(ivar)[0] == '@' ? ivar : nullptr;
}

}  // namespace

id ivarObject(id object, std::string_view name) {
    ::Ivar ivar = objectIvar(object, name);
    return ivar ? from(object_getIvar(to(object), ivar)) : nullptr;
}

// Object variables are strong: the new value is retained, the old released.
bool setIvarObject(id object, std::string_view name, id value) {
    ::Ivar ivar = objectIvar(object, name);
    if (!ivar) return false;
    id old = from(object_getIvar(to(object), ivar));
    // The new value is retained before the old one is released, so storing the object already held
    // cannot free it in between.
    object_setIvar(to(object), ivar, to(retain(value)));
    release(old);
    return true;
}

bool addIvar(Class cls, std::string_view name, std::string_view types) {
    // Object variables are the one kind accepted here; other encodings give false and leave the
    // class as it was.
    if (!cls || types != "@") return false;
    // The runtime takes the alignment as a power of two, so 8 bytes is passed as 3. It refuses the
    // variable once the class is registered.
    return class_addIvar(to(cls), std::string(name).c_str(), sizeof(id), uint8_t(std::countr_zero(alignof(id))), "@");
}

}  // namespace rt
