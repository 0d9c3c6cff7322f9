// The class of blocks: made once under the root class, with a variable for
// the callable it owns and a dealloc that lets the callable go.
#include <bit>

#include "Block.h"
#include "Bridge.h"

namespace rt {

using namespace bridge;

namespace {

constexpr const char* kBodyIvar = "_body";

detail::BlockBody*& bodyOf(id block) {
    ::Ivar ivar = class_getInstanceVariable(to(classOf(block)), kBodyIvar);
    return *reinterpret_cast<detail::BlockBody**>(reinterpret_cast<char*>(block) + ivar_getOffset(ivar));
}

void deallocBlock(id self, SEL cmd) {
    delete bodyOf(self);
    sendSuper(lookUpClass("ARDBlock"), self, cmd);
}

Class blockClass() {
    static Class made = [] {
        Class root = lookUpClass("NSObject");
        if (!root) raise("NSInternalInconsistencyException", "blocks need the process's root class, NSObject");
        Class cls = allocateClassPair(root, "ARDBlock");
        class_addIvar(to(cls), kBodyIvar, sizeof(void*), uint8_t(std::countr_zero(alignof(void*))), "^v");
        addMethod(cls, "dealloc"_sel, deallocBlock, "v@:");
        registerClassPair(cls);
        return cls;
    }();
    return made;
}

}  // namespace

namespace detail {

BlockObject* wrapBlock(BlockBody* body) {
    id block = send<id>(blockClass(), "new"_sel);
    bodyOf(block) = body;
    return static_cast<BlockObject*>(autorelease(block));
}

BlockBody* blockBody(BlockObject* block) { return bodyOf(block); }

}  // namespace detail

void wrongBlockSignature(const std::type_info& made, const std::type_info& called) {
    raise("NSInvalidArgumentException",
          std::string("a block made as ") + made.name() + " was called as " + called.name());
}

}  // namespace rt
