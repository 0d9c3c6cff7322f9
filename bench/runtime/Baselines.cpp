/*
 * Supplies the callees that message sends are timed against: a direct add, one virtual adder, and
 * a set of adders for C++ and another for the GNU runtime. Both sets expand a template over 0 to
 * kReceiverKinds - 1, giving each receiver its own add body.
 */
#include "Baselines.h"

#include <string>
#include <utility>

namespace {
struct CountingAdder : Adder {
    long total = 0;
    long add(long n) override { return total += n; }
};

template <int kind>
struct KindAdder : Adder {
    long total = 0;
    // Adding kind keeps the bodies different, so identical functions cannot be folded into one
    // call target: from zero, add(1) returns 1 for kind 0 and 8 for kind 7.
    long add(long n) override { return total += n + kind; }
};

template <int... kinds>
std::vector<std::unique_ptr<Adder>> adders(std::integer_sequence<int, kinds...>) {
    // The comma fold runs left to right, so index k holds kind k.
    std::vector<std::unique_ptr<Adder>> all;
    (all.push_back(std::make_unique<KindAdder<kinds>>()), ...);
    return all;
}
}  // namespace

std::unique_ptr<Adder> makeAdder() { return std::make_unique<CountingAdder>(); }
long directAdd(long& total, long n) { return total += n; }
std::vector<std::unique_ptr<Adder>> makeAdderKinds() { return adders(std::make_integer_sequence<int, kReceiverKinds>()); }

// The GNU runtime's class-building calls, declared as its C interface has them.
extern "C" {
void* objc_getClass(const char* name);
void* objc_allocateClassPair(void* superclass, const char* name, unsigned long extraBytes);
void objc_registerClassPair(void* cls);
bool class_addMethod(void* cls, void* sel, void* imp, const char* types);
void* sel_registerName(const char* name);
void* class_createInstance(void* cls, unsigned long extraBytes);
}

namespace {
// Shared by every GnuCounter class, so the instances need no storage of their own.
long gnuTotal = 0;

template <int kind>
long gnuAdd(void*, void*, long n) {
    return gnuTotal += n + kind;
}

template <int... kinds>
std::vector<void*> gnuCounters(std::integer_sequence<int, kinds...>) {
    std::vector<void*> all;
    auto make = [&](int kind, GnuAdd add) {
        // Under the runtime's own root class.
        void* cls = objc_allocateClassPair(objc_getClass("Object"), ("GnuCounter" + std::to_string(kind)).c_str(), 0);
        // The types string declares a 64-bit integer result, then receiver, selector and a 64-bit
        // integer argument, matching gnuAdd where long is 64 bits.
        class_addMethod(cls, gnuAddSelector(), reinterpret_cast<void*>(add), "q@:q");
        objc_registerClassPair(cls);
        all.push_back(class_createInstance(cls, 0));
    };
    (make(kinds, gnuAdd<kinds>), ...);
    return all;
}
}  // namespace

void* gnuAddSelector() { return sel_registerName("add:"); }
std::vector<void*> makeGnuCounterKinds() { return gnuCounters(std::make_integer_sequence<int, kReceiverKinds>()); }
