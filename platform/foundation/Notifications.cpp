// In-process notifications: NSNotification and NSNotificationCenter.
//
// Delivery is synchronous, in registration order. A post works from the
// observers registered when it began: one added during the post hears the
// next post, one removed during it (or deallocated) is not called again.
// Observers are not retained, as on the device; a watcher object attached to
// each one tells every centre to forget it when it is deallocated, so a dead
// observer is never called.
#include <memory>
#include <string>
#include <vector>

#include "Block.h"
#include "FoundationParts.h"

namespace ns {

using namespace rt;

namespace {

struct NSNotification : Object {
    Ref<> name;
    Ref<> object;
    Ref<> userInfo;

    id nameObject() const { return name.get(); }
    id senderObject() const { return object.get(); }
    id userInfoObject() const { return userInfo.get(); }
};

struct Observation {
    id observer = nullptr;  // not retained; for a block observation, the token
    SEL action = nullptr;
    Ref<> token;            // held by the centre until removed
    Ref<BlockObject> block;
    bool anyName = true;
    std::string name;
    id sender = nullptr;    // not retained; nothing means any sender
    bool removed = false;
};

using Observations = std::vector<std::shared_ptr<Observation>>;

struct NSNotificationCenter;

std::vector<NSNotificationCenter*>& centers() {
    static auto* all = new std::vector<NSNotificationCenter*>;
    return *all;
}

struct NSNotificationCenter : Object {
    Observations observations;

    NSNotificationCenter() { centers().push_back(this); }
    ~NSNotificationCenter() override { std::erase(centers(), this); }

    template <class Pred>
    void removeWhere(Pred pred);
    void watch(id observer);
    void add(std::shared_ptr<Observation> observation);

    void addObserver(id observer, SEL action, id name, id sender);
    id addObserverWithBlock(id name, id sender, id queue, BlockObject* block);
    void postNamed(id name, id sender);
    void postNamedWithInfo(id name, id sender, id userInfo);
    void post(id notification);
    void removeObserver(id observer);
    void removeObserverNamed(id observer, id name, id sender);
};

// Takes the matching observations out before they are destroyed, because
// what they hold may remove further observers as it goes.
template <class Pred>
void NSNotificationCenter::removeWhere(Pred pred) {
    Observations kept, gone;
    for (auto& o : observations) (pred(*o) ? gone : kept).push_back(std::move(o));
    observations = std::move(kept);
    for (auto& o : gone) o->removed = true;
}

void forgetDeadObserver(id observer) {
    std::vector<NSNotificationCenter*> all = centers();  // what is forgotten might hold a centre
    for (NSNotificationCenter* center : all)
        center->removeWhere([observer](const Observation& o) { return o.observer == observer; });
}

// Lives in the observer's associated storage, so it dies with the observer.
struct ObserverWatcher : Object {
    id observer = nullptr;
    ~ObserverWatcher() override { forgetDeadObserver(observer); }
};

const char kWatcherKey = 0;

void NSNotificationCenter::watch(id observer) {
    if (associatedObject(observer, &kWatcherKey)) return;
    auto* watcher = rt::makeInstance<ObserverWatcher>("__NSObserverWatcher");
    watcher->observer = observer;
    setAssociatedObject(observer, &kWatcherKey, watcher, Association::retainNonatomic);
}

std::shared_ptr<Observation> observationFor(id name, id sender) {
    auto o = std::make_shared<Observation>();
    o->anyName = !name;
    o->name = stringValue(name);
    o->sender = sender;
    return o;
}

void NSNotificationCenter::addObserver(id observer, SEL action, id name, id sender) {
    if (!observer || !action) return;
    auto o = observationFor(name, sender);
    o->observer = observer;
    o->action = action;
    watch(observer);
    observations.push_back(std::move(o));
}

// The queue is not consulted: the process has one thread, so the block runs
// at once, during the post.
id NSNotificationCenter::addObserverWithBlock(id name, id sender, id, BlockObject* block) {
    auto o = observationFor(name, sender);
    o->token = rt::makeInstance<Object>("__NSObserver");
    o->observer = o->token.get();
    o->block = block;
    id token = o->token.get();
    observations.push_back(std::move(o));
    return token;
}

NSNotification* makeNotification(id name, id sender, id userInfo) {
    auto* note = rt::makeInstance<NSNotification>("NSNotification");
    note->name = name;
    note->object = sender;
    note->userInfo = userInfo;
    return note;
}

void NSNotificationCenter::postNamed(id name, id sender) {
    send(this, "postNotification:"_sel, static_cast<id>(makeNotification(name, sender, nullptr)));
}

void NSNotificationCenter::postNamedWithInfo(id name, id sender, id userInfo) {
    send(this, "postNotification:"_sel, static_cast<id>(makeNotification(name, sender, userInfo)));
}

bool hears(const Observation& o, const NSNotification* note) {
    if (o.removed) return false;
    if (!o.anyName && (!isString(note->name) || stringValue(note->name) != o.name)) return false;
    return !o.sender || o.sender == note->object.get();
}

void deliver(const Observation& o, NSNotification* note) {
    if (o.block) {
        Ref<BlockObject> block = o.block;
        callBlock<void>(block.get(), static_cast<id>(note));
        return;
    }
    if (o.observer->flags & kDeallocating) return;  // on its way out, before its watcher goes
    Ref<> keep(o.observer);
    sendWithOptionalArgument(o.observer, o.action, note);
}

void NSNotificationCenter::post(id notification) {
    if (!isKindOf(notification, lookUpClass("NSNotification"))) return;
    Ref<> keepNote(notification), keepCenter(this);
    auto* note = static_cast<NSNotification*>(notification);
    Observations snapshot = observations;
    for (const auto& o : snapshot)
        if (hears(*o, note)) deliver(*o, note);
}

void NSNotificationCenter::removeObserver(id observer) {
    if (!observer) return;
    removeWhere([observer](const Observation& o) { return o.observer == observer; });
}

// Nothing for the name or the sender matches every name or every sender.
void NSNotificationCenter::removeObserverNamed(id observer, id name, id sender) {
    if (!observer) return;
    std::string wanted = stringValue(name);
    removeWhere([&](const Observation& o) {
        return o.observer == observer && (!name || (!o.anyName && o.name == wanted)) && (!sender || o.sender == sender);
    });
}

id defaultCenter() {
    static id center = allocInstance(lookUpClass("NSNotificationCenter"));
    return center;
}

id notificationWithName(id name, id sender) { return makeNotification(name, sender, nullptr); }
id notificationWithNameAndInfo(id name, id sender, id userInfo) { return makeNotification(name, sender, userInfo); }

}  // namespace

void registerNotificationClasses() {
    if (lookUpClass("NSNotificationCenter")) return;
    ClassDef<NSNotification>("NSNotification", "NSObject")
        .classMethod<notificationWithName>("notificationWithName:object:")
        .classMethod<notificationWithNameAndInfo>("notificationWithName:object:userInfo:")
        .method<&NSNotification::nameObject>("name")
        .method<&NSNotification::senderObject>("object")
        .method<&NSNotification::userInfoObject>("userInfo");

    ClassDef<NSNotificationCenter>("NSNotificationCenter", "NSObject")
        .classMethod<defaultCenter>("defaultCenter")
        .method<&NSNotificationCenter::addObserver>("addObserver:selector:name:object:")
        .method<&NSNotificationCenter::addObserverWithBlock>("addObserverForName:object:queue:usingBlock:")
        .method<&NSNotificationCenter::postNamed>("postNotificationName:object:")
        .method<&NSNotificationCenter::postNamedWithInfo>("postNotificationName:object:userInfo:")
        .method<&NSNotificationCenter::post>("postNotification:")
        .method<&NSNotificationCenter::removeObserver>("removeObserver:")
        .method<&NSNotificationCenter::removeObserverNamed>("removeObserver:name:object:");

    ClassDef<Object>("__NSObserver", "NSObject");
    ClassDef<ObserverWatcher>("__NSObserverWatcher", "NSObject");
}

}  // namespace ns
