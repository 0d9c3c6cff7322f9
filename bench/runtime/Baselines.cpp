/*
 * Adds to a running total, through a virtual method or directly into the caller's variable.
 */
#include "Baselines.h"

namespace {
struct CountingAdder : Adder {
    long total = 0;
    long add(long n) override { return total += n; }
};
}  // namespace

std::unique_ptr<Adder> makeAdder() { return std::make_unique<CountingAdder>(); }
long directAdd(long& total, long n) { return total += n; }
