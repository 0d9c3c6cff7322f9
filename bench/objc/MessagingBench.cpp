// What a message costs on the GNU Objective-C runtime through the products'
// interface: a send to an unhooked method and through one hook, beside a
// virtual call doing the same work.
#include <benchmark/benchmark.h>

#include "Baselines.h"
#include "Ratios.h"
#include "Runtime.h"

using namespace rt;

namespace {

long counterAdd(id, SEL, long n) {
    static long total = 0;
    return total += n;
}

Orig<long(long)> addOrig;
long hookedAdd(id self, SEL cmd, long n) { return addOrig(self, cmd, n); }

// Two counter classes made at run time under the fixture's root class, one of them hooked.
id counter(const char* name) {
    Class cls = lookUpClass(name);
    if (!cls) {
        cls = allocateClassPair(lookUpClass("NSObject"), name);
        addMethod(cls, "add:"_sel, counterAdd, "q@:q");
        registerClassPair(cls);
    }
    return autorelease(send<id>(cls, "new"_sel));
}

void sendTo(benchmark::State& state, id receiver) {
    SEL add = "add:"_sel;
    send<long>(receiver, add, 1L);
    for (auto _ : state) benchmark::DoNotOptimize(send<long>(receiver, add, 1L));
    release(receiver);
}

void BM_VirtualCall(benchmark::State& state) {
    std::unique_ptr<Adder> adder = makeAdder();
    for (auto _ : state) benchmark::DoNotOptimize(adder->add(1));
}

void BM_ObjcSendUnhooked(benchmark::State& state) { sendTo(state, counter("PlainCounter")); }

void BM_ObjcSendOneHook(benchmark::State& state) {
    id hooked = counter("HookedCounter");
    if (!addOrig.installed()) hook("HookedCounter", "add:", hookedAdd, addOrig);
    sendTo(state, hooked);
}

BENCHMARK(BM_VirtualCall);
BENCHMARK(BM_ObjcSendUnhooked);
BENCHMARK(BM_ObjcSendOneHook);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv,
                        {{"BM_ObjcSendUnhooked", "BM_VirtualCall", 4.0, "unhooked send on the Objective-C runtime / virtual call"},
                         {"BM_ObjcSendOneHook", "BM_VirtualCall", 4.5, "send through one hook on the Objective-C runtime / virtual call"}});
}
