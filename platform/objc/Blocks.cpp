// Blocks in the compiler's layout (see Block.h): the helpers that own the
// C++ callable, the class of heap blocks, and stand-ins for the device's
// _Block_copy and _Block_release, which the GNU runtime lacks.
#include <cstdlib>

#include "Block.h"

extern "C" void* _Block_copy(const void* block);
extern "C" void _Block_release(const void* block);

namespace rt {

using detail::BlockLayout;

namespace {

// The flags the compiler and the device's block runtime agree on.
constexpr int kRefCountMask = 0xfffe;  // the reference count, in steps of two
constexpr int kRefCountOne = 2;
constexpr int kNeedsFree = 1 << 24;  // on the heap: a copy only counts a reference
constexpr int kHasCopyDispose = 1 << 25;
constexpr int kIsGlobal = 1 << 28;
constexpr int kHasSignature = 1 << 30;

BlockLayout* layout(const void* block) { return static_cast<BlockLayout*>(const_cast<void*>(block)); }

id copyMessage(id self, SEL) { return static_cast<id>(_Block_copy(self)); }
void releaseMessage(id self, SEL) { _Block_release(self); }
id autoreleaseMessage(id self, SEL) { return autorelease(self); }

// The class of every heap block, made once under the process's root class;
// retain and copy count a reference, release lets one go.
Class heapBlockClass() {
    static Class made = [] {
        Class root = lookUpClass("NSObject");
        if (!root) raise("NSInternalInconsistencyException", "blocks need the process's root class, NSObject");
        Class cls = allocateClassPair(root, "__NSMallocBlock__");
        addMethod(cls, "retain"_sel, copyMessage, "@@:");
        addMethod(cls, "copy"_sel, copyMessage, "@@:");
        addMethod(cls, "release"_sel, releaseMessage, "v@:");
        addMethod(cls, "autorelease"_sel, autoreleaseMessage, "@@:");
        registerClassPair(cls);
        return cls;
    }();
    return made;
}

}  // namespace

namespace detail {

void copyBody(void* destination, const void* source) {
    BlockBody* body = layout(source)->body;
    ++body->holders;
    layout(destination)->body = body;
}

void disposeBody(const void* block) {
    BlockBody* body = layout(block)->body;
    if (--body->holders == 0) delete body;
}

BlockObject* wrapBlock(BlockBody* body, void* invoke, const BlockDescriptor* descriptor) {
    auto* block = static_cast<BlockLayout*>(std::malloc(sizeof(BlockLayout)));
    *block = {heapBlockClass(), kNeedsFree | kHasCopyDispose | kHasSignature | kRefCountOne, 0, invoke, descriptor, body};
    return static_cast<BlockObject*>(autorelease(reinterpret_cast<id>(block)));
}

const char* blockSignature(BlockObject* block) {
    BlockLayout* b = layout(block);
    return b->flags & kHasSignature ? b->descriptor->signature : nullptr;
}

}  // namespace detail

void wrongBlockSignature(const char* made, const std::string& called) {
    raise("NSInvalidArgumentException", std::string("a block made as ") + made + " was called as " + called);
}

namespace {

// A heap block counts a reference, a global one is left as it is, and one on
// the stack is copied to the heap with its copy helper.
void* copyBlock(const void* block) {
    BlockLayout* b = layout(block);
    if (!b) return nullptr;
    if (b->flags & kNeedsFree) {
        b->flags += kRefCountOne;
        return b;
    }
    if (b->flags & kIsGlobal) return b;
    auto* copy = static_cast<BlockLayout*>(std::malloc(b->descriptor->size));
    std::memcpy(copy, b, b->descriptor->size);
    copy->isa = heapBlockClass();
    copy->flags = (b->flags & ~kRefCountMask) | kNeedsFree | kRefCountOne;
    if (b->flags & kHasCopyDispose) b->descriptor->copy(copy, b);
    return copy;
}

void releaseBlock(const void* block) {
    BlockLayout* b = layout(block);
    if (!b || !(b->flags & kNeedsFree)) return;
    b->flags -= kRefCountOne;
    if (b->flags & kRefCountMask) return;
    if (b->flags & kHasCopyDispose) b->descriptor->dispose(b);
    std::free(b);
}

}  // namespace

}  // namespace rt

extern "C" void* _Block_copy(const void* block) { return rt::copyBlock(block); }
extern "C" void _Block_release(const void* block) { rt::releaseBlock(block); }
