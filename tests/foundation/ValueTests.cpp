// The value classes: string path helpers and conversions, numbers across
// their kinds, dictionaries' order and lookup, key-value access, and
// registration that may be asked for more than once.
#include <string>
#include <utility>
#include <vector>

#include "Bundle.h"
#include "IndexPath.h"
#include "FoundationTest.h"

using namespace rt;
using namespace foundation_tests;

namespace {

// Many checks run over tables: a row holds one input and what each conversion must give, and the
// loop sends the selectors and compares the answers as C++ values. sendText brings string answers
// back as std::string. For key-value access a small class is registered with the runtime and its
// members are filled with differing texts, so that an answer shows which route it took. Registered
// classes can outlast a test, so registration has to tolerate what is already there.
class ValueTest : public FoundationTest {};

std::string sendText(id receiver, const char* sel) { return ns::text(send<id>(receiver, selector(sel))); }
std::string sendText(id receiver, const char* sel, id argument) { return ns::text(send<id>(receiver, selector(sel), argument)); }

// ---- strings -------------------------------------------------------------------

TEST_F(ValueTest, PathHelpers) {
    struct Case {
        const char* path;
        const char* last;
        const char* extension;
        const char* withoutExtension;
    };
    // Only a dot inside the last component counts, and not one that opens it: /a.folder/file and
    // .hidden have no extension, and font.name.otf loses just otf. A trailing slash is skipped for
    // the last component, but stays when there is no extension to delete.
    const Case cases[] = {
        {"/var/mobile/Library/Preferences/x.plist", "x.plist", "plist", "/var/mobile/Library/Preferences/x"},
        {"/var/mobile/", "mobile", "", "/var/mobile/"},
        {"/", "/", "", "/"},
        {"name", "name", "", "name"},
        {"font.name.otf", "font.name.otf", "otf", "font.name"},
        {"/a.folder/file", "file", "", "/a.folder/file"},
        {"/Fonts/.hidden", ".hidden", "", "/Fonts/.hidden"},
    };
    for (const Case& c : cases) {
        id path = ns::str(c.path);
        EXPECT_EQ(sendText(path, "lastPathComponent"), c.last) << c.path;
        EXPECT_EQ(sendText(path, "pathExtension"), c.extension) << c.path;
        EXPECT_EQ(sendText(path, "stringByDeletingPathExtension"), c.withoutExtension) << c.path;
    }
    struct Join {
        const char* base;
        const char* part;
        const char* joined;
    };
    // Between two non-empty sides there is exactly one slash, whether the base brings it, the part
    // does, or neither.
    for (const Join& j : {Join{"/var", "x", "/var/x"}, Join{"/var/", "x", "/var/x"}, Join{"/var", "/x", "/var/x"},
                          Join{"", "x", "x"}, Join{"/var", "", "/var"}})
        EXPECT_EQ(sendText(ns::str(j.base), "stringByAppendingPathComponent:", ns::str(j.part)), j.joined) << j.base << " + " << j.part;
}

TEST_F(ValueTest, StringsConvertToNumbersAsTheDeviceReadsThem) {
    struct Case {
        const char* text;
        long integer;
        double real;
        bool boolean;
    };
    // Numbers are read from the front, past leading spaces, until the text stops fitting: "  -7
    // apples" gives -7. The boolean follows its own rule: YES and t are true though their number
    // is 0, while 0009 is true for its 9 and -0 is false.
    const Case cases[] = {
        {"12", 12, 12, true},     {"  -7 apples", -7, -7, true}, {"3.75", 3, 3.75, true}, {"YES", 0, 0, true},
        {"yes", 0, 0, true},      {"true", 0, 0, true},          {"t", 0, 0, true},       {"NO", 0, 0, false},
        {"0", 0, 0, false},       {"-0", 0, 0, false},           {"0009", 9, 9, true},    {"  +1", 1, 1, true},
        {"", 0, 0, false},        {"#FFFFFF", 0, 0, false},
    };
    for (const Case& c : cases) {
        id s = ns::str(c.text);
        EXPECT_EQ(send<long>(s, "integerValue"_sel), c.integer) << c.text;
        EXPECT_EQ(send<int>(s, "intValue"_sel), int(c.integer)) << c.text;
        EXPECT_EQ(send<double>(s, "doubleValue"_sel), c.real) << c.text;
        EXPECT_EQ(send<float>(s, "floatValue"_sel), float(c.real)) << c.text;
        EXPECT_EQ(send<bool>(s, "boolValue"_sel), c.boolean) << c.text;
    }
}

TEST_F(ValueTest, StringComparisonsAndPieces) {
    id s = ns::str("com.quillworks.ardent4.prefs");
    EXPECT_TRUE(send<bool>(s, "hasPrefix:"_sel, ns::str("com.quillworks")));
    EXPECT_TRUE(send<bool>(s, "hasSuffix:"_sel, ns::str(".prefs")));
    EXPECT_FALSE(send<bool>(s, "hasSuffix:"_sel, ns::str("ardent4")));
    EXPECT_TRUE(send<bool>(s, "containsString:"_sel, ns::str("ardent")));
    id parts = send<id>(s, "componentsSeparatedByString:"_sel, ns::str("."));
    EXPECT_EQ(ns::count(parts), 4u);
    EXPECT_EQ(ns::text(ns::objectAt(parts, 3)), "prefs");
    EXPECT_EQ(send<unsigned long>(ns::str("2\u00D7 \U0001F600"), "length"_sel), 5u);  // counted in UTF-16 units
    EXPECT_EQ(send<long>(ns::str("a"), "compare:"_sel, ns::str("b")), -1);
    id mutableCopy = autorelease(send<id>(s, "mutableCopy"_sel));
    send(mutableCopy, "appendString:"_sel, ns::str("!"));
    EXPECT_EQ(ns::text(s), "com.quillworks.ardent4.prefs");
    EXPECT_TRUE(send<bool>(autorelease(send<id>(mutableCopy, "copy"_sel)), "isEqualToString:"_sel, ns::str("com.quillworks.ardent4.prefs!")));
}

// ---- numbers -------------------------------------------------------------------

TEST_F(ValueTest, NumbersConvertAcrossTheirKinds) {
    struct Case {
        id number;
        bool boolean;
        long integer;
        double real;
        const char* description;
    };
    // Going to an integer cuts toward zero, but the boolean looks at the value itself: -0.5 gives
    // 0 and is still true. A double of zero prints without a fraction, and description serves both
    // as expected text and as label.
    const Case cases[] = {
        {ns::makeBool(true), true, 1, 1, "1"},
        {ns::makeBool(false), false, 0, 0, "0"},
        {ns::makeInteger(-42), true, -42, -42, "-42"},
        {ns::makeDouble(3.75), true, 3, 3.75, "3.75"},
        {ns::makeDouble(-0.5), true, 0, -0.5, "-0.5"},
        {ns::makeDouble(0), false, 0, 0, "0"},
        {ns::makeFloat(2.5f), true, 2, 2.5, "2.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send<bool>(c.number, "boolValue"_sel), c.boolean) << c.description;
        EXPECT_EQ(send<long>(c.number, "integerValue"_sel), c.integer) << c.description;
        EXPECT_EQ(send<double>(c.number, "doubleValue"_sel), c.real) << c.description;
        EXPECT_EQ(ns::text(send<id>(c.number, "stringValue"_sel)), c.description);
    }
    // Equality compares values across kinds without cutting, so 1 equals 1.0 and true but not 1.5,
    // and a number does not equal its text.
    EXPECT_TRUE(ns::equal(ns::makeInteger(1), ns::makeDouble(1.0)));
    EXPECT_TRUE(ns::equal(ns::makeBool(true), ns::makeInteger(1)));
    EXPECT_FALSE(ns::equal(ns::makeInteger(1), ns::makeDouble(1.5)));
    EXPECT_FALSE(ns::equal(ns::makeInteger(1), ns::str("1")));
}

// ---- dictionaries ----------------------------------------------------------------

std::vector<std::string> keysOf(id dictionary) {
    std::vector<std::string> out;
    id keys = send<id>(dictionary, "allKeys"_sel);
    for (unsigned long i = 0; i < ns::count(keys); ++i) out.push_back(ns::describe(ns::objectAt(keys, i)));
    return out;
}

// copy and mutableCopy hand their caller a reference it owns, fresh or the
// value itself: it outlives the pool, and one release balances it. A value
// kept with the copy policy holds its copy once.
TEST_F(ValueTest, EachCopyBelongsToWhoeverAskedForIt) {
    const std::pair<const char*, Ref<>> values[] = {
        {"string", ns::str("text")},
        {"mutable string", send<id>(lookUpClass("NSMutableString"), "stringWithString:"_sel, ns::str("text"))},
        {"number", ns::makeInteger(7)},
        {"array", ns::array({ns::str("a")})},
        {"mutable array", ns::makeMutableArray({ns::str("a")})},
        {"dictionary", send<id>(lookUpClass("NSDictionary"), "dictionary"_sel)},
        {"mutable dictionary", ns::makeMutableDictionary()},
        {"data", ns::makeData({1, 2})},
        {"date", ns::makeDate(0)},
        {"index path", ns::makeIndexPath({0, 1})},
    };
    for (const auto& [name, value] : values) {
        for (const char* family : {"copy", "mutableCopy"}) {
            if (!respondsTo(value, selector(std::string(family) + "WithZone:"))) continue;
            unsigned long before = send<unsigned long>(value.get(), "retainCount"_sel);
            id copy;
            {
                AutoreleasePool pool;
                copy = send<id>(value.get(), family);
            }
            // A value that is its own copy gains one reference; a fresh copy has only the one.
            EXPECT_EQ(send<unsigned long>(copy, "retainCount"_sel), copy == value.get() ? before + 1 : 1) << name << " " << family;
            release(copy);
        }
        static const char key = 0;
        Ref<> holder = adopt(send<id>(lookUpClass("NSObject"), "new"_sel));
        unsigned long before = send<unsigned long>(value.get(), "retainCount"_sel);
        {
            AutoreleasePool pool;
            setAssociatedObject(holder, &key, value, Association::copyNonatomic);
        }
        id kept = associatedObject(holder, &key);
        EXPECT_EQ(send<unsigned long>(kept, "retainCount"_sel), kept == value.get() ? before + 1 : 1) << name;
    }
}

TEST_F(ValueTest, DictionariesKeepInsertionOrderThroughChanges) {
    id d = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
    for (const char* key : {"c", "a", "b", "d"}) send(d, "setObject:forKey:"_sel, ns::str(key), ns::str(key));
    send(d, "setObject:forKey:"_sel, ns::str("again"), ns::str("a"));  // replacing keeps the place
    // Taking out the first entry shifts the rest: d goes from position 3 to 2, so any position
    // remembered for a key must be updated too.
    send(d, "removeObjectForKey:"_sel, ns::str("c"));
    EXPECT_EQ(keysOf(d), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(ns::text(ns::objectForKey(d, "a")), "again");
    EXPECT_EQ(ns::text(ns::objectForKey(d, "d")), "d");  // found after the removal moved it
    EXPECT_EQ(ns::objectForKey(d, "c"), nullptr);
}

TEST_F(ValueTest, DictionaryLookupGoesByEqualityNotIdentity) {
    id d = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
    id key = autorelease(send<id>(ns::str("kARDDockIcons"), "mutableCopy"_sel));
    send(d, "setObject:forKey:"_sel, ns::makeInteger(4), key);
    send(key, "appendString:"_sel, ns::str("Changed"));  // the dictionary copied its key
    EXPECT_EQ(send<long>(ns::objectForKey(d, "kARDDockIcons"), "integerValue"_sel), 4);
    EXPECT_EQ(send<id>(d, "objectForKey:"_sel, key), nullptr);

    send(d, "setObject:forKey:"_sel, ns::str("one"), ns::makeInteger(1));
    EXPECT_EQ(ns::text(send<id>(d, "objectForKey:"_sel, ns::makeDouble(1.0))), "one");
    EXPECT_TRUE(ns::equal(autorelease(send<id>(d, "copy"_sel)), d));
    EXPECT_FALSE(isKindOf(autorelease(send<id>(d, "copy"_sel)), lookUpClass("NSMutableDictionary")));
}

// ---- key-value access ---------------------------------------------------------------

struct Sample : Object {
    // Key-value lookup goes by the names given in makeSample, not these: titleVariable is _title,
    // subtitleUnderscored is _subtitle and subtitlePlain is subtitle.
    Ref<> titleVariable, subtitleUnderscored, subtitlePlain, caption;
    int count = 7;
    // Filled only by setTitle and not registered as a variable, so a value here proves that the
    // setter ran.
    Ref<> titleSet;
    id title() { return ns::makeString("from the method"); }
    void setTitle(id value) { titleSet = value; }
};

id makeSample() {
    if (!lookUpClass("Sample"))
        ClassDef<Sample>("Sample", "NSObject")
            .method<&Sample::title>("title")
            .method<&Sample::setTitle>("setTitle:")
            .ivar<&Sample::titleVariable>("_title")
            .ivar<&Sample::subtitleUnderscored>("_subtitle")
            .ivar<&Sample::subtitlePlain>("subtitle")
            .ivar<&Sample::caption>("caption")
            .ivar<&Sample::count>("_count");
    auto* s = static_cast<Sample*>(autorelease(send<id>(lookUpClass("Sample"), "new"_sel)));
    s->titleVariable = ns::makeString("from _title");
    s->subtitleUnderscored = ns::makeString("from _subtitle");
    s->subtitlePlain = ns::makeString("from subtitle");
    s->caption = ns::makeString("from caption");
    return s;
}

// A method named as the key comes first, then the variable _key, then key.
TEST_F(ValueTest, KeyValueLookupTriesMethodThenUnderscoredThenPlainVariable) {
    id sample = makeSample();
    // Both a method and _title could answer here, _subtitle and subtitle for the next key, and
    // just one plain variable for caption; the texts tell which won.
    EXPECT_EQ(ns::text(ns::valueForKey(sample, "title")), "from the method");
    EXPECT_EQ(ns::text(ns::valueForKey(sample, "subtitle")), "from _subtitle");
    EXPECT_EQ(ns::text(ns::valueForKey(sample, "caption")), "from caption");
    EXPECT_EQ(send<long>(ns::valueForKey(sample, "count"), "integerValue"_sel), 7);  // a scalar comes boxed

    ns::setValueForKey(sample, ns::str("set"), "title");
    EXPECT_EQ(ns::text(static_cast<Sample*>(sample)->titleSet), "set");  // through the setter, not _title
    EXPECT_EQ(ns::text(static_cast<Sample*>(sample)->titleVariable), "from _title");
    ns::setValueForKey(sample, ns::str("new caption"), "caption");
    EXPECT_EQ(ns::text(ns::valueForKey(sample, "caption")), "new caption");
}

TEST_F(ValueTest, UnknownKeyRaisesNamingTheKey) {
    id sample = makeSample();
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one list.
    for (auto access : {+[](id o) { ns::valueForKey(o, "missingKey"); },
                        +[](id o) { ns::setValueForKey(o, ns::str("x"), "missingKey"); }}) {
        try {
            access(sample);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.name(), "NSUnknownKeyException");
            EXPECT_NE(e.reason().find("missingKey"), std::string::npos) << e.reason();
        }
    }
}

// ---- registration -------------------------------------------------------------------

TEST_F(ValueTest, RegisteringAgainChangesNothing) {
    // The count is taken first, so that a class added twice would show as a difference.
    size_t classes = allClasses().size();
    ns::registerFoundation();
    EXPECT_EQ(allClasses().size(), classes);
    // A repeated registration that added its framework again would give 2.
    EXPECT_EQ(ns::count(send<id>(lookUpClass("NSBundle"), "allFrameworks"_sel)), 1u);
    for (const char* name : {"NSString", "NSTimer", "NSRunLoop", "NSNotificationCenter", "NSUserDefaults",
                             "NSFileManager", "NSProcessInfo", "NSBundle"})
        EXPECT_NE(lookUpClass(name), nullptr) << name;
}

}  // namespace
