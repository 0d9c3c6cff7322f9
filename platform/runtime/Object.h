// The object model: every object, class and metaclass of a simulated process.
//
// Holds:
//  - Object, the header every runtime object starts with (class pointer,
//    reference count, place in the live-object list);
//  - ClassObject, a class or metaclass with its own methods, instance
//    variables, properties and method cache;
//  - Selector, an interned method name.
//
// The runtime is single-threaded, like the main thread of a device process:
// views, controllers, timers and hooks all run there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Handles.h"

namespace rt {

struct Selector {
    std::string name;
    uint32_t hash;
};

struct Object {
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    Class isa = nullptr;
    uint32_t refCount = 1;
    uint32_t flags = 0;
    uint64_t serial = 0;  // creation order, for finding live objects
    Object* olderLive = nullptr;
    Object* newerLive = nullptr;
};

enum ObjectFlags : uint32_t {
    kImmortal = 1u << 0,          // classes and metaclasses
    kHasAssociations = 1u << 1,
    kDeallocating = 1u << 2,
};

struct CacheEntry {
    SEL sel = nullptr;
    IMP imp = nullptr;
    const char* types = nullptr;  // interned; compared by address
};

// Every cache starts as, and is emptied back to, this one empty bucket, so a
// send probes without first asking whether there is a table.
extern CacheEntry g_noCachedMethods[1];

struct MethodCache {
    CacheEntry* buckets = g_noCachedMethods;
    uint32_t mask = 0;
    uint32_t occupied = 0;
};

// Empties the method caches a change to `changed`'s method table can make
// wrong: its own and those of the classes below it.
void methodsChanged(Class changed);

struct Method {
    SEL sel;
    IMP imp;
    const char* types;         // interned
    bool replacedByHook = false;
};

// An instance variable reached by name. Object-typed variables are read and
// written as objects (the setter retains); others are reached by address.
// A variable added to a class made at run time keeps its value in the
// object's side storage under storageKey.
struct Ivar {
    std::string name;
    const char* types;  // interned
    id (*readObject)(Object*, const Ivar&) = nullptr;
    void (*writeObject)(Object*, const Ivar&, id) = nullptr;
    void* (*address)(Object*) = nullptr;
    const void* storageKey = nullptr;
};

struct Property {
    std::string name;
    std::vector<PropertyAttribute> attributes;
};

using Factory = Object* (*)();

struct ClassObject : Object {
    std::string name;
    Class superclass = nullptr;
    bool isMetaclass = false;
    bool registered = false;
    Factory factory = nullptr;  // makes a fresh C++ instance; inherited when null
    std::vector<Method> methods;
    std::vector<Ivar> ivars;
    std::vector<Property> properties;
    MethodCache cache;
    std::vector<Class> subclasses;  // those whose superclass this is, for a method change to reach
};

}  // namespace rt
