// The hooking contract on the GNU Objective-C runtime, on classes compiled
// from Objective-C (fixture/Shapes.m: Shape with the subclasses Square and
// Triangle). Each case names the rule it checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime.h"
#include "UIKit.h"

using namespace rt;

namespace {

std::vector<std::string> calls;

id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }

class HookingContract : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    AutoreleasePool pool;
};

Orig<long(long, bool, double)> combineOrig;
id seenReceiver;
SEL seenSelector;
long combine(id self, SEL cmd, long a, bool twice, double b) {
    seenReceiver = self;
    seenSelector = cmd;
    return combineOrig(self, cmd, a + 1, twice, b) * 10;
}

// An own method: the replacement gets receiver, selector and arguments, and
// the slot runs the replaced implementation with changed arguments.
TEST_F(HookingContract, OwnMethodIsReplacedAndItsSlotRunsTheOldOne) {
    ASSERT_TRUE(hook("Shape", "combine:twice:plus:", combine, combineOrig));
    id shape = make("Shape");
    EXPECT_EQ(send<long>(shape, "combine:twice:plus:"_sel, 1L, false, 2.0), (2 + 2) * 10);
    EXPECT_EQ(send<long>(shape, "combine:twice:plus:"_sel, 1L, true, 2.0), 2 * (2 + 2) * 10);
    EXPECT_EQ(seenReceiver, shape);
    EXPECT_EQ(seenSelector, "combine:twice:plus:"_sel);
}

Orig<int()> squareSidesOrig;
int squareSides(id self, SEL cmd) {
    calls.push_back("square");
    return squareSidesOrig(self, cmd) + 100;
}

Orig<int()> shapeSidesOrig;
int shapeSides(id self, SEL cmd) {
    calls.push_back("shape");
    return shapeSidesOrig(self, cmd) + 1000;
}

// An inherited method gets an entry of the hooked class's own; the
// superclass and the sibling keep theirs.
TEST_F(HookingContract, InheritedMethodIsOverriddenOnTheHookedClassOnly) {
    IMP shapeBefore = methodImplementation(lookUpClass("Shape"), "sides"_sel);
    ASSERT_TRUE(hook("Square", "sides", squareSides, squareSidesOrig));
    id square = make("Square");
    id triangle = make("Triangle");
    send(square, "setSides:"_sel, 4);
    send(triangle, "setSides:"_sel, 3);
    EXPECT_EQ(send<int>(square, "sides"_sel), 104);
    EXPECT_EQ(send<int>(triangle, "sides"_sel), 3);
    EXPECT_EQ(send<int>(make("Shape"), "sides"_sel), 0);
    EXPECT_EQ(methodImplementation(lookUpClass("Shape"), "sides"_sel), shapeBefore);
    EXPECT_EQ(methodImplementation(lookUpClass("Triangle"), "sides"_sel), shapeBefore);
    EXPECT_EQ(calls, (std::vector<std::string>{"square"}));
}

// The superclass hooked after its subclass: the subclass's slot looks the
// superclass's implementation up when called, so it reaches the new hook.
TEST_F(HookingContract, SuperclassHookedAfterItsSubclassIsReachedThroughTheSubclassSlot) {
    ASSERT_TRUE(hook("Square", "sides", squareSides, squareSidesOrig));
    ASSERT_TRUE(hook("Shape", "sides", shapeSides, shapeSidesOrig));
    id square = make("Square");
    send(square, "setSides:"_sel, 4);
    EXPECT_EQ(send<int>(square, "sides"_sel), 1104);
    EXPECT_EQ(calls, (std::vector<std::string>{"square", "shape"}));
    calls.clear();
    EXPECT_EQ(send<int>(make("Triangle"), "sides"_sel), 1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"shape"}));
}

// Neither class messaged before the hook: the change lands in the hooked
// class's own dispatch, never in what classes not yet messaged share.
TEST_F(HookingContract, HookBeforeAnyMessageLeavesUnrelatedClassesAlone) {
    ASSERT_TRUE(hook("Shape", "sides", shapeSides, shapeSidesOrig));
    id dial = autorelease(send<id>(lookUpClass("Dial"), "alloc"_sel));  // its first instance message is sides
    EXPECT_EQ(send<int>(dial, "sides"_sel), 12);
    EXPECT_EQ(send<int>(make("Shape"), "sides"_sel), 1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"shape"}));
}

// Hooks placed after the classes have been messaged: each class's dispatch,
// already built, reaches the new implementations at once.
TEST_F(HookingContract, HooksReachDispatchAlreadyBuiltBySends) {
    id square = make("Square");
    id triangle = make("Triangle");
    EXPECT_EQ(send<int>(square, "sides"_sel) + send<int>(triangle, "sides"_sel), 0);
    ASSERT_TRUE(hook("Shape", "sides", shapeSides, shapeSidesOrig));
    EXPECT_EQ(send<int>(triangle, "sides"_sel), 1000);
    ASSERT_TRUE(hook("Square", "sides", squareSides, squareSidesOrig));
    EXPECT_EQ(send<int>(square, "sides"_sel), 1100);
    EXPECT_EQ(send<int>(triangle, "sides"_sel), 1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"shape", "square", "shape", "shape"}));
}

Orig<void(int)> innerOrig, outerOrig;
void inner(id self, SEL cmd, int n) {
    calls.push_back("inner " + std::to_string(n));
    innerOrig(self, cmd, n);
}
void outer(id self, SEL cmd, int n) {
    calls.push_back("outer " + std::to_string(n));
    outerOrig(self, cmd, n * 2);
}

// Two hooks on one method nest, the later outermost; inherited first, then own.
TEST_F(HookingContract, HooksOnOneMethodNestWithTheLaterOutermost) {
    ASSERT_TRUE(hook("Square", "setSides:", inner, innerOrig));
    ASSERT_TRUE(hook("Square", "setSides:", outer, outerOrig));
    id square = make("Square");
    send(square, "setSides:"_sel, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 3", "inner 6"}));
    EXPECT_EQ(send<int>(square, "sides"_sel), 6);
}

Orig<void()> absentOrig;
void absentReplacement(id, SEL) { calls.push_back("never"); }

// An absent class installs nothing and leaves the slot empty; the next hook works.
TEST_F(HookingContract, AbsentClassInstallsNothing) {
    EXPECT_FALSE(hook("SBNoSuchView", "layoutSubviews", absentReplacement, absentOrig));
    EXPECT_FALSE(absentOrig.installed());
    ASSERT_TRUE(hook("Square", "sides", squareSides, squareSidesOrig));
    EXPECT_EQ(send<int>(make("Square"), "sides"_sel), 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"square"}));
}

Orig<void(long)> longArgumentOrig;
void longArgument(id, SEL, long) { calls.push_back("never"); }
Orig<double()> doubleResultOrig;
double doubleResult(id, SEL) { return 0; }
Orig<long(long, bool)> missingArgumentOrig;
long missingArgument(id, SEL, long, bool) { return 0; }
Orig<long(long, char, double)> charForBoolOrig;
long charForBool(id, SEL, long, char, double) { return 0; }

// A replacement whose encoding is not the method's (method_getTypeEncoding,
// offsets aside) is refused with both encodings named, and the method keeps working.
TEST_F(HookingContract, ReplacementWithAnotherEncodingIsRefused) {
    struct Case {
        bool (*install)();
        const char* message;
    };
    const Case cases[] = {
        {[] { return hook("Square", "setSides:", longArgument, longArgumentOrig); },
         "-[Square setSides:]: replacement v@:q does not match method v@:i"},
        {[] { return hook("Shape", "sides", doubleResult, doubleResultOrig); },
         "-[Shape sides]: replacement d@: does not match method i@:"},
        {[] { return hook("Shape", "combine:twice:plus:", missingArgument, missingArgumentOrig); },
         "replacement q@:qB does not match method q@:qBd"},
        {[] { return hook("Shape", "combine:twice:plus:", charForBool, charForBoolOrig); },
         "replacement q@:qcd does not match method q@:qBd"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.install()) << c.message;
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    }
    EXPECT_FALSE(longArgumentOrig.installed() || doubleResultOrig.installed() || missingArgumentOrig.installed() ||
                 charForBoolOrig.installed());
    id square = make("Square");
    send(square, "setSides:"_sel, 5);
    EXPECT_EQ(send<int>(square, "sides"_sel), 5);
    EXPECT_EQ(send<long>(square, "combine:twice:plus:"_sel, 1L, true, 2.0), 6);
    EXPECT_TRUE(calls.empty());
}

Orig<void(CGRect)> setBoundsOrig;
void setBounds(id self, SEL cmd, CGRect bounds) {
    bounds.size.width *= 2;
    setBoundsOrig(self, cmd, bounds);
}
Orig<void(CGPoint)> pointForRectOrig;
void pointForRect(id, SEL, CGPoint) {}

// Structures travel by value and are matched by their encoding: the
// device's geometry header and the Objective-C compiler write the same one.
TEST_F(HookingContract, StructureArgumentsAreHookedByTheirEncoding) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hook("Shape", "setBounds:", pointForRect, pointForRectOrig));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "replacement v@:{CGPoint=dd} does not match method v@:{CGRect={CGPoint=dd}{CGSize=dd}}"),
              std::string::npos);
    ASSERT_TRUE(hook("Shape", "setBounds:", setBounds, setBoundsOrig));
    id square = make("Square");
    send(square, "setBounds:"_sel, CGRect{{1, 2}, {3, 4}});
    EXPECT_EQ(send<CGRect>(square, "bounds"_sel), (CGRect{{1, 2}, {6, 4}}));
}

Orig<int()> secondSlot, triangleSlot;
// A hook never becomes its own previous implementation, and a slot holds one.
TEST_F(HookingContract, AHookNeverBecomesItsOwnOriginal) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(hook("Shape", "sides", shapeSides, shapeSidesOrig));
    EXPECT_FALSE(hook("Shape", "sides", shapeSides, secondSlot));      // the same replacement again
    EXPECT_FALSE(hook("Triangle", "sides", shapeSides, triangleSlot));  // would inherit itself
    EXPECT_FALSE(hook("Square", "sides", squareSides, shapeSidesOrig));  // slot in use
    EXPECT_FALSE(hook("Shape", "noSuchMethod", squareSides, squareSidesOrig));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(send<int>(make("Square"), "sides"_sel), 1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"shape"}));
}

Orig<const char*()> kindOrig;
const char* kind(id self, SEL cmd) {
    calls.push_back(className(static_cast<Class>(self)));
    return kindOrig(self, cmd);
}

// A class method is hooked on the metaclass; as an inherited one, only there.
TEST_F(HookingContract, ClassMethodIsHookedOnTheMetaclass) {
    ASSERT_TRUE(hookClassMethod("Triangle", "kind", kind, kindOrig));
    EXPECT_STREQ(send<const char*>(lookUpClass("Triangle"), "kind"_sel), "shape");
    EXPECT_STREQ(send<const char*>(lookUpClass("Square"), "kind"_sel), "shape");
    EXPECT_EQ(calls, (std::vector<std::string>{"Triangle"}));
}

}  // namespace
