#include "WeakRef.h"

#include <algorithm>

#include "ClassDef.h"

namespace ui {

using namespace rt;

// Lives in the associated storage of a weakly referenced object.
struct WeakSentinel : Object {
    std::vector<WeakLink*> links;
    ~WeakSentinel() override {
        for (WeakLink* link : links) link->target_ = nullptr;
    }
};

namespace {

const char sentinelKey = 0;

Class sentinelClass() {
    static Class cls = nullptr;
    if (!cls) cls = lookUpClass("_UIWeakReferenceSentinel");
    if (!cls) cls = ClassDef<WeakSentinel>("_UIWeakReferenceSentinel", "NSObject");
    return cls;
}

}  // namespace

void WeakLink::attach(Object* target) {
    // An object already on its way out can no longer be referenced.
    target_ = target && !(target->flags & kDeallocating) ? target : nullptr;
    if (!target_) return;
    auto* sentinel = static_cast<WeakSentinel*>(associatedObject(target, &sentinelKey));
    if (!sentinel) {
        sentinel = static_cast<WeakSentinel*>(allocInstance(sentinelClass()));
        setAssociatedObject(target, &sentinelKey, sentinel, Association::retainNonatomic);
        release(sentinel);
    }
    sentinel->links.push_back(this);
}

void WeakLink::detach() {
    if (!target_) return;
    if (auto* sentinel = static_cast<WeakSentinel*>(associatedObject(target_, &sentinelKey)))
        std::erase(sentinel->links, this);
    target_ = nullptr;
}

}  // namespace ui
