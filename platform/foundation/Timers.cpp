// Timers, the run-loop object and delayed performs, all on the main run loop
// of the device clock (RunLoop.h).
//
// A scheduled timer is held by the run loop until it is invalidated or has
// fired for the last time, and it holds its target (or block) until then.
#include <string_view>
#include <utility>

#include "Block.h"
#include "Device.h"
#include "FoundationParts.h"
#include "RunLoop.h"

namespace ns {

using namespace rt;

namespace {

// The device picks this interval for a timer asked for zero or less.
constexpr double kShortestInterval = 0.0001;

struct NSTimer : Object {
    double interval = 0;
    bool repeats = false;
    double fireDate = 0;  // device clock
    Ref<> target;
    SEL action = nullptr;
    Ref<> userInfo;
    Ref<BlockObject> block;
    bool valid = true;
    unsigned long handle = 0;  // the run-loop entry while scheduled

    void invalidate();
    bool isValid() const { return valid; }
    id fireDateObject() const { return makeDate(fireDate); }
    // A timer that does not repeat reports no interval, as on the device.
    double timeInterval() const { return repeats ? interval : 0; }
    id userInfoObject() const { return userInfo.get(); }
    void fire();
};

// Sends the timer's message or calls its block; one that does not repeat is
// spent afterwards.
void deliver(NSTimer* timer) {
    if (!timer->valid) return;
    Ref<> keepTimer(timer), keepTarget(timer->target);
    Ref<BlockObject> keepBlock(timer->block);
    if (keepBlock) callBlock<void>(keepBlock.get(), static_cast<id>(timer));
    else sendWithOptionalArgument(keepTarget, timer->action, timer);
    if (!timer->repeats) send(timer, "invalidate"_sel);
}

void NSTimer::invalidate() {
    Ref<> keep(this);  // the run loop's entry may hold the last reference
    valid = false;
    if (handle) cancelScheduled(std::exchange(handle, 0));
    target.reset();
    block.reset();
}

void NSTimer::fire() { deliver(this); }

void schedule(NSTimer* timer) {
    if (!timer->valid || timer->handle) return;
    Ref<NSTimer> held(timer);
    timer->handle = scheduleAfter(
        timer->fireDate - device::now(),
        [held] {
            if (held->repeats) held->fireDate = device::now() + held->interval;  // after any fires skipped too
            deliver(held.get());
        },
        timer->repeats ? timer->interval : 0);
}

NSTimer* makeTimer(double seconds, bool repeats) {
    NSTimer* timer = rt::makeInstance<NSTimer>("NSTimer");
    timer->interval = seconds > 0 ? seconds : kShortestInterval;
    timer->repeats = repeats;
    timer->fireDate = device::now() + timer->interval;
    return timer;
}

id timerWithTarget(double seconds, id target, SEL action, id userInfo, bool repeats) {
    NSTimer* timer = makeTimer(seconds, repeats);
    timer->target = target;
    timer->action = action;
    timer->userInfo = userInfo;
    return timer;
}

id timerWithBlock(double seconds, bool repeats, BlockObject* block) {
    NSTimer* timer = makeTimer(seconds, repeats);
    timer->block = block;
    return timer;
}

id scheduledTimerWithTarget(double seconds, id target, SEL action, id userInfo, bool repeats) {
    auto* timer = static_cast<NSTimer*>(timerWithTarget(seconds, target, action, userInfo, repeats));
    schedule(timer);
    return timer;
}

id scheduledTimerWithBlock(double seconds, bool repeats, BlockObject* block) {
    auto* timer = static_cast<NSTimer*>(timerWithBlock(seconds, repeats, block));
    schedule(timer);
    return timer;
}

// ---- NSRunLoop -------------------------------------------------------------

// One loop per process: the simulated process has only its main thread.
id mainRunLoop() {
    static id loop = allocInstance(lookUpClass("NSRunLoop"));
    return loop;
}

void addTimer(id, SEL, id timer, id /*mode: the loop has one*/) {
    if (isKindOf(timer, lookUpClass("NSTimer"))) schedule(static_cast<NSTimer*>(timer));
}

void runUntilDate(id, SEL, id date) {
    if (isDate(date)) advanceClock(static_cast<NSDate*>(date)->secondsSince1970 - device::now());
}

// ---- delayed performs ------------------------------------------------------

// The receiver and the argument are held until the message is sent.
void performAfterDelay(id self, SEL, SEL action, id argument, double delay) {
    scheduleAfter(delay, [target = Ref<>(self), action, held = Ref<>(argument)] {
        sendWithOptionalArgument(target, action, held);
    });
}

template <class... A>
void sendDroppingResult(id receiver, SEL sel, std::string_view result, A... args) {
    if (result == "v") send<void>(receiver, sel, args...);
    else if (result == "@") send<id>(receiver, sel, args...);
    else if (result == "B") send<bool>(receiver, sel, args...);
    else send<void>(receiver, sel, args...);  // refused, naming both encodings
}

}  // namespace

void sendWithOptionalArgument(id receiver, SEL sel, id argument) {
    if (!receiver) return;
    const char* types = methodTypeEncoding(classOf(receiver), sel);
    if (!types) unrecognizedSelector(receiver, sel);
    std::string_view all(types);
    size_t receiverAt = all.find("@:", 1);
    std::string_view result = all.substr(0, receiverAt);
    if (receiverAt != std::string_view::npos && all.substr(receiverAt + 2).empty())
        sendDroppingResult(receiver, sel, result);
    else
        sendDroppingResult(receiver, sel, result, argument);
}

void registerRunLoopClasses() {
    if (lookUpClass("NSTimer")) return;
    ClassDef<NSTimer>("NSTimer", "NSObject")
        .classMethod<scheduledTimerWithTarget>("scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:")
        .classMethod<timerWithTarget>("timerWithTimeInterval:target:selector:userInfo:repeats:")
        .classMethod<scheduledTimerWithBlock>("scheduledTimerWithTimeInterval:repeats:block:")
        .classMethod<timerWithBlock>("timerWithTimeInterval:repeats:block:")
        .method<&NSTimer::invalidate>("invalidate")
        .method<&NSTimer::isValid>("isValid")
        .method<&NSTimer::fireDateObject>("fireDate")
        .method<&NSTimer::timeInterval>("timeInterval")
        .method<&NSTimer::userInfoObject>("userInfo")
        .method<&NSTimer::fire>("fire");

    ClassDef<Object>("NSRunLoop", "NSObject")
        .classMethod<mainRunLoop>("mainRunLoop")
        .classMethod<mainRunLoop>("currentRunLoop")
        .method<addTimer>("addTimer:forMode:")
        .method<runUntilDate>("runUntilDate:");

    ClassDef<Object>(rootClass()).method<performAfterDelay>("performSelector:withObject:afterDelay:");
}

}  // namespace ns
