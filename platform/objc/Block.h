// Blocks on the Objective-C runtime, in the layout the compiler gives a
// block: the class pointer, flags holding a reference count, the function
// an Objective-C caller invokes with the block and the arguments, and a
// descriptor with the copy and dispose helpers and the signature. A block
// made here holds its C++ callable; the copy helper shares it with the copy
// and the dispose helper lets it go with the last block that holds it. It
// lives on the heap from the start, so copying it only counts a reference,
// and it takes retain, release and copy as messages like any heap block.
//
//   id done = makeBlock<void(bool)>([](bool finished) { ... });
//   callBlock<void>(done, true);
#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "Runtime.h"

namespace rt {

struct BlockObject : Object {};

namespace detail {

struct BlockDescriptor {
    unsigned long reserved;
    unsigned long size;
    void (*copy)(void* destination, const void* source);
    void (*dispose)(const void* block);
    const char* signature;
};

struct BlockBody {
    virtual ~BlockBody() = default;
    unsigned long holders = 1;  // the blocks that share this callable
};

template <class Sig>
struct TypedBlockBody : BlockBody {
    std::function<Sig> call;
};

struct BlockLayout {
    void* isa;
    int flags;
    int reserved;
    void* invoke;
    const BlockDescriptor* descriptor;
    BlockBody* body;  // what the block captures: its callable
};

void copyBody(void* destination, const void* source);
void disposeBody(const void* block);

BlockObject* wrapBlock(BlockBody* body, void* invoke, const BlockDescriptor* descriptor);  // borrowed
const char* blockSignature(BlockObject* block);  // nothing when the block carries none

template <class Sig>
struct BlockInvoke;

template <class R, class... A>
struct BlockInvoke<R(A...)> {
    static Erase<R> call(BlockLayout* self, Erase<A>... args) {
        auto& body = static_cast<TypedBlockBody<R(A...)>*>(self->body)->call;
        if constexpr (std::is_void_v<R>) {
            if (body) body(unerase<A>(args)...);
        } else {
            return body ? erase<R>(body(unerase<A>(args)...)) : Erase<R>{};
        }
    }
    static std::string signature() { return Encode<R>::get() + "@?" + (std::string() + ... + Encode<A>::get()); }
    static inline const std::string types = signature();
    static inline const BlockDescriptor descriptor{0, sizeof(BlockLayout), copyBody, disposeBody, types.c_str()};
};

}  // namespace detail

template <class Sig, class F>
BlockObject* makeBlock(F&& body) {
    auto* typed = new detail::TypedBlockBody<Sig>;
    typed->call = std::forward<F>(body);
    using Invoke = detail::BlockInvoke<Sig>;
    return detail::wrapBlock(typed, reinterpret_cast<void*>(&Invoke::call), &Invoke::descriptor);
}

[[noreturn]] void wrongBlockSignature(const char* made, const std::string& called);

// Calls any block through its own function, after checking its signature
// where it carries one. Calling nothing does nothing and answers zero, like
// a message to nothing.
template <class R, class... A>
R callBlock(BlockObject* block, A... args) {
    if (!block) return nothing<R>();
    using Invoke = detail::BlockInvoke<R(A...)>;
    const char* made = detail::blockSignature(block);
    if (made && Invoke::types != made) wrongBlockSignature(made, Invoke::types);
    Ref<> keep(block);  // the body may release the last other reference
    using Call = Erase<R> (*)(BlockObject*, Erase<A>...);
    auto invoke = reinterpret_cast<Call>(reinterpret_cast<detail::BlockLayout*>(block)->invoke);
    if constexpr (std::is_void_v<R>)
        invoke(block, erase<A>(args)...);
    else
        return unerase<R>(invoke(block, erase<A>(args)...));
}

}  // namespace rt
