// The hooking facility and run-time method additions.
//
// A hook on a method the class defines swaps the implementation in place and
// hands the old one to the slot. A hook on a method the class only inherits
// gives the class its own entry and leaves the slot pointing at the class, so
// the previous implementation is whatever the superclass answers when called;
// sibling classes keep the inherited method untouched.
#include <cstdio>

#include "Journal.h"
#include "Runtime.h"

namespace rt {

namespace {

Method* ownMethod(Class cls, SEL sel) {
    for (Method& m : cls->methods)
        if (m.sel == sel) return &m;
    return nullptr;
}

std::string methodName(std::string_view cls, bool classMethod, SEL sel) {
    return std::string(classMethod ? "+[" : "-[") + std::string(cls) + " " + sel->name + "]";
}

bool refuse(JournalEntry entry, const std::string& why) {
    std::fprintf(stderr, "hook refused: %s: %s\n",
                 methodName(entry.className, entry.classMethod, selector(entry.name)).c_str(), why.c_str());
    entry.note = why;
    journal(std::move(entry));
    return false;
}

}  // namespace

bool hookImp(Class cls, std::string_view name, bool classMethod, SEL sel, IMP replacement,
             const char* replacementTypes, OrigSlot& slot) {
    JournalEntry entry(JournalEntry::Kind::hook);
    entry.className = std::string(name);
    entry.name = sel->name;
    entry.classMethod = classMethod;
    if (!cls) {
        entry.note = "class absent";
        journal(std::move(entry));
        return false;
    }
    if (slot.filled()) return refuse(std::move(entry), "its slot already holds an implementation");

    Method* own = ownMethod(cls, sel);
    const CacheEntry* inherited = own ? nullptr : lookUpMethodSlow(cls->superclass, sel);
    if (!own && !inherited) return refuse(std::move(entry), "the class has no such method");

    const char* methodTypes = own ? own->types : inherited->types;
    if (methodTypes != replacementTypes)
        return refuse(std::move(entry), std::string("replacement ") + replacementTypes +
                                            " does not match method " + methodTypes);
    if ((own ? own->imp : inherited->imp) == replacement)
        return refuse(std::move(entry), "the replacement is already the implementation");

    if (own) {
        slot.imp = own->imp;
        own->imp = replacement;
        own->replacedByHook = true;
    } else {
        slot.inheritedFrom = cls;
        slot.sel = sel;
        cls->methods.push_back({sel, replacement, replacementTypes, true});
    }
    methodsChanged(cls);
    entry.done = true;
    journal(std::move(entry));
    return true;
}

IMP resolveOrig(const OrigSlot& slot) {
    if (slot.imp) return slot.imp;
    if (!slot.inheritedFrom) raise("NSInternalInconsistencyException", "a hook's previous implementation was called before the hook was installed");
    const CacheEntry* e = lookUpMethod(slot.inheritedFrom->superclass, slot.sel);
    if (!e) raise("NSInternalInconsistencyException", std::string("no superclass of ") + slot.inheritedFrom->name + " answers " + slot.sel->name);
    return e->imp;
}

bool addMethodImp(Class cls, std::string_view classNameForRecord, SEL sel, IMP imp, const char* impTypes,
                  std::string_view types) {
    JournalEntry entry(JournalEntry::Kind::method);
    entry.className = std::string(classNameForRecord);
    entry.name = sel->name;
    entry.classMethod = isMetaclass(cls);
    entry.note = std::string(types);
    bool added = false;
    if (cls && internTypes(types) != impTypes) {
        std::fprintf(stderr, "method refused: %s: declared %s but the function is %s\n",
                     methodName(cls->name, cls->isMetaclass, sel).c_str(), std::string(types).c_str(), impTypes);
    } else if (cls && !ownMethod(cls, sel)) {
        cls->methods.push_back({sel, imp, impTypes});
        methodsChanged(cls);
        added = true;
    }
    entry.done = added;
    journal(std::move(entry));
    return added;
}

}  // namespace rt
