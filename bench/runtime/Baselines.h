// The plain C++ calls a message send is measured against, and the GNU
// Objective-C runtime's own send. They live in source files of their own so
// the compiler cannot see through them.
#pragma once

#include <memory>
#include <vector>

struct Adder {
    virtual ~Adder() = default;
    virtual long add(long n) = 0;
};

std::unique_ptr<Adder> makeAdder();
long directAdd(long& total, long n);

// The kinds of receiver a call site that sees many classes meets.
constexpr int kReceiverKinds = 8;

// One adder of each kind, each with an implementation of its own.
std::vector<std::unique_ptr<Adder>> makeAdderKinds();

// The GNU runtime's send, as its compiler emits one: the implementation
// looked up for receiver and selector, then called.
using GnuAdd = long (*)(void* receiver, void* sel, long n);
extern "C" GnuAdd objc_msg_lookup(void* receiver, void* sel);

// One instance of each of kReceiverKinds classes made on the GNU runtime,
// each with an add: of its own, and that selector.
std::vector<void*> makeGnuCounterKinds();
void* gnuAddSelector();
