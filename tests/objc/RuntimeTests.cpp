// The rest of the products' runtime interface on the GNU Objective-C
// runtime: sends, classes made at run time, instance variables by name,
// associated storage, autorelease pools and blocks.
#include <gtest/gtest.h>

#include <memory>

#include "Block.h"
#include "Runtime.h"

using namespace rt;

extern "C" {
// Objective-C callers of blocks (fixture/Callers.m).
int callKeptIntBlock(id block, int argument);
const char* signatureOfBlock(id block);
id copyFromTheStack(id block);
}

namespace {

id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }
int deallocs() { return send<int>(lookUpClass("Shape"), "deallocs"_sel); }

class ObjcRuntime : public ::testing::Test {
protected:
    AutoreleasePool pool;
};

TEST_F(ObjcRuntime, MessagesToNothingAnswerZeroAndUnansweredOnesRaiseNamingClassAndSelector) {
    EXPECT_EQ(send<double>(nullptr, "width"_sel), 0.0);
    EXPECT_EQ(send<id>(nullptr, "tag"_sel), nullptr);
    EXPECT_EQ(lookUpClass("SBNoSuchView"), nullptr);
    try {
        send(make("Square"), "noSuchMessage:"_sel, 1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSInvalidArgumentException");
        EXPECT_NE(e.reason().find("-[Square noSuchMessage:]"), std::string::npos) << e.reason();
    }
    EXPECT_THROW(send(lookUpClass("Square"), "noSuchClassMessage"_sel), Exception);
}

TEST_F(ObjcRuntime, ClassFactsComeFromTheRuntime) {
    Class square = lookUpClass("Square");
    id shape = make("Square");
    EXPECT_STREQ(className(classOf(shape)), "Square");
    EXPECT_EQ(superclassOf(square), lookUpClass("Shape"));
    EXPECT_TRUE(isMetaclass(classOf(square)));
    EXPECT_TRUE(isKindOf(shape, lookUpClass("Shape")));
    EXPECT_FALSE(isKindOf(shape, lookUpClass("Triangle")));
    EXPECT_TRUE(isMemberOf(shape, square));
    EXPECT_FALSE(isMemberOf(shape, lookUpClass("Shape")));
    EXPECT_TRUE(respondsTo(shape, "setSides:"_sel));
    EXPECT_FALSE(respondsTo(shape, "layoutSubviews"_sel));
    EXPECT_EQ(std::string(selectorName("combine:twice:plus:"_sel)), "combine:twice:plus:");
}

long hexagonSides(id self, SEL cmd) { return sendSuper<int>(lookUpClass("Hexagon"), self, cmd) + 6; }
id hexagonName(id self, SEL) { return ivarObject(self, "_name"); }

// A subclass made at run time, with an object variable, an override that
// reaches its superclass, a property and a refused method.
TEST_F(ObjcRuntime, ClassMadeAtRunTimeTakesVariablesMethodsAndProperties) {
    Class hexagon = allocateClassPair(lookUpClass("Shape"), "Hexagon");
    ASSERT_NE(hexagon, nullptr);
    EXPECT_TRUE(addIvar(hexagon, "_name", "@"));
    EXPECT_FALSE(addIvar(hexagon, "_count", "i"));  // object variables only
    testing::internal::CaptureStderr();
    EXPECT_FALSE(addMethod(hexagon, "sides"_sel, hexagonSides, "i@:"));  // the function answers a long
    EXPECT_NE(testing::internal::GetCapturedStderr().find("declared i@: but the function is q@:"), std::string::npos);
    EXPECT_TRUE(addMethod(hexagon, "name"_sel, hexagonName, "@@:"));
    EXPECT_FALSE(addMethod(hexagon, "name"_sel, hexagonName, "@@:"));  // the class has one already
    registerClassPair(hexagon);
    EXPECT_EQ(lookUpClass("Hexagon"), hexagon);
    EXPECT_TRUE(addProperty("Hexagon", "name", {{"T", "@\"NSString\""}, {"&", ""}, {"N", ""}}));
    EXPECT_FALSE(addProperty(hexagon, "name", {{"T", "@"}}));
    EXPECT_FALSE(addProperty("SBNoSuchView", "name", {{"T", "@"}}));
    EXPECT_STREQ(propertyAttributes(hexagon, "name"), "T@\"NSString\",&,N");
    EXPECT_EQ(propertyAttributes(lookUpClass("Shape"), "name"), nullptr);

    id shape = make("Hexagon");
    Ref<> name = send<id>(lookUpClass("NSString"), "stringWithUTF8String:"_sel, "six");
    EXPECT_TRUE(setIvarObject(shape, "_name", name));
    EXPECT_EQ(send<id>(shape, "name"_sel), name.get());
    EXPECT_EQ(ivarObject(shape, "_sides"), nullptr);  // not an object variable
    EXPECT_FALSE(setIvarObject(shape, "_missing", name));
    EXPECT_NE(ivarNamed(lookUpClass("Hexagon"), "_sides"), nullptr);  // found on the superclass
}

// Associated values are retained on set and released on replace, on nil and
// when the holder deallocates; an assigned one is never released.
TEST_F(ObjcRuntime, AssociatedValuesAreOwnedUntilReplacedClearedOrTheirHolderGoes) {
    static const char key = 0, other = 0;
    int before = deallocs();
    id holder = send<id>(lookUpClass("Triangle"), "new"_sel);
    {
        AutoreleasePool inner;
        setAssociatedObject(holder, &key, make("Square"), Association::retainNonatomic);
    }
    EXPECT_EQ(deallocs(), before);
    ASSERT_NE(associatedObject(holder, &key), nullptr);
    {
        AutoreleasePool inner;
        setAssociatedObject(holder, &key, make("Square"), Association::retainNonatomic);
    }
    EXPECT_EQ(deallocs(), before + 1);  // the replaced value
    setAssociatedObject(holder, &key, nullptr, Association::retainNonatomic);
    EXPECT_EQ(deallocs(), before + 2);
    EXPECT_EQ(associatedObject(holder, &key), nullptr);

    id assigned = send<id>(lookUpClass("Square"), "new"_sel);
    setAssociatedObject(holder, &other, assigned, Association::assign);
    {
        AutoreleasePool inner;
        setAssociatedObject(holder, &key, make("Square"), Association::retainNonatomic);
    }
    release(holder);
    EXPECT_EQ(deallocs(), before + 4);  // the holder and its retained value, not the assigned one
    EXPECT_EQ(associatedObject(holder, &key), nullptr);
    release(assigned);
    EXPECT_EQ(deallocs(), before + 5);
}

TEST_F(ObjcRuntime, AnAutoreleasedObjectLivesUntilItsPoolEnds) {
    int before = deallocs();
    {
        AutoreleasePool inner;
        Ref<> kept = make("Square");
        make("Square");
        inner.drain();
        EXPECT_EQ(deallocs(), before + 1);
        EXPECT_EQ(send<int>(kept, "sides"_sel), 0);
    }
    EXPECT_EQ(deallocs(), before + 2);
}

TEST_F(ObjcRuntime, BlocksAreObjectsCalledWithTheirOwnSignature) {
    auto captured = std::make_shared<int>(0);
    {
        AutoreleasePool inner;
        Ref<BlockObject> add = makeBlock<int(int)>([captured](int n) { return *captured += n; });
        EXPECT_TRUE(respondsTo(add, "retain"_sel));
        EXPECT_EQ(callBlock<int>(add, 2), 2);
        EXPECT_EQ(callBlock<int>(add, 3), 5);
        EXPECT_THROW(callBlock<void>(add, 1.0), Exception);
        EXPECT_EQ(callBlock<int>(static_cast<BlockObject*>(nullptr), 1), 0);
        EXPECT_EQ(captured.use_count(), 2);
    }
    EXPECT_EQ(captured.use_count(), 1);  // the last release let the callable go
}

// A block made here is one Objective-C code can keep, call and copy: it has
// the compiler's layout, its signature in its descriptor, and a callable
// shared by its copies and let go with the last of them.
TEST_F(ObjcRuntime, ObjectiveCCodeCallsKeepsAndCopiesABlockMadeHere) {
    auto captured = std::make_shared<int>(0);
    id copied;
    {
        AutoreleasePool inner;
        BlockObject* add = makeBlock<int(int)>([captured](int n) { return *captured += n; });
        EXPECT_EQ(callKeptIntBlock(add, 4), 8);
        EXPECT_STREQ(signatureOfBlock(add), "i@?i");
        copied = copyFromTheStack(add);
        ASSERT_NE(copied, nullptr);
        EXPECT_NE(copied, static_cast<id>(add));
    }
    EXPECT_EQ(captured.use_count(), 2);  // the heap copy holds the callable still
    EXPECT_EQ(callKeptIntBlock(copied, 1), 10);
    release(copied);
    EXPECT_EQ(captured.use_count(), 1);
}

}  // namespace
