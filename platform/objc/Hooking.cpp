// Hooks and run-time additions, made as a hooking library makes them.
//
// A hook on a method the class defines replaces that method's implementation
// and hands the old one to the slot. A hook on a method the class inherits
// adds an entry of the class's own and leaves the slot naming the class, so
// the previous implementation is whatever the superclass answers when called;
// siblings keep the inherited method. A replacement whose encoding differs
// from the method's (method_getTypeEncoding) is refused.
#include <cctype>
#include <cstdio>
#include <map>

#include "Bridge.h"

namespace rt {

using namespace bridge;

namespace {

// An encoding as a signature: the runtime's offsets and qualifiers dropped,
// and long written as the device's LP64 encodings write it ("q", "Q").
// Structure names and array counts are kept as they are.
std::string signature(const char* types) {
    std::string plain;
    bool inName = false, inCount = false;
    for (const char* t = types; *t; ++t) {
        char c = *t;
        bool digit = std::isdigit(static_cast<unsigned char>(c));
        if (inName) {
            inName = c != '=' && c != '}' && c != ')';
        } else if (digit && !inCount) {
            continue;  // an offset
        } else if (std::string_view("rnNoORV").find(c) != std::string_view::npos) {
            continue;  // a qualifier such as const
        } else if (!digit) {
            c = c == 'l' ? 'q' : c == 'L' ? 'Q' : c;
        }
        inName = inName || c == '{' || c == '(';
        inCount = c == '[' || (digit && inCount);
        plain += c;
    }
    return plain;
}

bool refuse(std::string_view cls, bool classMethod, SEL sel, const std::string& why) {
    std::fprintf(stderr, "hook refused: %s[%.*s %s]: %s\n", classMethod ? "+" : "-", int(cls.size()), cls.data(),
                 selectorName(sel), why.c_str());
    return false;
}

}  // namespace

bool hookImp(Class cls, std::string_view name, bool classMethod, SEL sel, IMP replacement,
             const char* replacementTypes, OrigSlot& slot) {
    if (!cls) return false;
    if (slot.filled()) return refuse(name, classMethod, sel, "its slot already holds an implementation");
    Method method = class_getInstanceMethod(to(cls), to(sel));
    if (!method) return refuse(name, classMethod, sel, "the class has no such method");
    std::string methodSignature = signature(method_getTypeEncoding(method));
    if (methodSignature != signature(replacementTypes))
        return refuse(name, classMethod, sel,
                      std::string("replacement ") + replacementTypes + " does not match method " + methodSignature);
    if (from(method_getImplementation(method)) == replacement)
        return refuse(name, classMethod, sel, "the replacement is already the implementation");

    // The GNU runtime builds a class's dispatch on its first message, and a
    // change made before that lands in the table every such class shares.
    class_getMethodImplementation(to(cls), to(sel));
    Class above = superclassOf(cls);
    bool inherited = above && class_getInstanceMethod(to(above), to(sel)) == method;
    if (inherited) {
        class_addMethod(to(cls), to(sel), to(replacement), method_getTypeEncoding(method));
        slot.inheritedFrom = cls;
        slot.sel = sel;
    } else {
        slot.imp = from(method_setImplementation(method, to(replacement)));
    }
    return true;
}

IMP resolveOrig(const OrigSlot& slot) {
    if (slot.imp) return slot.imp;
    if (!slot.inheritedFrom)
        raise("NSInternalInconsistencyException", "a hook's previous implementation was called before the hook was installed");
    IMP imp = methodImplementation(superclassOf(slot.inheritedFrom), slot.sel);
    if (!imp)
        raise("NSInternalInconsistencyException",
              std::string("no superclass of ") + className(slot.inheritedFrom) + " answers " + selectorName(slot.sel));
    return imp;
}

bool addMethodImp(Class cls, std::string_view, SEL sel, IMP imp, const char* impTypes, std::string_view types) {
    if (!cls) return false;
    if (internTypes(types) != impTypes) {
        std::fprintf(stderr, "method refused: %s[%s %s]: declared %.*s but the function is %s\n",
                     isMetaclass(cls) ? "+" : "-", className(cls), selectorName(sel), int(types.size()), types.data(),
                     impTypes);
        return false;
    }
    return class_addMethod(to(cls), to(sel), to(imp), impTypes);
}

// ---- properties ------------------------------------------------------------------
// Stand-in for the device's class_addProperty, which the GNU runtime lacks; propertyAttributes
// reads an added property back, as property_getAttributes would.

namespace {

std::map<std::pair<Class, std::string>, std::string, std::less<>>& addedProperties() {
    static std::map<std::pair<Class, std::string>, std::string, std::less<>> table;
    return table;
}

}  // namespace

bool addProperty(Class cls, std::string_view name, const std::vector<PropertyAttribute>& attributes) {
    if (!cls || propertyAttributes(cls, name)) return false;
    std::string list;
    for (const PropertyAttribute& a : attributes) list += (list.empty() ? "" : ",") + a.name + a.value;
    addedProperties().emplace(std::pair(cls, std::string(name)), list);
    return true;
}

bool addProperty(std::string_view cls, std::string_view name, const std::vector<PropertyAttribute>& attributes) {
    return addProperty(lookUpClass(cls), name, attributes);
}

const char* propertyAttributes(Class cls, std::string_view name) {
    auto found = addedProperties().find(std::pair(cls, std::string(name)));
    return found == addedProperties().end() ? nullptr : found->second.c_str();
}

}  // namespace rt
