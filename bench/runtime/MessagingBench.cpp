// What a message costs: a send to an unhooked method, through one hook, two
// nested hooks and to nothing, beside a direct C++ call and a virtual call
// doing the same work, each the median of five repetitions. A send path that
// allocates stops its benchmark with an error.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "Baselines.h"
#include "ClassDef.h"
#include "Ratios.h"

using namespace rt;

namespace {

// The same addition as the baselines do, so a difference in time comes from how the call is made.
struct Counter : Object {
    long total = 0;
    long add(long n) { return total += n; }
};


// Each hook forwards through an Orig of its own, since each must reach the implementation it
// replaced.
Orig<long(long)> firstOrig, secondOrig;
long firstHook(id self, SEL cmd, long n) { return firstOrig(self, cmd, n); }
long secondHook(id self, SEL cmd, long n) { return secondOrig(self, cmd, n); }

// Runs its setup once, however many benchmarks call it; installing the hooks again would nest them
// deeper. Three separate classes keep the hooks of one out of the sends to another.
Class counterClasses() {
    static Class plain = [] {
        ClassDef<Counter>("PlainCounter", "NSObject").method<&Counter::add>("add:");
        ClassDef<Counter>("HookedCounter", "NSObject").method<&Counter::add>("add:");
        ClassDef<Counter>("TwiceHookedCounter", "NSObject").method<&Counter::add>("add:");
        hook("HookedCounter", "add:", firstHook, firstOrig);
        static Orig<long(long)> innerOrig;
        // Installed first, so it ends up innermost: a send reaches secondHook, then this function,
        // then Counter::add. The static innerOrig needs no capture, which lets the lambda become a
        // plain function pointer.
        hook("TwiceHookedCounter", "add:", +[](id self, SEL cmd, long n) { return innerOrig(self, cmd, n); }, innerOrig);
        hook("TwiceHookedCounter", "add:", secondHook, secondOrig);
        return lookUpClass("PlainCounter");
    }();
    return plain;
}

// Takes the count read just before the timed loop. The difference covers the whole loop, so one
// allocation in a million sends is enough to fail the benchmark.
void reportAllocations(benchmark::State& state, long before) {
    long made = g_allocations - before;  // before the counter's own entry is made
    state.counters["allocations"] = double(made);
    if (made) state.SkipWithError("a send allocated");
}

void sendTo(benchmark::State& state, const char* className) {
    counterClasses();
    Ref<> counter = Ref<>::adopt(allocInstance(lookUpClass(className)));
    SEL add = "add:"_sel;
    send<long>(counter, add, 1L);  // warm the cache
    // Read after the instance is made and the first send is done, so their allocations are not
    // charged to the loop.
    long before = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(send<long>(counter, add, 1L));
    reportAllocations(state, before);
}

void BM_DirectCall(benchmark::State& state) {
    long total = 0;
    for (auto _ : state) benchmark::DoNotOptimize(directAdd(total, 1));
}

void BM_VirtualCall(benchmark::State& state) {
    std::unique_ptr<Adder> adder = makeAdder();
    for (auto _ : state) benchmark::DoNotOptimize(adder->add(1));
}

void BM_SendUnhooked(benchmark::State& state) { sendTo(state, "PlainCounter"); }
void BM_SendOneHook(benchmark::State& state) { sendTo(state, "HookedCounter"); }
void BM_SendTwoHooks(benchmark::State& state) { sendTo(state, "TwiceHookedCounter"); }

void BM_SendToNothing(benchmark::State& state) {
    id nothing = nullptr;
    // Hides the null from the compiler, which could otherwise drop the send as having a known
    // result.
    benchmark::DoNotOptimize(nothing);
    long before = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(send<long>(nothing, "add:"_sel, 1L));
    reportAllocations(state, before);
}

BENCHMARK(BM_DirectCall)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VirtualCall)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SendUnhooked)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SendOneHook)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SendTwoHooks)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SendToNothing)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Each limit is a multiple of the virtual call in the same run: if that takes 2 ns, an
    // unhooked send may take 4 ns and a hooked one 5 ns. The last goal judges only the added hook,
    // taking the one-hook time off first: with 5 ns for one hook and 6 ns for two, (6 - 5) / 2 is
    // 0.5, just within the limit.
    return runWithGoals(argc, argv,
                        {{"BM_SendUnhooked", "BM_VirtualCall", 2.0, "unhooked send / virtual call"},
                         {"BM_SendOneHook", "BM_VirtualCall", 2.5, "send through one hook / virtual call"},
                         {"BM_SendTwoHooks", "BM_VirtualCall", 0.5, "cost of a further nested hook / virtual call",
                          "BM_SendOneHook"}});
}
