// Classes and metaclasses: the registry by name, definition by the platform,
// subclasses made at run time, instance variables and properties.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "ClassDef.h"
#include "Journal.h"

namespace rt {

namespace {

// Looked up by a name's view without making a string of it: every object made
// in C++ finds its class here.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

std::unordered_map<std::string, Class, NameHash, std::equal_to<>>& registry() {
    static auto* classes = new std::unordered_map<std::string, Class, NameHash, std::equal_to<>>;
    return *classes;
}

Class makeClassObject(std::string_view name, bool meta) {
    auto* cls = new ClassObject;
    cls->name = std::string(name);
    cls->isMetaclass = meta;
    // retain, release and autorelease all skip immortal objects, so a class's count stays at 1 and
    // it is never sent dealloc.
    cls->flags |= kImmortal;
    return cls;
}

// A class and its metaclass. The metaclass chain mirrors the class chain and
// ends in the root class itself, so class methods fall back to the root's
// instance methods as they do on the device.
Class makeClassPair(Class superclass, std::string_view name) {
    Class cls = makeClassObject(name, false);
    Class meta = makeClassObject(name, true);
    cls->isa = meta;
    cls->superclass = superclass;
    if (superclass) {
        meta->superclass = superclass->isa;
        meta->isa = superclass->isa->isa;  // the root metaclass
    } else {
        meta->superclass = cls;
        meta->isa = meta;
    }
    if (superclass) superclass->subclasses.push_back(cls);
    meta->superclass->subclasses.push_back(meta);
    return cls;
}

// Both halves are marked, because addIvar tests the flag on whichever class it is given. Only the
// class itself gets a map entry; its metaclass is reached through isa.
void addToRegistry(Class cls) {
    cls->registered = true;
    cls->isa->registered = true;
    registry().emplace(cls->name, cls);
}

// Joins name and value pairs with commas: {"T", "@\"UIColor\""} and {"&", ""} become
// T@"UIColor",&.
std::string attributeText(const std::vector<PropertyAttribute>& attributes) {
    std::string text;
    for (const auto& a : attributes) {
        if (!text.empty()) text += ',';
        text += a.name + a.value;
    }
    return text;
}

}  // namespace

Class lookUpClass(std::string_view name) {
    rootClass();
    auto& classes = registry();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

std::vector<Class> allClasses() {
    rootClass();
    std::vector<Class> out;
    for (auto& [name, cls] : registry()) out.push_back(cls);
    std::sort(out.begin(), out.end(), [](Class a, Class b) { return a->name < b->name; });
    return out;
}

Class classOf(id object) { return object ? object->isa : nullptr; }
Class metaclassOf(Class cls) { return cls ? cls->isa : nullptr; }
Class superclassOf(Class cls) { return cls ? cls->superclass : nullptr; }
const char* className(Class cls) { return cls ? cls->name.c_str() : "nil"; }
bool isMetaclass(Class cls) { return cls && cls->isMetaclass; }

bool isKindOf(id object, Class cls) {
    if (!object || !cls) return false;
    // For a class object this walk starts at its metaclass and ends in the root class, so every
    // class counts as a kind of the root class.
    for (Class c = object->isa; c; c = c->superclass)
        if (c == cls) return true;
    return false;
}

bool isMemberOf(id object, Class cls) { return object && cls && object->isa == cls; }

bool respondsTo(id object, SEL sel) { return object && sel && lookUpMethod(object->isa, sel); }

// An empty superclass name makes a root class; otherwise the superclass must be defined first. A
// null factory is allowed, since allocInstance then takes the nearest one up the chain.
Class defineClass(std::string_view name, std::string_view superclass, Factory factory) {
    Class super = superclass.empty() ? nullptr : lookUpClass(superclass);
    if (!superclass.empty() && !super)
        raise("NSInternalInconsistencyException",
              "class " + std::string(name) + " needs its superclass " + std::string(superclass));
    if (lookUpClass(name))
        raise("NSInternalInconsistencyException", "class " + std::string(name) + " is already defined");
    Class cls = makeClassPair(super, name);
    cls->factory = factory;
    addToRegistry(cls);
    return cls;
}

// Returns null if the name is already registered. The new pair can't be found by name until
// registerClassPair, and addIvar accepts it only in that interval.
Class allocateClassPair(Class superclass, std::string_view name) {
    if (lookUpClass(name)) return nullptr;
    return makeClassPair(superclass, name);
}

void registerClassPair(Class cls) {
    // Registering again does nothing, so a class gets at most one classPair entry in the journal.
    if (!cls || cls->registered) return;
    addToRegistry(cls);
    JournalEntry entry(JournalEntry::Kind::classPair);
    entry.className = cls->superclass ? cls->superclass->name : "";
    entry.name = cls->name;
    entry.done = true;
    journal(std::move(entry));
}

void defineIvar(Class cls, Ivar ivar) { cls->ivars.push_back(std::move(ivar)); }

// The nearest class wins, so a subclass's variable hides one of the same name above it. The result
// points into the class's vector; adding a variable to that class may move it, so don't keep it.
const Ivar* ivarNamed(Class cls, std::string_view name) {
    for (Class c = cls; c; c = c->superclass)
        for (const Ivar& ivar : c->ivars)
            if (ivar.name == name) return &ivar;
    return nullptr;
}

// Null may mean a nil object, an unknown name, a variable that isn't read as an object, or simply
// a nil value.
id ivarObject(id object, std::string_view name) {
    const Ivar* ivar = object ? ivarNamed(object->isa, name) : nullptr;
    return ivar && ivar->readObject ? ivar->readObject(object, *ivar) : nullptr;
}

bool setIvarObject(id object, std::string_view name, id value) {
    const Ivar* ivar = object ? ivarNamed(object->isa, name) : nullptr;
    if (!ivar || !ivar->writeObject) return false;
    ivar->writeObject(object, *ivar, value);
    return true;
}

bool addIvar(Class cls, std::string_view name, std::string_view types) {
    // Only object variables can be added, only before registration, and not under a name the class
    // or a superclass already uses.
    if (!cls || cls->registered || types != "@" || ivarNamed(cls, name)) return false;
    Ivar ivar;
    ivar.name = std::string(name);
    ivar.types = internTypes(types);
    // The selector's address serves as the key. Variable bar on class Foo is keyed by "ivar
    // Foo.bar", so another class's bar has a separate slot.
    ivar.storageKey = selector(std::string("ivar ") + cls->name + "." + std::string(name));  // stable, unique
    // A lambda without captures converts to the plain function pointer Ivar holds, so the key has
    // to arrive through the Ivar argument.
    ivar.readObject = [](Object* o, const Ivar& v) { return associatedObject(o, v.storageKey); };
    ivar.writeObject = [](Object* o, const Ivar& v, id value) {
        setAssociatedObject(o, v.storageKey, value, Association::retainNonatomic);
    };
    cls->ivars.push_back(std::move(ivar));
    return true;
}

namespace {
bool addPropertyRecorded(Class cls, std::string_view recordName, std::string_view name,
                         const std::vector<PropertyAttribute>& attributes) {
    // Only the class's own properties are checked, so a subclass may redeclare one it inherits. An
    // absent class or a duplicate is still journaled, with done false.
    bool added = cls && !propertyNamed(cls, name);
    if (added) cls->properties.push_back({std::string(name), attributes});
    JournalEntry entry(JournalEntry::Kind::property);
    entry.className = std::string(recordName);
    entry.name = std::string(name);
    entry.done = added;
    entry.note = attributeText(attributes);
    journal(std::move(entry));
    return added;
}
}  // namespace

bool addProperty(Class cls, std::string_view name, const std::vector<PropertyAttribute>& attributes) {
    return addPropertyRecorded(cls, cls ? cls->name : "", name, attributes);
}

bool addProperty(std::string_view cls, std::string_view name, const std::vector<PropertyAttribute>& attributes) {
    // The requested name is passed on separately so that the journal can say which class was
    // wanted even when the lookup finds none.
    return addPropertyRecorded(lookUpClass(cls), cls, name, attributes);
}

const Property* propertyNamed(Class cls, std::string_view name) {
    if (!cls) return nullptr;
    for (const Property& p : cls->properties)
        if (p.name == name) return &p;
    return nullptr;
}

void raise(const std::string& name, const std::string& reason) { throw Exception(name, reason); }

}  // namespace rt
