// Blocks: callable objects passed to methods such as
// animateWithDuration:animations:completion: or an alert action's handler.
// A block is an object of its own (encoded "@?"), retained by whoever keeps
// it, and called with exactly the signature it was made with.
//
//   id done = makeBlock<void(bool)>([](bool finished) { ... });
//   callBlock<void>(done, true);
#pragma once

#include <functional>
#include <typeinfo>

#include "Runtime.h"

namespace rt {

struct BlockObject : Object {
    virtual const std::type_info& signature() const = 0;
};

template <class Sig>
struct Block : BlockObject {
    std::function<Sig> body;
    const std::type_info& signature() const override { return typeid(Sig); }
};

Class blockClass();  // registers the block class on first use

template <class Sig, class F>
BlockObject* makeBlock(F&& body) {
    auto* block = new Block<Sig>;
    block->body = std::forward<F>(body);
    block->isa = blockClass();
    return static_cast<BlockObject*>(autorelease(adoptInstance(block)));
}

[[noreturn]] void wrongBlockSignature(const std::type_info& made, const std::type_info& called);

// Calling nothing does nothing and answers zero, like a message to nothing.
template <class R, class... A>
R callBlock(BlockObject* block, A... args) {
    if (!block) return nothing<R>();
    // Compared by signature, which holds across the libraries of a process.
    if (block->signature() != typeid(R(A...))) wrongBlockSignature(block->signature(), typeid(R(A...)));
    auto* typed = static_cast<Block<R(A...)>*>(block);
    if (!typed->body) return nothing<R>();
    Ref<> keep(block);  // the body may release the last other reference
    return typed->body(args...);
}

}  // namespace rt
