// Reference counting, autorelease pools and associated storage.
//
// Retain and release are messages to the root class. The GNU runtime has no
// autorelease pools and no associated storage, both of which the device's
// runtime has: the smallest stand-ins for them live here. The root class
// empties an object's storage as it deallocates with the device's own call,
// objc_removeAssociatedObjects, which this file supplies.
#include <map>
#include <vector>

#include "Bridge.h"

namespace rt {

// Stand-ins for the device's objc_retain and objc_release, which the GNU runtime lacks.
id retain(id object) { return send<id>(object, "retain"_sel); }
void release(id object) { send(object, "release"_sel); }

// ---- autorelease pools ---------------------------------------------------------
// Stand-in for the device's objc_autoreleasePoolPush/Pop, which the GNU runtime lacks.

namespace {

std::vector<id>& pendingReleases() {
    static std::vector<id> pending;
    return pending;
}

void releaseDownTo(std::size_t mark) {
    while (pendingReleases().size() > mark) {
        id object = pendingReleases().back();
        pendingReleases().pop_back();
        release(object);  // may autorelease more, above the mark
    }
}

}  // namespace

id autorelease(id object) {
    if (object) pendingReleases().push_back(object);
    return object;
}

AutoreleasePool::AutoreleasePool() : mark_(pendingReleases().size()) {}
AutoreleasePool::~AutoreleasePool() { releaseDownTo(mark_); }
void AutoreleasePool::drain() { releaseDownTo(mark_); }

// ---- associated storage --------------------------------------------------------
// Stand-in for the device's objc_setAssociatedObject/objc_getAssociatedObject, which the GNU runtime lacks.

namespace {

struct Associated {
    id value;
    bool owned;  // retained or copied, so released when replaced or when the holder goes
};

std::map<id, std::map<const void*, Associated>>& associations() {
    static std::map<id, std::map<const void*, Associated>> table;
    return table;
}

}  // namespace

id associatedObject(id object, const void* key) {
    auto holder = associations().find(object);
    if (holder == associations().end()) return nullptr;
    auto found = holder->second.find(key);
    return found == holder->second.end() ? nullptr : found->second.value;
}

void setAssociatedObject(id object, const void* key, id value, Association policy) {
    if (!object) return;
    Associated fresh{value, policy != Association::assign && value};
    if (policy == Association::retainNonatomic) retain(value);
    if (policy == Association::copyNonatomic) fresh.value = send<id>(value, "copy"_sel);
    Associated old{};
    auto& held = associations()[object];
    if (auto found = held.find(key); found != held.end()) old = found->second;
    if (value)
        held[key] = fresh;
    else
        held.erase(key);
    if (held.empty()) associations().erase(object);
    if (old.owned) release(old.value);  // last, since releasing may reach this table again
}

}  // namespace rt

// Stand-in for the device's objc_removeAssociatedObjects, which the GNU runtime lacks;
// the root class calls it as an object deallocates.
extern "C" void objc_removeAssociatedObjects(::id object) {
    auto holder = rt::associations().find(rt::bridge::from(object));
    if (holder == rt::associations().end()) return;
    std::map<const void*, rt::Associated> held = std::move(holder->second);
    rt::associations().erase(holder);
    for (auto& [key, entry] : held)
        if (entry.owned) rt::release(entry.value);
}

// Stand-in for the device's objc_autorelease, which the GNU runtime lacks; the root
// class's autorelease calls it.
extern "C" ::id objc_autorelease(::id object) { return rt::bridge::to(rt::autorelease(rt::bridge::from(object))); }
