// Object lifetime: reference counts, autorelease pools, the list of live
// objects, and associated storage.
//
// Associated values are retained on set, released when replaced, when set to
// nothing, and when the holder is deallocated.
#include <unordered_map>
#include <vector>

#include "Runtime.h"

namespace rt {

namespace {

// One stack serves all pools. A pool is only a mark in it, so pools must end in the reverse order
// of their creation.
std::vector<Object*>& poolStack() {
    static auto* stack = new std::vector<Object*>;
    return *stack;
}

struct LiveList {
    Object* oldest = nullptr;
    Object* newest = nullptr;
    // Incremented before use, so the first linked object gets 1 and 0 means never linked.
    uint64_t nextSerial = 0;
};

LiveList& live() {
    static auto* list = new LiveList;
    return *list;
}

struct Associated {
    const void* key;
    Object* value;
    // Whether this entry holds a count on its value; an assigned value is stored without one and
    // must not be released.
    bool owned;
};

std::unordered_map<Object*, std::vector<Associated>>& associations() {
    static auto* table = new std::unordered_map<Object*, std::vector<Associated>>;
    return *table;
}

void link(Object* o) {
    LiveList& l = live();
    o->serial = ++l.nextSerial;
    o->olderLive = l.newest;
    if (l.newest) l.newest->newerLive = o;
    else l.oldest = o;
    l.newest = o;
}

// The comparisons with oldest and newest leave the list untouched when the object was never
// linked.
void unlink(Object* o) {
    LiveList& l = live();
    if (o->olderLive) o->olderLive->newerLive = o->newerLive;
    else if (l.oldest == o) l.oldest = o->newerLive;
    if (o->newerLive) o->newerLive->olderLive = o->olderLive;
    else if (l.newest == o) l.newest = o->olderLive;
    o->olderLive = o->newerLive = nullptr;
}

void removeAssociations(Object* o) {
    if (!(o->flags & kHasAssociations)) return;
    auto& table = associations();
    auto it = table.find(o);
    if (it == table.end()) return;
    // Moved out and erased before any release, because a release can run dealloc code that changes
    // this table.
    std::vector<Associated> values = std::move(it->second);
    table.erase(it);
    o->flags &= ~kHasAssociations;
    for (const Associated& a : values)
        if (a.owned) release(a.value);
}

}  // namespace

id retain(id object) {
    if (object && !(object->flags & kImmortal)) ++object->refCount;
    return object;
}

void release(id object) {
    if (!object || (object->flags & kImmortal)) return;
    if (--object->refCount > 0) return;
    // Set before dealloc runs so that liveInstances skips an object already being torn down.
    object->flags |= kDeallocating;
    send(object, "dealloc"_sel);
}

id autorelease(id object) {
    // Adds no count: the pool takes over one the caller holds and gives it up when it drains.
    if (object && !(object->flags & kImmortal)) poolStack().push_back(object);
    return object;
}

AutoreleasePool::AutoreleasePool() : mark_(poolStack().size()) {}

AutoreleasePool::~AutoreleasePool() { drain(); }

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects; keep going until this pool is empty.
    auto& stack = poolStack();
    while (stack.size() > mark_) {
        Object* o = stack.back();
        // Popped before the release, which may push more objects. With a mark of 5, draining goes
        // on until the size is back to 5.
        stack.pop_back();
        release(o);
    }
}

id allocInstance(Class cls) {
    Factory factory = nullptr;
    // The nearest factory up the chain makes the C++ object, so a class made at run time gets its
    // superclass's layout; isa is then set to the class asked for.
    for (Class c = cls; c && !factory; c = c->superclass) factory = c->factory;
    if (!factory) raise("NSInvalidArgumentException", std::string("+[") + cls->name + " alloc]: the class makes no instances");
    Object* o = factory();
    o->isa = cls;
    link(o);
    return o;
}

// For an object built without allocInstance. It must not be in the live list already, and its isa
// is left as it came.
id adoptInstance(Object* fresh) {
    link(fresh);
    return fresh;
}

// The end of -[NSObject dealloc]: whatever subclasses did first, the memory goes here.
void destroyInstance(id object) {
    removeAssociations(object);
    unlink(object);
    delete object;
}

// Oldest first, subclasses included. The pointers are not retained.
std::vector<id> liveInstances(Class cls) {
    std::vector<id> out;
    for (Object* o = live().oldest; o; o = o->newerLive)
        if (!(o->flags & kDeallocating) && isKindOf(o, cls)) out.push_back(o);
    return out;
}

id associatedObject(id object, const void* key) {
    if (!object || !(object->flags & kHasAssociations)) return nullptr;
    auto it = associations().find(object);
    if (it == associations().end()) return nullptr;
    for (const Associated& a : it->second)
        if (a.key == key) return a.value;
    return nullptr;
}

void setAssociatedObject(id object, const void* key, id value, Association policy) {
    if (!object) return;
    bool owned = policy != Association::assign;
    if (policy == Association::retainNonatomic) retain(value);
    if (value && policy == Association::copyNonatomic) value = send<id>(value, "copy"_sel);  // owned already

    auto& values = associations()[object];
    object->flags |= kHasAssociations;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it->key != key) continue;
        Associated old = *it;
        if (value) *it = {key, value, owned};
        else values.erase(it);
        if (old.owned) release(old.value);
        return;
    }
    if (value) values.push_back({key, value, owned});
}

}  // namespace rt
