// The object runtime on its own: classes by name, typed sends with their
// cache, nil messaging, failures that name what failed, instance variables,
// run-time additions, associated storage and object lifetime.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "Journal.h"

using namespace rt;
using namespace fixtures;

namespace {

struct Point { double x, y; };

}  // namespace

template <>
struct rt::Encode<Point> { static std::string get() { return "{Point=dd}"; } };

namespace {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { defineShapes(); }
    AutoreleasePool pool;
};

// A class is found by name only once defined; an absent one gives nothing.
TEST_F(RuntimeTest, ClassesAreFoundByNameAndAbsentOnesGiveNothing) {
    Class shape = lookUpClass("Shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(className(shape), "Shape");
    EXPECT_EQ(superclassOf(lookUpClass("Square")), shape);
    EXPECT_EQ(superclassOf(shape), lookUpClass("NSObject"));
    EXPECT_EQ(lookUpClass("NoSuchClass"), nullptr);
    EXPECT_TRUE(isMetaclass(metaclassOf(shape)));
    EXPECT_EQ(metaclassOf(lookUpClass("Square"))->superclass, metaclassOf(shape));
}

TEST_F(RuntimeTest, SelectorsAreInterned) {
    EXPECT_EQ(selector("sides"), selector(std::string("si") + "des"));
    EXPECT_EQ(selector("sides"), "sides"_sel);
    EXPECT_NE(selector("sides"), selector("setSides:"));
}

// Encodings come from the C++ signature of each method.
TEST_F(RuntimeTest, EncodingsFollowTheCppSignature) {
    struct Case { const char* got; const char* want; };
    const Case cases[] = {
        {methodTypes<void()>(), "v@:"},
        {methodTypes<void(id)>(), "v@:@"},
        {methodTypes<id()>(), "@@:"},
        {methodTypes<id(id, id, bool)>(), "@@:@@B"},
        {methodTypes<long(long, bool, double)>(), "q@:qBd"},
        {methodTypes<Class(SEL)>(), "#@::"},
        {methodTypes<bool(id*)>(), "B@:^@"},
        {methodTypes<Point(float, unsigned long)>(), "{Point=dd}@:fQ"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
    EXPECT_STREQ(methodTypeEncoding(lookUpClass("Shape"), "combine:twice:plus:"_sel), "q@:qBd");
}

// Every call is made twice: the second one goes through the method cache.
TEST_F(RuntimeTest, TypedSendsReachTheMethodThroughTheCache) {
    id square = make("Square");
    for (int round = 0; round < 2; ++round) {
        send(square, "setSides:", 4 + round);
        EXPECT_EQ(send<int>(square, "sides"), 4 + round);
        EXPECT_DOUBLE_EQ(send<double>(square, "scaled:", 2.5), 2.5);
        EXPECT_EQ(send<long>(square, "combine:twice:plus:", 3L, true, 1.0), 8);
        EXPECT_STREQ(send<const char*>(lookUpClass("Square"), "kind"), "shape");
    }
}

// A message to nothing answers zero of its result type.
TEST_F(RuntimeTest, MessagesToNothingAnswerZero) {
    EXPECT_EQ(send<int>(nullptr, "sides"), 0);
    EXPECT_EQ(send<double>(nullptr, "scaled:", 3.0), 0.0);
    EXPECT_EQ(send<id>(nullptr, "tag"), nullptr);
    Point p = send<Point>(nullptr, "origin");
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    send(nullptr, "setSides:", 3);  // no result, no effect, no failure
}

TEST_F(RuntimeTest, UnrecognisedSelectorNamesClassAndSelector) {
    id square = make("Square");
    try {
        send(square, "fly");
        FAIL() << "an unknown selector must fail";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSInvalidArgumentException");
        EXPECT_NE(e.reason().find("-[Square fly]: unrecognized selector sent to instance"), std::string::npos)
            << e.reason();
    }
    try {
        send(lookUpClass("Square"), "fly");
        FAIL() << "an unknown class method must fail";
    } catch (const Exception& e) {
        EXPECT_NE(e.reason().find("+[Square fly]"), std::string::npos) << e.reason();
    }
}

// No selector at all: nothing responds to it, whether or not the
// receiver's cache holds anything yet.
TEST_F(RuntimeTest, NothingRespondsToNoSelector) {
    id triangle = make("Triangle");
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(respondsTo(triangle, nullptr));
        EXPECT_FALSE(send<bool>(triangle, "respondsToSelector:", SEL(nullptr)));
        EXPECT_FALSE(send<bool>(lookUpClass("Triangle"), "instancesRespondToSelector:", SEL(nullptr)));
        EXPECT_EQ(methodImplementation(lookUpClass("Triangle"), nullptr), nullptr);
        EXPECT_EQ(send<int>(triangle, "sides"), 0);  // the cache now holds something
    }
}

// A send with the wrong argument types is refused, not reinterpreted.
TEST_F(RuntimeTest, WrongArgumentTypesAreRefusedWithBothEncodings) {
    id square = make("Square");
    try {
        send(square, "setSides:", 4L);
        FAIL() << "a long sent to an int parameter must fail";
    } catch (const Exception& e) {
        EXPECT_NE(e.reason().find("-[Square setSides:]: sent as v@:q but the method is v@:i"), std::string::npos)
            << e.reason();
    }
}

TEST_F(RuntimeTest, KindOfAndRespondsTo) {
    id square = make("Square");
    EXPECT_TRUE(isKindOf(square, lookUpClass("Shape")));
    EXPECT_TRUE(isKindOf(square, lookUpClass("NSObject")));
    EXPECT_FALSE(isKindOf(square, lookUpClass("Triangle")));
    EXPECT_FALSE(isKindOf(square, nullptr));
    EXPECT_TRUE(isMemberOf(square, lookUpClass("Square")));
    EXPECT_FALSE(isMemberOf(square, lookUpClass("Shape")));
    EXPECT_TRUE(respondsTo(square, "sides"_sel));
    EXPECT_FALSE(respondsTo(square, "fly"_sel));
    EXPECT_TRUE(send<bool>(square, "isKindOfClass:", lookUpClass("Shape")));
    EXPECT_TRUE(send<bool>(square, "respondsToSelector:", "setSides:"_sel));
    EXPECT_TRUE(send<bool>(lookUpClass("Square"), "respondsToSelector:", "kind"_sel));
    EXPECT_FALSE(send<bool>(lookUpClass("Square"), "respondsToSelector:", "sides"_sel));
}

TEST_F(RuntimeTest, InstanceVariablesByName) {
    id square = make("Square");
    id triangle = make("Triangle");
    send(square, "setSides:", 4);
    const Ivar* sides = ivarNamed(classOf(square), "_sides");
    ASSERT_NE(sides, nullptr);
    EXPECT_STREQ(sides->types, "i");
    EXPECT_EQ(*static_cast<int*>(sides->address(square)), 4);
    EXPECT_TRUE(setIvarObject(square, "_tag", triangle));
    EXPECT_EQ(ivarObject(square, "_tag"), triangle);
    EXPECT_EQ(send<id>(square, "tag"), triangle);
    EXPECT_EQ(ivarObject(square, "_sides"), nullptr);  // not an object
    EXPECT_EQ(ivarObject(square, "_missing"), nullptr);
    EXPECT_EQ(ivarNamed(classOf(square), "_missing"), nullptr);
}

id answerSeven(id, SEL) { return nullptr; }
int seven(id, SEL) { return 7; }
int eight(id, SEL) { return 8; }

TEST_F(RuntimeTest, MethodsAddedAtRunTime) {
    Class shape = lookUpClass("Shape");
    Class square = lookUpClass("Square");
    id object = make("Square");

    EXPECT_TRUE(addMethod(shape, "seven"_sel, seven, "i@:"));
    EXPECT_EQ(send<int>(object, "seven"), 7);
    // The class itself already has it: refused, the first one stays.
    EXPECT_FALSE(addMethod(shape, "seven"_sel, eight, "i@:"));
    EXPECT_EQ(send<int>(object, "seven"), 7);
    // Overriding what a subclass inherits is allowed, and seen through the cache.
    EXPECT_TRUE(addMethod(square, "seven"_sel, eight, "i@:"));
    EXPECT_EQ(send<int>(object, "seven"), 8);
    EXPECT_EQ(send<int>(make("Triangle"), "seven"), 7);
    // Declared types that do not describe the function are refused.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(addMethod(shape, "answer"_sel, answerSeven, "v@:"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("declared v@: but the function is @@:"), std::string::npos);
    EXPECT_FALSE(respondsTo(object, "answer"_sel));
    EXPECT_FALSE(addMethod(nullptr, "answer"_sel, answerSeven, "@@:"));
}

TEST_F(RuntimeTest, SubclassesMadeAtRunTime) {
    Class shape = lookUpClass("Shape");
    Class made = allocateClassPair(shape, "RoundShape");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(lookUpClass("RoundShape"), nullptr);  // not until registered
    registerClassPair(made);
    EXPECT_EQ(lookUpClass("RoundShape"), made);
    EXPECT_EQ(allocateClassPair(shape, "RoundShape"), nullptr);  // names are unique

    id round = autorelease(send<id>(made, "new"));
    EXPECT_TRUE(isMemberOf(round, made));
    EXPECT_TRUE(isKindOf(round, shape));
    send(round, "setSides:", 1);
    EXPECT_EQ(send<int>(round, "sides"), 1);
    EXPECT_STREQ(send<const char*>(made, "kind"), "shape");

    const auto& entries = journalEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().kind, JournalEntry::Kind::classPair);
    EXPECT_EQ(entries.back().name, "RoundShape");
    EXPECT_EQ(entries.back().className, "Shape");
}

TEST_F(RuntimeTest, PropertiesKeepTheirAttributes) {
    Class shape = lookUpClass("Shape");
    std::vector<PropertyAttribute> attributes{{"T", "@\"NSString\""}, {"&", ""}, {"N", ""}};
    EXPECT_TRUE(addProperty(shape, "label", attributes));
    EXPECT_FALSE(addProperty(shape, "label", attributes));
    const Property* p = propertyNamed(shape, "label");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->attributes.size(), 3u);
    EXPECT_EQ(p->attributes[0].value, "@\"NSString\"");
    EXPECT_EQ(p->attributes[1].name, "&");
    EXPECT_EQ(p->attributes[2].name, "N");
    EXPECT_EQ(journalEntries().back().note, "T@\"NSString\",&,N");
}

// A process that lives on and keeps reading settings keeps its load-time
// journal and stops adding to it, instead of growing without end.
TEST_F(RuntimeTest, TheJournalKeepsItsFirstEntriesAndStopsGrowing) {
    size_t before = journalEntries().size();
    for (int i = 0; i < 70000; ++i) {
        JournalEntry read(JournalEntry::Kind::settingRead);
        read.name = "k" + std::to_string(i);
        journal(std::move(read));
    }
    ASSERT_EQ(journalEntries().size(), size_t(1 << 16));
    EXPECT_EQ(journalEntries()[before].name, "k0");
    EXPECT_EQ(journalEntries().back().name, "k" + std::to_string((1 << 16) - before - 1));
}

// Associated values are retained on set and released on replace, on nil and
// when the holder dies.
TEST_F(RuntimeTest, AssociatedValuesAreRetainedAndReleased) {
    static const char key = 0;
    Shape::deallocs = 0;
    Ref<> holder = Ref<>::adopt(allocInstance(lookUpClass("Square")));

    Object* first = allocInstance(lookUpClass("Triangle"));
    setAssociatedObject(holder, &key, first, Association::retainNonatomic);
    EXPECT_EQ(first->refCount, 2u);
    EXPECT_EQ(associatedObject(holder, &key), first);

    Object* second = allocInstance(lookUpClass("Triangle"));
    setAssociatedObject(holder, &key, second, Association::retainNonatomic);
    EXPECT_EQ(first->refCount, 1u);  // released on replace
    release(first);
    EXPECT_EQ(Shape::deallocs, 1);

    setAssociatedObject(holder, &key, nullptr, Association::retainNonatomic);
    EXPECT_EQ(second->refCount, 1u);  // released on nil
    EXPECT_EQ(associatedObject(holder, &key), nullptr);

    setAssociatedObject(holder, &key, second, Association::retainNonatomic);
    release(second);
    EXPECT_EQ(Shape::deallocs, 1);
    holder.reset();  // released when the holder dies
    EXPECT_EQ(Shape::deallocs, 3);
}

TEST_F(RuntimeTest, AutoreleasedObjectsLiveUntilThePoolDrains) {
    Shape::deallocs = 0;
    Ref<> kept;
    {
        AutoreleasePool inner;
        kept = make("Square");
        make("Triangle");
        EXPECT_EQ(Shape::deallocs, 0);
    }
    EXPECT_EQ(Shape::deallocs, 1);  // the triangle; the square is kept
    kept.reset();
    EXPECT_EQ(Shape::deallocs, 2);
}

// The device's rule: alloc and new hand their caller a reference it owns,
// which outlives every pool until the caller lets it go.
TEST_F(RuntimeTest, AllocAndNewHandOverAReferenceTheCallerOwns) {
    for (const char* family : {"alloc", "new"}) {
        Shape::deallocs = 0;
        id made;
        {
            AutoreleasePool pool;
            made = send<id>(lookUpClass("Square"), family);
        }
        EXPECT_EQ(Shape::deallocs, 0) << family;
        EXPECT_EQ(send<unsigned long>(made, "retainCount"), 1u) << family;
        release(made);
        EXPECT_EQ(Shape::deallocs, 1) << family;
    }
}

// A selector is of a family by its first word, leading underscores aside,
// ending where no lowercase letter follows.
TEST(OwnershipRule, SelectorsOfTheFourFamiliesHandOverWhatTheyAnswer) {
    for (const char* owned : {"alloc", "allocWithZone:", "new", "newValue", "new:", "copy", "copyWithZone:", "copy2",
                              "mutableCopy", "mutableCopyWithZone:", "_copyItems", "__newObject"})
        EXPECT_TRUE(returnsOwned(owned)) << owned;
    for (const char* borrowed : {"", "_", "init", "newsletter", "copyright", "allocator", "mutableCopying", "copied",
                                 "initWithCopy:", "stringByAppendingString:", "mutable", "Copy", "renew"})
        EXPECT_FALSE(returnsOwned(borrowed)) << borrowed;
}

TEST_F(RuntimeTest, LiveInstancesInCreationOrder) {
    id a = make("Square");
    id b = make("Triangle");
    id c = make("Square");
    auto shapes = liveInstances(lookUpClass("Shape"));
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0], a);
    EXPECT_EQ(shapes[1], b);
    EXPECT_EQ(shapes[2], c);
    auto squares = liveInstances(lookUpClass("Square"));
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[1], c);
}

Orig<int()> lateOrig, rootLateOrig;

// A change to a superclass's methods reaches subclasses whose caches are warm,
// and a change to the root class reaches class methods too, since the
// metaclasses' chain ends in the root class.
TEST_F(RuntimeTest, CachesFollowMethodChangesOnSuperclasses) {
    id square = make("Square");
    EXPECT_FALSE(respondsTo(square, "late"_sel));
    EXPECT_EQ(send<int>(square, "sides"), 0);
    addMethod(lookUpClass("Shape"), "late"_sel, seven, "i@:");
    EXPECT_EQ(send<int>(square, "late"), 7);
    ASSERT_TRUE(hook("Shape", "late", eight, lateOrig));
    EXPECT_EQ(send<int>(square, "late"), 8);

    id squareClass = lookUpClass("Square");
    addMethod(lookUpClass("NSObject"), "rootLate"_sel, seven, "i@:");
    EXPECT_EQ(send<int>(squareClass, "rootLate"), 7);
    EXPECT_EQ(send<int>(square, "rootLate"), 7);
    ASSERT_TRUE(hook("NSObject", "rootLate", eight, rootLateOrig));
    EXPECT_EQ(send<int>(squareClass, "rootLate"), 8) << "the class's metaclass cache was emptied";
    EXPECT_EQ(send<int>(square, "rootLate"), 8);
}

// Many selectors on one class cross the cache's growth boundaries.
TEST_F(RuntimeTest, CacheGrowsPastManyMethods) {
    Class shape = lookUpClass("Shape");
    for (int i = 0; i < 100; ++i) addMethod(shape, selector("m" + std::to_string(i)), i % 2 ? seven : eight, "i@:");
    id square = make("Square");
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 100; ++i) EXPECT_EQ(send<int>(square, selector("m" + std::to_string(i))), i % 2 ? 7 : 8);
}

}  // namespace
