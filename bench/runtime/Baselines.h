// The plain C++ calls a message send is measured against. They live in a
// source file of their own so the compiler cannot see through them.
#pragma once

#include <memory>

struct Adder {
    virtual ~Adder() = default;
    virtual long add(long n) = 0;
};

std::unique_ptr<Adder> makeAdder();
long directAdd(long& total, long n);
