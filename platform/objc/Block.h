// Blocks on the Objective-C runtime: each is an instance of a class made at
// first use under the process's root class, owning the callable and the
// signature it was made with, so it is retained, released and passed like
// any object and called only with that signature.
//
//   id done = makeBlock<void(bool)>([](bool finished) { ... });
//   callBlock<void>(done, true);
#pragma once

#include <functional>
#include <typeinfo>

#include "Runtime.h"

namespace rt {

struct BlockObject : Object {};

namespace detail {

struct BlockBody {
    virtual ~BlockBody() = default;
    virtual const std::type_info& signature() const = 0;
};

template <class Sig>
struct TypedBlockBody : BlockBody {
    std::function<Sig> call;
    const std::type_info& signature() const override { return typeid(Sig); }
};

BlockObject* wrapBlock(BlockBody* body);  // the block owns body; borrowed, like every made object
BlockBody* blockBody(BlockObject* block);

}  // namespace detail

template <class Sig, class F>
BlockObject* makeBlock(F&& body) {
    auto* typed = new detail::TypedBlockBody<Sig>;
    typed->call = std::forward<F>(body);
    return detail::wrapBlock(typed);
}

[[noreturn]] void wrongBlockSignature(const std::type_info& made, const std::type_info& called);

// Calling nothing does nothing and answers zero, like a message to nothing.
template <class R, class... A>
R callBlock(BlockObject* block, A... args) {
    if (!block) return nothing<R>();
    detail::BlockBody* body = detail::blockBody(block);
    if (body->signature() != typeid(R(A...))) wrongBlockSignature(body->signature(), typeid(R(A...)));
    auto& call = static_cast<detail::TypedBlockBody<R(A...)>*>(body)->call;
    if (!call) return nothing<R>();
    Ref<> keep(block);  // the body may release the last other reference
    return call(args...);
}

}  // namespace rt
