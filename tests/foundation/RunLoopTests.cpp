// The main run loop on the device clock, timers and delayed performs.
#include <functional>
#include <string>
#include <vector>

#include "FoundationTest.h"
#include "RunLoop.h"

using namespace rt;
using namespace foundation_tests;

namespace {

// A timer target that records each message it receives where the test can
// still read it after the target is gone.
struct Counter : Object {
    static inline int deallocs = 0;
    static inline std::vector<double> times;
    static inline std::vector<std::string> arguments;  // descriptions
    ~Counter() override { ++deallocs; }

    void tick(id argument) {
        times.push_back(device::now());
        arguments.push_back(ns::describe(argument));
    }
    void tickBare() { times.push_back(device::now()); }
};

Counter* makeCounter() {
    if (!lookUpClass("Counter"))
        ClassDef<Counter>("Counter", "NSObject").method<&Counter::tick>("tick:").method<&Counter::tickBare>("tick");
    return static_cast<Counter*>(autorelease(send<id>(lookUpClass("Counter"), "new"_sel)));
}

id scheduledTimer(double seconds, id target, const char* action, bool repeats) {
    return send<id>(lookUpClass("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:"_sel,
                    seconds, target, selector(action), static_cast<id>(nullptr), repeats);
}

class RunLoopTest : public FoundationTest {};

// ---- the queue -------------------------------------------------------------

// Due time decides first, scheduling order breaks ties, and each entry sees
// the clock at its own due time.
TEST_F(RunLoopTest, EntriesRunInDueOrderThenSchedulingOrderAtTheirDueTime) {
    std::vector<std::pair<std::string, double>> ran;
    auto record = [&](std::string name) { return [&ran, name] { ran.emplace_back(name, device::now()); }; };
    ns::scheduleAfter(2, record("a"));
    ns::scheduleAfter(1, record("b"));
    ns::scheduleAfter(1, record("c"));
    ns::scheduleAfter(2, record("d"));
    ns::scheduleAfter(3.5, record("late"));

    ns::advanceClock(3);

    std::vector<std::pair<std::string, double>> want = {
        {"b", kStart + 1}, {"c", kStart + 1}, {"a", kStart + 2}, {"d", kStart + 2}};
    EXPECT_EQ(ran, want);
    EXPECT_EQ(device::now(), kStart + 3);
}

TEST_F(RunLoopTest, RepeatingEntriesComeBackAfterTheirInterval) {
    std::vector<double> times;
    unsigned long handle = ns::scheduleAfter(0.5, [&] { times.push_back(device::now()); }, 1.0);
    ns::advanceClock(3);
    EXPECT_EQ(times, (std::vector<double>{kStart + 0.5, kStart + 1.5, kStart + 2.5}));
    ns::advanceClock(1);
    EXPECT_EQ(times.size(), 4u);
    ns::cancelScheduled(handle);  // its work writes to this test's own list
}

// A move far longer than a repeating entry's interval costs a bounded number
// of fires: it catches up a thousand, then fires once at its last due time in
// the move, where whatever follows the clock reads as after every fire.
TEST_F(RunLoopTest, ALongMoveJumpsARepeatingEntryToItsLastDueTime) {
    struct Case {
        const char* name;
        double interval, move;
    };
    const Case cases[] = {
        {"a second's tick moved on 100 days", 1, 8.64e6},
        {"the shortest repeat moved on a day", 0.0001, 86400},
        {"a minute's tick moved on a year", 60, 86400 * 366},
    };
    for (const Case& c : cases) {
        double start = device::now();
        std::vector<double> times;
        unsigned long handle = ns::scheduleAfter(c.interval, [&] { times.push_back(device::now()); }, c.interval);
        ns::advanceClock(c.move);
        ns::cancelScheduled(handle);
        ASSERT_EQ(times.size(), 1001u) << c.name;
        EXPECT_NEAR(times[999], start + 1000 * c.interval, 1e-3) << c.name;  // caught up one by one
        EXPECT_GT(times.back() + c.interval, start + c.move) << c.name;     // then the last before the end
        EXPECT_LE(times.back(), start + c.move) << c.name;
        EXPECT_EQ(device::now(), start + c.move) << c.name;
    }
}

// A repeating timer moved past many fires tells the fire after the move as its next.
TEST_F(RunLoopTest, ATimerMovedFarOnNamesTheFireAfterTheMove) {
    int fired = 0;
    Ref<> timer = send<id>(lookUpClass("NSTimer"), "scheduledTimerWithTimeInterval:repeats:block:"_sel, 2.0, true,
                           static_cast<BlockObject*>(makeBlock<void(id)>([&](id) { ++fired; })));
    ns::advanceClock(86400 + 1);
    EXPECT_EQ(fired, 1001);
    EXPECT_EQ(send<double>(send<id>(timer, "fireDate"_sel), "timeIntervalSince1970"_sel), kStart + 86402);
    ns::advanceClock(1);
    EXPECT_EQ(fired, 1002);
    send(timer, "invalidate"_sel);
}

// Work an entry schedules joins the same advance when it falls due inside it.
TEST_F(RunLoopTest, WorkScheduledDuringAnAdvanceRunsWhenItFallsDueInTheWindow) {
    std::vector<double> times;
    ns::scheduleAfter(1, [&] {
        ns::scheduleAfter(0.5, [&] { times.push_back(device::now()); });
        ns::scheduleAfter(5, [&] { times.push_back(device::now()); });
    });
    ns::advanceClock(2);
    EXPECT_EQ(times, std::vector<double>{kStart + 1.5});
    ns::advanceClock(4);
    EXPECT_EQ(times, (std::vector<double>{kStart + 1.5, kStart + 6}));
}

TEST_F(RunLoopTest, CancelWorksFromInsideARunningEntry) {
    int repeats = 0, other = 0;
    unsigned long otherHandle = ns::scheduleAfter(10, [&] { ++other; });
    unsigned long self = 0;
    self = ns::scheduleAfter(1, [&] {
        if (++repeats == 2) {
            ns::cancelScheduled(self);
            ns::cancelScheduled(otherHandle);
        }
    }, 1);
    ns::advanceClock(20);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(other, 0);
}

TEST_F(RunLoopTest, CancelledEntriesNeverRun) {
    int ran = 0;
    unsigned long handle = ns::scheduleAfter(1, [&] { ++ran; }, 1);
    ns::cancelScheduled(handle);
    ns::cancelScheduled(handle);  // a second cancel, or one of a spent handle, does nothing
    ns::advanceClock(5);
    EXPECT_EQ(ran, 0);
}

// What an entry autoreleases is gone before the next entry runs.
TEST_F(RunLoopTest, PoolsDrainAfterEachEntry) {
    makeCounter();
    pool.drain();
    Counter::deallocs = 0;
    int seenByNext = -1;
    ns::scheduleAfter(1, [] { autorelease(send<id>(lookUpClass("Counter"), "new"_sel)); });
    ns::scheduleAfter(1, [&] { seenByNext = Counter::deallocs; });
    ns::advanceClock(1);
    EXPECT_EQ(seenByNext, 1);
}

TEST_F(RunLoopTest, OneTurnRunsWhatIsDueWithoutMovingTheClock) {
    int now = 0, later = 0;
    ns::scheduleAfter(0, [&] { ++now; });
    ns::scheduleAfter(0.1, [&] { ++later; });
    ns::runLoopOnce();
    EXPECT_EQ(now, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(ns::deviceNow(), kStart);
}

// Turn observers run once at the end of every turn, after what fell due and
// with the clock at the turn's end, until one stops itself.
TEST_F(RunLoopTest, TurnObserversRunAtTheEndOfEachTurnUntilStopped) {
    std::vector<std::string> ran;
    ns::scheduleAfter(0.5, [&ran] { ran.push_back("due"); });
    unsigned long handle = 0;
    handle = ns::observeTurns([&ran, &handle] {
        ran.push_back("turn at " + std::to_string(int(device::now() - kStart)));
        if (ran.size() == 4) ns::stopObservingTurns(handle);
    });
    ns::advanceClock(1);
    ns::runLoopOnce();
    ns::advanceClock(2);
    ns::advanceClock(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"due", "turn at 1", "turn at 1", "turn at 3"}));
}

// ---- timers ----------------------------------------------------------------

// A timer that does not repeat sends its message once, with itself as the
// argument, and then lets its target go.
TEST_F(RunLoopTest, TimerFiresOnceWithItselfAsArgumentThenIsSpent) {
    Counter* counter = makeCounter();
    Ref<> timer = scheduledTimer(2, counter, "tick:", false);
    pool.drain();  // from here on only the timer keeps the counter
    Counter::deallocs = 0;

    ns::advanceClock(1);
    EXPECT_TRUE(Counter::times.empty());
    EXPECT_TRUE(send<bool>(timer, "isValid"_sel));
    EXPECT_EQ(send<double>(timer, "timeInterval"_sel), 0);  // it does not repeat
    EXPECT_EQ(Counter::deallocs, 0);

    ns::advanceClock(1.5);
    EXPECT_EQ(Counter::times, std::vector<double>{kStart + 2});
    EXPECT_EQ(Counter::arguments, std::vector<std::string>{ns::describe(timer)});
    EXPECT_FALSE(send<bool>(timer, "isValid"_sel));
    EXPECT_EQ(Counter::deallocs, 1);
}

// The device lets a target's method leave out the timer argument.
TEST_F(RunLoopTest, TargetMethodWithoutArgumentIsSentNone) {
    scheduledTimer(1, makeCounter(), "tick", true);
    ns::advanceClock(3);
    EXPECT_EQ(Counter::times, (std::vector<double>{kStart + 1, kStart + 2, kStart + 3}));
}

TEST_F(RunLoopTest, RepeatingBlockTimerFiresUntilItInvalidatesItself) {
    std::vector<double> times;
    std::vector<double> fireDates;
    id block = makeBlock<void(id)>([&](id timer) {
        times.push_back(device::now());
        fireDates.push_back(send<double>(send<id>(timer, "fireDate"_sel), "timeIntervalSince1970"_sel));
        if (times.size() == 3) send(timer, "invalidate"_sel);
    });
    Ref<> timer = send<id>(lookUpClass("NSTimer"), "scheduledTimerWithTimeInterval:repeats:block:"_sel, 1.5, true,
                           static_cast<BlockObject*>(block));
    EXPECT_EQ(send<double>(timer, "timeInterval"_sel), 1.5);
    EXPECT_EQ(send<double>(send<id>(timer, "fireDate"_sel), "timeIntervalSince1970"_sel), kStart + 1.5);

    ns::advanceClock(10);
    EXPECT_EQ(times, (std::vector<double>{kStart + 1.5, kStart + 3, kStart + 4.5}));
    EXPECT_EQ(fireDates, (std::vector<double>{kStart + 3, kStart + 4.5, kStart + 6}));  // the next one, seen while firing
    EXPECT_FALSE(send<bool>(timer, "isValid"_sel));
}

// Nobody but the run loop holds a scheduled timer, yet it lives until it has
// fired for the last time.
TEST_F(RunLoopTest, TheRunLoopHoldsAScheduledTimerUntilItsLastFire) {
    int fired = 0;
    send<id>(lookUpClass("NSTimer"), "scheduledTimerWithTimeInterval:repeats:block:"_sel, 1.0, false,
             static_cast<BlockObject*>(makeBlock<void(id)>([&](id) { ++fired; })));
    pool.drain();
    EXPECT_EQ(liveInstances(lookUpClass("NSTimer")).size(), 1u);
    ns::advanceClock(1);
    pool.drain();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(liveInstances(lookUpClass("NSTimer")).empty());
}

TEST_F(RunLoopTest, InvalidatingStopsATimerAndReleasesItsTarget) {
    Counter* counter = makeCounter();
    id timer = scheduledTimer(1, counter, "tick:", true);
    Ref<> keep(timer);
    pool.drain();
    Counter::deallocs = 0;
    send(timer, "invalidate"_sel);
    EXPECT_EQ(Counter::deallocs, 1);
    ns::advanceClock(5);  // nothing left to fire at a target that is gone
    EXPECT_FALSE(send<bool>(timer, "isValid"_sel));
}

// A timer made but not scheduled waits for addTimer:forMode:, then fires at
// its fire date, or at once if that has passed.
TEST_F(RunLoopTest, UnscheduledTimerWaitsUntilAddedToTheRunLoop) {
    Ref<Counter> counter = makeCounter();
    id timer = send<id>(lookUpClass("NSTimer"), "timerWithTimeInterval:target:selector:userInfo:repeats:"_sel, 1.0,
                        static_cast<id>(counter), "tick:"_sel, ns::str("info"), false);
    EXPECT_EQ(ns::text(send<id>(timer, "userInfo"_sel)), "info");
    ns::advanceClock(5);
    EXPECT_TRUE(Counter::times.empty());

    id loop = send<id>(lookUpClass("NSRunLoop"), "mainRunLoop"_sel);
    EXPECT_EQ(loop, send<id>(lookUpClass("NSRunLoop"), "currentRunLoop"_sel));
    send(loop, "addTimer:forMode:"_sel, timer, ns::str("kCFRunLoopDefaultMode"));
    send(loop, "runUntilDate:"_sel, static_cast<id>(ns::makeDate(kStart + 7)));
    EXPECT_EQ(Counter::times, std::vector<double>{kStart + 5});
    EXPECT_EQ(device::now(), kStart + 7);
}

TEST_F(RunLoopTest, ZeroIntervalBecomesTheShortestTheDeviceAllows) {
    Ref<> timer = send<id>(lookUpClass("NSTimer"), "timerWithTimeInterval:repeats:block:"_sel, 0.0, true,
                           static_cast<BlockObject*>(makeBlock<void(id)>([](id) {})));
    EXPECT_EQ(send<double>(timer, "timeInterval"_sel), 0.0001);
}

// ---- delayed performs --------------------------------------------------------

TEST_F(RunLoopTest, DelayedPerformHoldsReceiverAndArgumentUntilSent) {
    send(makeCounter(), "performSelector:withObject:afterDelay:"_sel, "tick:"_sel, ns::str("payload"), 2.0);
    pool.drain();  // from here on only the pending perform holds them
    Counter::deallocs = 0;

    ns::advanceClock(1);
    EXPECT_TRUE(Counter::times.empty());
    ns::advanceClock(2);
    EXPECT_EQ(Counter::times, std::vector<double>{kStart + 2});
    EXPECT_EQ(Counter::arguments, std::vector<std::string>{"payload"});
    EXPECT_EQ(Counter::deallocs, 1);
}

}  // namespace

namespace {

// Work that reschedules itself for the same instant, as a view that lays
// itself out again in every pass, is a failure the loop reports, not a hang.
TEST(RunLoopGuard, WorkThatNeverLetsTheClockMoveIsReported) {
    std::function<void()> again = [&] { ns::scheduleAfter(0, again); };
    ns::scheduleAfter(0, again);
    EXPECT_THROW(ns::runLoopOnce(), rt::Exception);
}

}  // namespace
