// Message dispatch: the per-class method cache, the slow walk up the class
// chain, and the failures a send can meet.
//
// One global generation number is bumped by every change to any method
// table; a cache whose generation differs is emptied before use. That is the
// simplest invalidation that is always right: a hook on a superclass is seen
// by every subclass's next send.
#include <cstdio>
#include <cstring>

#include "Runtime.h"

namespace rt {

uint64_t g_methodGeneration = 1;

namespace {

const Method* ownMethod(Class cls, SEL sel) {
    for (const Method& m : cls->methods)
        if (m.sel == sel) return &m;
    return nullptr;
}

void resetCache(MethodCache& cache, uint32_t capacity) {
    delete[] cache.buckets;
    cache.buckets = new CacheEntry[capacity]();
    cache.mask = capacity - 1;
    cache.occupied = 0;
    cache.generation = g_methodGeneration;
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
    if (!cache.buckets || cache.generation != g_methodGeneration) {
        resetCache(cache, cache.buckets ? cache.mask + 1 : 8);
    } else if ((cache.occupied + 1) * 4 > (cache.mask + 1) * 3) {
        // Grow, keeping what is cached.
        MethodCache old = cache;
        cache.buckets = nullptr;
        resetCache(cache, (old.mask + 1) * 2);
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

const CacheEntry* lookUpMethodSlow(Class cls, SEL sel) {
    if (!cls || !sel) return nullptr;
    for (Class c = cls; c; c = c->superclass) {
        if (const Method* m = ownMethod(c, sel)) return fill(cls, {sel, m->imp, m->types});
    }
    return nullptr;
}

IMP methodImplementation(Class cls, SEL sel) {
    const CacheEntry* e = cls ? lookUpMethod(cls, sel) : nullptr;
    return e ? e->imp : nullptr;
}

const char* methodTypeEncoding(Class cls, SEL sel) {
    const CacheEntry* e = cls ? lookUpMethod(cls, sel) : nullptr;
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
            ++g_methodGeneration;
            return;
        }
    }
    cls->methods.push_back({sel, imp, types});
    ++g_methodGeneration;
}

}  // namespace rt
