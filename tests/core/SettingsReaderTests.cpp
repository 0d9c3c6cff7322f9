// The support library's settings reader: each typed read converts a stored
// value of another type where a plain conversion exists and otherwise gives
// the default; absent keys give the default, and boolForKey: gives false.
#include <gtest/gtest.h>

#include <cmath>

#include "Device.h"
#include "Foundation.h"
#include "Preferences.h"
#include "Registration.h"
#include "TestDevice.h"
#include "Values.h"

using namespace testing_device;
using namespace rt;

namespace {

// Checks how typed reads of one stored settings domain convert values or fall back to the caller's
// default. Before each test, SetUp fills a fresh device with one value of each interesting kind,
// registers the classes and builds a reader on that domain. The read helpers then send it the
// typed selectors, and the tests compare the answers with tables of expected results. The last
// test builds readers of its own on the same device, with identifiers that must not lead to the
// stored file.
class SettingsReader : public ::testing::Test {
protected:
    void SetUp() override {
        device.writeSettings({{"flag", boolean(true)},
                              {"zero", integer(0)},
                              {"seven", integer(7)},
                              {"huge", integer(1L << 40)},
                              {"half", real(2.5)},
                              {"negativeHalf", real(-2.5)},
                              {"enormous", real(1e300)},
                              {"textSeven", text("7")},
                              {"textReal", text(" 3.75 ")},
                              {"textYes", text("YES")},
                              {"textFalse", text("false")},
                              {"textWord", text("hello")},
                              {"list", strings({"a", "b"})}});
        // The root is set and both registrations run before the reader is made, because the class
        // lookup below finds LUMPreferences only once it is registered.
        device::setRoot(device.root());
        ns::registerFoundation();
        lum::registerPreferences();
        reader = autorelease(send<id>(send<id>(lookUpClass("LUMPreferences"), "alloc"), "initWithIdentifier:",
                                      ns::str("com.quillworks.ardent4.prefs")));
    }

    bool readBool(const char* key, bool fallback) { return send<bool>(reader, "boolForKey:default:", ns::str(key), fallback); }
    long readInteger(const char* key, long fallback) {
        return send<long>(reader, "integerForKey:default:", ns::str(key), fallback);
    }
    double readDouble(const char* key, double fallback) {
        return send<double>(reader, "doubleForKey:default:", ns::str(key), fallback);
    }
    float readFloat(const char* key, float fallback) {
        return send<float>(reader, "floatForKey:default:", ns::str(key), fallback);
    }
    id readObject(const char* key, id fallback) { return send<id>(reader, "objectForKey:default:", ns::str(key), fallback); }

    // Members are destroyed in reverse order, so the reader goes first, then the pool drains, and
    // the device outlives both.
    TestDevice device;
    AutoreleasePool pool;
    Ref<> reader;
};

TEST_F(SettingsReader, BooleanReads) {
    struct Case { const char* key; bool fallback; bool want; };
    // "textWord" appears with both defaults: getting true for one and false for the other shows
    // that the answer is the default and not a conversion of the word.
    const Case cases[] = {
        {"flag", false, true},      {"seven", false, true},     {"zero", true, false},
        {"half", false, true},      {"textYes", false, true},   {"textFalse", true, false},
        {"textSeven", false, true}, {"textWord", true, true},   {"textWord", false, false},  // no conversion
        {"list", true, true},       {"absent", true, true},     {"absent", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(readBool(c.key, c.fallback), c.want) << c.key << " default " << c.fallback;
    EXPECT_FALSE(send<bool>(reader, "boolForKey:", ns::str("absent")));
    EXPECT_TRUE(send<bool>(reader, "boolForKey:", ns::str("flag")));
}

TEST_F(SettingsReader, IntegerReads) {
    struct Case { const char* key; long want; };
    // Fractions are cut toward zero, so -2.5 gives -2 where rounding down would give -3. "huge" is
    // 2 to the 40th, which a 32-bit step on the way would lose, and 1e300 fits no long, so it
    // gives the default.
    const Case cases[] = {
        {"seven", 7},     {"huge", 1L << 40}, {"flag", 1},    {"half", 2},     {"negativeHalf", -2},
        {"textSeven", 7}, {"textReal", 3},    {"textWord", -1}, {"list", -1},  {"enormous", -1},
        {"absent", -1},
    };
    // No stored value converts to -1, so a -1 here can only be the default.
    for (const Case& c : cases) EXPECT_EQ(readInteger(c.key, -1), c.want) << c.key;
}

TEST_F(SettingsReader, RealReads) {
    struct Case { const char* key; double want; };
    const Case cases[] = {
        {"half", 2.5}, {"seven", 7.0}, {"flag", 1.0}, {"textReal", 3.75}, {"textWord", -1.0}, {"list", -1.0}, {"absent", -1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(readDouble(c.key, -1.0), c.want) << c.key;
        // Each expected value is exact in a float too, so narrowing it loses nothing.
        EXPECT_FLOAT_EQ(readFloat(c.key, -1.0f), float(c.want)) << c.key;
    }
}

TEST_F(SettingsReader, ObjectReadsKeepTheDefaultsKind) {
    id none = ns::str("None");
    EXPECT_EQ(ns::text(readObject("textWord", none)), "hello");
    EXPECT_EQ(ns::text(readObject("seven", none)), "7");            // a number where text is wanted
    // This compares pointers, not contents: the very object passed as the default must come back.
    EXPECT_EQ(readObject("list", none), none);                       // a list where text is wanted
    EXPECT_EQ(readObject("absent", none), none);
    id emptyList = ns::array({});
    EXPECT_EQ(ns::count(readObject("list", emptyList)), 2u);
    EXPECT_EQ(readObject("textWord", emptyList), emptyList);         // text where a list is wanted
    // With a null default there is no kind to match, so the number stays a number, where the text
    // default above turned the same 7 into "7".
    EXPECT_TRUE(ns::isNumber(readObject("seven", nullptr)));          // no default: whatever is stored
}

// An identifier that is not a plain name reads as an empty domain, never a
// file elsewhere.
TEST_F(SettingsReader, OnlyPlainIdentifiersNameAFile) {
    // The first identifier, joined as a path to a directory named Preferences, would lead back to
    // the real settings file, where "seven" is 7; reading -1 shows it was not followed.
    for (const char* identifier : {"../Preferences/com.quillworks.ardent4.prefs", ".hidden", "a/b", ""}) {
        id other = autorelease(send<id>(send<id>(lookUpClass("LUMPreferences"), "alloc"), "initWithIdentifier:", ns::str(identifier)));
        EXPECT_EQ(send<long>(other, "integerForKey:default:", ns::str("seven"), -1L), -1) << identifier;
    }
}

}  // namespace
