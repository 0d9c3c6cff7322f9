// NSObject, the root class, as the runtime itself provides it: creation,
// reference counting, identity, and the introspection every object answers.
// Foundation adds description, copying and key-value access on top.
#include "ClassDef.h"

namespace rt {

// Gives the root class its methods: small C++ functions, many of them handing straight on to the
// runtime's own helpers, are entered into a class and its metaclass under their selectors. The
// first call of rootClass builds both through makeRoot, and later calls answer the same class.
void destroyInstance(id object);

namespace {

// alloc and new hand their caller the fresh instance it owns (+1).
id alloc(id self, SEL) { return allocInstance(static_cast<Class>(self)); }
// Sends alloc and init as messages, so a subclass's own version of either is used. What init
// answers is returned, and the reference alloc gave passes on to the caller.
id make(id self, SEL) { return send<id>(send<id>(self, "alloc"_sel), "init"_sel); }
id init(id self, SEL) { return self; }
id self(id self, SEL) { return self; }
id retainMethod(id self, SEL) { return retain(self); }
void releaseMethod(id self, SEL) { release(self); }
id autoreleaseMethod(id self, SEL) { return autorelease(self); }
void dealloc(id self, SEL) { destroyInstance(self); }
Class classMethod(id self, SEL) { return self->isa; }
Class classOfClass(id self, SEL) { return static_cast<Class>(self); }
Class superclass(id self, SEL) { return self->isa->superclass; }
Class superclassOfClass(id self, SEL) { return static_cast<Class>(self)->superclass; }
bool isKindOfClass(id self, SEL, Class cls) { return isKindOf(self, cls); }
bool isMemberOfClass(id self, SEL, Class cls) { return isMemberOf(self, cls); }
bool respondsToSelector(id self, SEL, SEL sel) { return respondsTo(self, sel); }
// Here self is the class, so the search covers what its instances answer. The test of sel comes
// first because lookUpMethod reads its hash.
bool instancesRespondToSelector(id self, SEL, SEL sel) {
    return sel && lookUpMethod(static_cast<Class>(self), sel) != nullptr;
}
bool isEqual(id self, SEL, id other) { return self == other; }
unsigned long hash(id self, SEL) { return reinterpret_cast<uintptr_t>(self) >> 4; }
unsigned long retainCount(id self, SEL) { return self->refCount; }

// Takes the recorded types from the function's own signature, which callMethod compares with those
// of each send.
template <class R, class... A>
void define(Class cls, const char* sel, R (*imp)(id, SEL, A...)) {
    defineMethod(cls, selector(sel), reinterpret_cast<IMP>(imp), methodTypes<R(A...)>());
}

Class makeRoot() {
    Class root = defineClass("NSObject", "", [] { return new Object; });
    // A message to a class is looked up through its isa, so class methods go on the metaclass.
    Class meta = metaclassOf(root);
    define(meta, "alloc", alloc);
    define(meta, "new", make);
    define(meta, "class", classOfClass);
    define(meta, "superclass", superclassOfClass);
    define(meta, "instancesRespondToSelector:", instancesRespondToSelector);
    define(root, "init", init);
    define(root, "self", self);
    define(root, "retain", retainMethod);
    define(root, "release", releaseMethod);
    define(root, "autorelease", autoreleaseMethod);
    define(root, "retainCount", retainCount);
    define(root, "dealloc", dealloc);
    define(root, "class", classMethod);
    define(root, "superclass", superclass);
    define(root, "isKindOfClass:", isKindOfClass);
    define(root, "isMemberOfClass:", isMemberOfClass);
    define(root, "respondsToSelector:", respondsToSelector);
    define(root, "isEqual:", isEqual);
    define(root, "hash", hash);
    return root;
}

}  // namespace

Class rootClass() {
    // A nested call finds making set and gets null instead of starting a second root.
    static Class root = nullptr;
    static bool making = false;
    if (!root && !making) {
        making = true;  // defineClass looks classes up, which lands here again
        root = makeRoot();
    }
    return root;
}

}  // namespace rt
