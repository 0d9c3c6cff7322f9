// The hooking contract, item by item, on classes made for the test:
//  1. the replacement receives receiver, selector and arguments and returns the result;
//  2. the slot runs the previous implementation, with the same or changed arguments;
//  3. an inherited method gets its own implementation on the hooked class, siblings
//     keep theirs, and the slot reaches the superclass as it stands when called;
//  4. hooks on one method nest, the later one outermost;
//  5. an absent class installs nothing and leaves the slot empty.
// And: a replacement with another signature is refused, naming both encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "Journal.h"

using namespace rt;
using namespace fixtures;

namespace {

std::vector<std::string> calls;

class HookingTest : public ::testing::Test {
protected:
    void SetUp() override {
        defineShapes();
        calls.clear();
    }
    AutoreleasePool pool;
};

// ---- 1 and 2 ---------------------------------------------------------------

Orig<long(long, bool, double)> combineOrig;
id seenReceiver;
SEL seenSelector;

long combine(id self, SEL cmd, long a, bool twice, double b) {
    seenReceiver = self;
    seenSelector = cmd;
    return combineOrig(self, cmd, a + 1, twice, b) * 10;  // changed argument, scaled result
}

TEST_F(HookingTest, ReplacementGetsReceiverSelectorAndArguments) {
    ASSERT_TRUE(hook("Shape", "combine:twice:plus:", combine, combineOrig));
    EXPECT_TRUE(combineOrig.installed());
    id shape = make("Shape");
    EXPECT_EQ(send<long>(shape, "combine:twice:plus:", 1L, false, 2.0), (2 + 2) * 10);
    EXPECT_EQ(seenReceiver, shape);
    EXPECT_EQ(seenSelector, "combine:twice:plus:"_sel);
    EXPECT_EQ(send<long>(shape, "combine:twice:plus:", 1L, true, 2.0), 2 * (2 + 2) * 10);
}

// ---- 3: inherited methods ---------------------------------------------------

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

TEST_F(HookingTest, InheritedMethodGetsItsOwnImplementationAndSiblingsKeepTheirs) {
    ASSERT_TRUE(hook("Square", "sides", squareSides, squareSidesOrig));
    id square = make("Square");
    id triangle = make("Triangle");
    send(square, "setSides:", 4);
    send(triangle, "setSides:", 3);
    EXPECT_EQ(send<int>(square, "sides"), 104);
    EXPECT_EQ(send<int>(triangle, "sides"), 3);  // the sibling is untouched
    EXPECT_EQ(send<int>(make("Shape"), "sides"), 0);
    EXPECT_TRUE(lookUpClass("Square")->methods.back().replacedByHook);
}

// The superclass is hooked after its subclass: the subclass's previous
// implementation reaches the superclass's replacement, since it is looked up
// when called.
TEST_F(HookingTest, SuperclassHookedAfterItsSubclassIsStillReached) {
    ASSERT_TRUE(hook("Square", "sides", squareSides, squareSidesOrig));
    ASSERT_TRUE(hook("Shape", "sides", shapeSides, shapeSidesOrig));
    id square = make("Square");
    send(square, "setSides:", 4);
    EXPECT_EQ(send<int>(square, "sides"), 1104);
    EXPECT_EQ(calls, (std::vector<std::string>{"square", "shape"}));
    calls.clear();
    id triangle = make("Triangle");
    EXPECT_EQ(send<int>(triangle, "sides"), 1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"shape"}));
}

// ---- 4: nesting -------------------------------------------------------------

Orig<void(int)> innerOrig, outerOrig;
void inner(id self, SEL cmd, int n) {
    calls.push_back("inner " + std::to_string(n));
    innerOrig(self, cmd, n);
}
void outer(id self, SEL cmd, int n) {
    calls.push_back("outer " + std::to_string(n));
    outerOrig(self, cmd, n * 2);
}

TEST_F(HookingTest, TwoHooksOnOneMethodNestWithTheLaterOutermost) {
    ASSERT_TRUE(hook("Square", "setSides:", inner, innerOrig));
    ASSERT_TRUE(hook("Square", "setSides:", outer, outerOrig));
    id square = make("Square");
    send(square, "setSides:", 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 3", "inner 6"}));
    EXPECT_EQ(send<int>(square, "sides"), 6);
}

// ---- 5: absent classes ------------------------------------------------------

Orig<void()> absentOrig;
Orig<int()> afterAbsentOrig;
void absentReplacement(id, SEL) { calls.push_back("never"); }
int afterAbsent(id self, SEL cmd) { return afterAbsentOrig(self, cmd) + 1; }

TEST_F(HookingTest, AbsentClassInstallsNothingAndTheNextHookStillWorks) {
    EXPECT_FALSE(hook("SBNoSuchView", "layoutSubviews", absentReplacement, absentOrig));
    EXPECT_FALSE(absentOrig.installed());
    const JournalEntry& recorded = journalEntries().back();
    EXPECT_EQ(recorded.className, "SBNoSuchView");
    EXPECT_EQ(recorded.name, "layoutSubviews");
    EXPECT_FALSE(recorded.done);

    EXPECT_TRUE(hook("Shape", "sides", afterAbsent, afterAbsentOrig));
    EXPECT_EQ(send<int>(make("Shape"), "sides"), 1);
    EXPECT_TRUE(calls.empty());
}

// ---- refusals ---------------------------------------------------------------

Orig<void(long)> wrongOrig;
void wrongSignature(id, SEL, long) {}

TEST_F(HookingTest, ReplacementWithAnotherSignatureIsRefused) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hook("Square", "setSides:", wrongSignature, wrongOrig));
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("-[Square setSides:]"), std::string::npos) << message;
    EXPECT_NE(message.find("replacement v@:q does not match method v@:i"), std::string::npos) << message;
    EXPECT_FALSE(wrongOrig.installed());
    id square = make("Square");
    send(square, "setSides:", 5);  // the method is untouched
    EXPECT_EQ(send<int>(square, "sides"), 5);
}

Orig<int()> firstSlot, secondSlot;
TEST_F(HookingTest, AHookNeverBecomesItsOwnOriginal) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(hook("Shape", "sides", afterAbsent, afterAbsentOrig));
    EXPECT_FALSE(hook("Shape", "sides", afterAbsent, secondSlot));  // same replacement again
    EXPECT_FALSE(hook("Triangle", "sides", afterAbsent, firstSlot));  // would inherit itself
    EXPECT_FALSE(hook("Square", "sides", squareSides, afterAbsentOrig));  // slot in use
    EXPECT_FALSE(hook("Shape", "noSuchMethod", shapeSides, shapeSidesOrig));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(send<int>(make("Square"), "sides"), 1);
}

// ---- class methods ----------------------------------------------------------

Orig<const char*()> kindOrig;
const char* kind(id self, SEL cmd) {
    calls.push_back(className(static_cast<Class>(self)));
    return kindOrig(self, cmd);
}

TEST_F(HookingTest, ClassMethodsAreHookedOnTheMetaclass) {
    ASSERT_TRUE(hookClassMethod("Triangle", "kind", kind, kindOrig));
    EXPECT_TRUE(journalEntries().back().classMethod);
    EXPECT_STREQ(send<const char*>(lookUpClass("Triangle"), "kind"), "shape");
    EXPECT_STREQ(send<const char*>(lookUpClass("Square"), "kind"), "shape");
    EXPECT_EQ(calls, (std::vector<std::string>{"Triangle"}));
}

}  // namespace
