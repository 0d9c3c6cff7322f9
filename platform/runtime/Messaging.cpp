// Message dispatch: the per-class method cache, the slow walk up the class
// chain, and the failures a send can meet.
//
// A change to a class's method table empties the caches of that class and of
// every class below it, which a lookup walks through it (a hook on a
// superclass is seen by every subclass's next send); the rest keep what they
// hold. The send itself has nothing to check but the cache it probes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime.h"

namespace rt {

CacheEntry g_noCachedMethods[1] = {};

namespace {

const Method* ownMethod(Class cls, SEL sel) {
    for (const Method& m : cls->methods)
        if (m.sel == sel) return &m;
    return nullptr;
}

void allocateCache(MethodCache& cache, uint32_t capacity) {
    cache.buckets = new CacheEntry[capacity]();
    cache.mask = capacity - 1;
    cache.occupied = 0;
}

CacheEntry* insert(MethodCache& cache, const CacheEntry& entry) {
    for (uint32_t i = entry.sel->hash & cache.mask;; i = (i + 1) & cache.mask) {
        if (!cache.buckets[i].sel) {
            cache.buckets[i] = entry;
            ++cache.occupied;
            return &cache.buckets[i];
        }
    }
}

CacheEntry* fill(Class cls, const CacheEntry& entry) {
    MethodCache& cache = cls->cache;
    if (cache.buckets == g_noCachedMethods) {
        allocateCache(cache, 8);
    } else if ((cache.occupied + 1) * 4 > (cache.mask + 1) * 3) {
        // Grow, keeping what is cached.
        MethodCache old = cache;
        allocateCache(cache, (old.mask + 1) * 2);
        for (uint32_t i = 0; i <= old.mask; ++i)
            if (old.buckets[i].sel) insert(cache, old.buckets[i]);
        delete[] old.buckets;
    }
    return insert(cache, entry);
}

std::string receiverText(id receiver) {
    bool isClass = receiver->isa->isMetaclass;
    return std::string(isClass ? "+[" : "-[") + receiver->isa->name;
}

}  // namespace

void methodsChanged(Class changed) {
    std::vector<Class> pending{changed};
    while (!pending.empty()) {
        Class cls = pending.back();
        pending.pop_back();
        if (cls->cache.buckets != g_noCachedMethods) {
            delete[] cls->cache.buckets;
            cls->cache = MethodCache{};
        }
        pending.insert(pending.end(), cls->subclasses.begin(), cls->subclasses.end());
    }
}

const CacheEntry* lookUpMethodSlow(Class cls, SEL sel) {
    if (!cls || !sel) return nullptr;
    for (Class c = cls; c; c = c->superclass) {
        if (const Method* m = ownMethod(c, sel)) return fill(cls, {sel, m->imp, m->types});
    }
    return nullptr;
}

IMP methodImplementation(Class cls, SEL sel) {
    const CacheEntry* e = cls && sel ? lookUpMethod(cls, sel) : nullptr;
    return e ? e->imp : nullptr;
}

const char* methodTypeEncoding(Class cls, SEL sel) {
    const CacheEntry* e = cls && sel ? lookUpMethod(cls, sel) : nullptr;
    return e ? e->types : nullptr;
}

void unrecognizedSelector(id receiver, SEL sel) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(receiver));
    raise("NSInvalidArgumentException", receiverText(receiver) + " " + sel->name +
                                            "]: unrecognized selector sent to " +
                                            (receiver->isa->isMetaclass ? "class " : "instance ") + address);
}

void wrongArgumentTypes(id receiver, SEL sel, const char* methodTypes, const char* callTypes) {
    raise("NSInvalidArgumentException", receiverText(receiver) + " " + sel->name + "]: sent as " + callTypes +
                                            " but the method is " + methodTypes);
}

void defineMethod(Class cls, SEL sel, IMP imp, const char* types) {
    for (Method& m : cls->methods) {
        if (m.sel == sel) {
            m.imp = imp;
            m.types = types;
            methodsChanged(cls);
            return;
        }
    }
    cls->methods.push_back({sel, imp, types});
    methodsChanged(cls);
}

}  // namespace rt
