// User-defaults suites: where their files live and in what form, typed reads
// and writes, damaged files, and writers in other processes.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FoundationTest.h"
#include "PropertyList.h"

using namespace rt;
using namespace foundation_tests;

namespace {

// Drives NSUserDefaults by selector and checks it from the other side: a test writes through a
// defaults object and parses the plist on disk, or plants a file and reads it through an object.
// That file is the state that objects, planted files and forked children share. Nothing is flushed
// before the file is looked at, so setters must have written it by the time they return. Forked
// writers have to be waited for before the final file is judged.
constexpr const char* kSuite = "com.quillworks.ardent4.prefs";
constexpr const char* kSuiteFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";

id suite(const char* name = kSuite) {
    return autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel,
                                name ? ns::str(name) : static_cast<id>(nullptr)));
}

// Goes past NSUserDefaults, so a value that lived only in a defaults object's memory would not be
// found here.
id onFile(const char* devicePath = kSuiteFile) { return ns::readPropertyListFile(devicePath); }

ns::NSNumber::Kind kindOf(id number) { return static_cast<ns::NSNumber*>(number)->kind; }

class UserDefaultsTest : public FoundationTest {};

TEST_F(UserDefaultsTest, SuiteFileIsBinaryInThePreferencesFolder) {
    send(suite(), "setBool:forKey:"_sel, true, ns::str("kARDEnabled"));
    std::optional<std::vector<uint8_t>> bytes = ns::readDeviceFile(kSuiteFile, device::FileKind::data);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
    id stored = ns::objectForKey(onFile(), "kARDEnabled");
    ASSERT_TRUE(ns::isNumber(stored));
    EXPECT_EQ(kindOf(stored), ns::NSNumber::Kind::boolean);
    id again = suite();  // a second object on the same suite reads what the first wrote
    EXPECT_TRUE(send<bool>(again, "synchronize"_sel));
    EXPECT_TRUE(send<bool>(again, "boolForKey:"_sel, ns::str("kARDEnabled")));
}

// A write re-reads the file first, so keys another writer put there stay.
TEST_F(UserDefaultsTest, WritesKeepKeysOthersWroteMeanwhile) {
    id defaults = suite();
    send(defaults, "setInteger:forKey:"_sel, 5l, ns::str("kARDIconColumns"));
    writeHostFile(kSuiteFile, "{ kARDIconColumns = 6; kARDDockIcons = 5; }");  // another process's whole-file write
    send(defaults, "setBool:forKey:"_sel, true, ns::str("kARDIconLayout"));

    id stored = onFile();
    // Two keys from the outside write and kARDIconLayout. Had the object written back its own
    // memory, there would be 2 keys, with kARDIconColumns at 5.
    EXPECT_EQ(ns::count(stored), 3u);
    EXPECT_EQ(ns::text(ns::objectForKey(stored, "kARDIconColumns")), "6");
    EXPECT_EQ(ns::text(ns::objectForKey(stored, "kARDDockIcons")), "5");
    // The object that once stored 5 now gives 6, so it took over the outside value; the brace
    // format holds it as text, and the read converts it.
    EXPECT_EQ(send<long>(defaults, "integerForKey:"_sel, ns::str("kARDIconColumns")), 6);
}

TEST_F(UserDefaultsTest, TypedReadsConvertNumbersAndStrings) {
    writeHostFile(kSuiteFile, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>yes</key><string>YES</string>
  <key>twelve</key><string>12</string>
  <key>real</key><real>3.75</real>
  <key>on</key><true/>
  <key>list</key><array><string>a</string></array>
  <key>table</key><dict><key>k</key><string>v</string></dict>
</dict></plist>)");
    id defaults = suite();
    struct Case {
        const char* key;
        bool b;
        long i;
        double d;
        const char* s;  // nullptr: no string
    };
    // Strings, numbers and booleans convert to each other: 3.75 is cut to 3 as a long, true reads
    // as the string 1, and YES is true yet 0 as a number. Containers and missing keys give false,
    // 0 and no string.
    const Case cases[] = {
        {"yes", true, 0, 0, "YES"},     {"twelve", true, 12, 12, "12"}, {"real", true, 3, 3.75, "3.75"},
        {"on", true, 1, 1, "1"},        {"list", false, 0, 0, nullptr}, {"table", false, 0, 0, nullptr},
        {"absent", false, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        id key = ns::str(c.key);
        EXPECT_EQ(send<bool>(defaults, "boolForKey:"_sel, key), c.b) << c.key;
        EXPECT_EQ(send<long>(defaults, "integerForKey:"_sel, key), c.i) << c.key;
        EXPECT_EQ(send<double>(defaults, "doubleForKey:"_sel, key), c.d) << c.key;
        EXPECT_EQ(send<float>(defaults, "floatForKey:"_sel, key), float(c.d)) << c.key;
        id s = send<id>(defaults, "stringForKey:"_sel, key);
        // Absence is spelled out on both sides, because comparing a std::string with a null
        // pointer is undefined.
        EXPECT_EQ(s ? ns::text(s) : "(none)", c.s ? c.s : "(none)") << c.key;
    }
    EXPECT_EQ(ns::count(send<id>(defaults, "arrayForKey:"_sel, ns::str("list"))), 1u);
    EXPECT_EQ(send<id>(defaults, "arrayForKey:"_sel, ns::str("table")), nullptr);
    EXPECT_EQ(ns::text(ns::objectForKey(send<id>(defaults, "dictionaryForKey:"_sel, ns::str("table")), "k")), "v");
    EXPECT_EQ(send<id>(defaults, "dictionaryForKey:"_sel, ns::str("list")), nullptr);
    EXPECT_EQ(ns::count(send<id>(defaults, "dictionaryRepresentation"_sel)), 6u);
}

TEST_F(UserDefaultsTest, SettersStoreTheirTypesAndNothingRemoves) {
    id defaults = suite();
    send(defaults, "setBool:forKey:"_sel, true, ns::str("bool"));
    send(defaults, "setInteger:forKey:"_sel, -3l, ns::str("integer"));
    send(defaults, "setFloat:forKey:"_sel, 1.5f, ns::str("float"));
    send(defaults, "setDouble:forKey:"_sel, 2.25, ns::str("double"));
    send(defaults, "setObject:forKey:"_sel, ns::str("#3f4c6b"), ns::str("string"));
    send(defaults, "setValue:forKey:"_sel, ns::array({ns::str("com.apple.mobilesafari")}), ns::str("list"));

    id stored = onFile();
    EXPECT_EQ(kindOf(ns::objectForKey(stored, "bool")), ns::NSNumber::Kind::boolean);
    EXPECT_EQ(kindOf(ns::objectForKey(stored, "integer")), ns::NSNumber::Kind::integer);
    EXPECT_EQ(send<double>(ns::objectForKey(stored, "float"), "doubleValue"_sel), 1.5);
    EXPECT_EQ(send<double>(ns::objectForKey(stored, "double"), "doubleValue"_sel), 2.25);
    EXPECT_EQ(ns::text(ns::valueForKey(defaults, "string")), "#3f4c6b");
    EXPECT_EQ(ns::text(ns::objectAt(ns::objectForKey(stored, "list"), 0)), "com.apple.mobilesafari");

    // Removal is tried three ways: directly, and by a nil through each generic setter. Of the six
    // keys, double, string and list stay.
    send(defaults, "removeObjectForKey:"_sel, ns::str("bool"));
    send(defaults, "setObject:forKey:"_sel, static_cast<id>(nullptr), ns::str("integer"));
    send(defaults, "setValue:forKey:"_sel, static_cast<id>(nullptr), ns::str("float"));
    EXPECT_EQ(ns::count(onFile()), 3u);
    EXPECT_EQ(send<id>(defaults, "objectForKey:"_sel, ns::str("bool")), nullptr);
}

TEST_F(UserDefaultsTest, ValuesThatAreNoPropertyListAreRefused) {
    id defaults = suite();
    send(defaults, "setInteger:forKey:"_sel, 1l, ns::str("kept"));
    try {
        send(defaults, "setObject:forKey:"_sel, send<id>(lookUpClass("NSNull"), "null"_sel), ns::str("bad"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSInvalidArgumentException");
    }
    EXPECT_EQ(ns::count(onFile()), 1u);
}

// A file that is no dictionary reads as an empty suite, and the next write
// replaces it with a good one.
TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsReplacedByTheNextWrite) {
    // The second is well-formed but an array, and the third has a binary header with no valid
    // body, so neither parsing nor the header alone may count as success.
    const std::string contents[] = {"{ unterminated", "( a, b )", "bplist00 and then nothing", "", "just words here"};
    for (const std::string& damaged : contents) {
        writeHostFile(kSuiteFile, damaged);
        id defaults = suite();
        EXPECT_EQ(send<id>(defaults, "objectForKey:"_sel, ns::str("a")), nullptr) << damaged;
        EXPECT_EQ(ns::count(send<id>(defaults, "dictionaryRepresentation"_sel)), 0u) << damaged;
        send(defaults, "setBool:forKey:"_sel, true, ns::str("kARDEnabled"));
        id stored = onFile();
        ASSERT_TRUE(ns::isDictionary(stored)) << damaged;
        EXPECT_EQ(ns::count(stored), 1u) << damaged;
    }
}

TEST_F(UserDefaultsTest, SuitesOutsideThePreferencesFolderAreRefused) {
    // A name becomes a file name, so path parts in it could lead elsewhere: ../escape would end up
    // as /var/mobile/Library/escape.plist. Refusal shows as a nil object, not an exception.
    for (const char* name : {"NSGlobalDomain", "../escape", "a/b", "", "..", "."})
        EXPECT_EQ(suite(name), nullptr) << name;
    EXPECT_NE(suite(nullptr), nullptr);  // nothing names the standard suite
}

// The standard suite is the main bundle's identifier; without one, the process name.
TEST_F(UserDefaultsTest, StandardSuiteFollowsTheMainBundleOrTheProcessName) {
    device::setProcess({true, "Preferences", {"/Applications/Preferences.app/Preferences"}});
    writeHostFile("/Applications/Preferences.app/Info.plist", "{ CFBundleIdentifier = com.apple.Preferences; }");
    id standard = send<id>(lookUpClass("NSUserDefaults"), "standardUserDefaults"_sel);
    EXPECT_EQ(standard, send<id>(lookUpClass("NSUserDefaults"), "standardUserDefaults"_sel));
    send(standard, "setBool:forKey:"_sel, true, ns::str("a"));
    EXPECT_TRUE(fs::exists(root / "var/mobile/Library/Preferences/com.apple.Preferences.plist"));

    device::setProcess({true, "backboardd", {"/usr/libexec/backboardd"}});
    // No Info.plist was planted beside this executable, so the name falls back to backboardd; the
    // suite must be worked out from the current process, not from the one before.
    send(suite(nullptr), "setBool:forKey:"_sel, true, ns::str("b"));
    EXPECT_TRUE(fs::exists(root / "var/mobile/Library/Preferences/backboardd.plist"));
}

// Waits for a child and tells whether it exited cleanly.
bool exitedCleanly(pid_t child) {
    int status = 0;
    // The status is valid only if waitpid returned this child. A child killed by a signal fails
    // WIFEXITED. The wait also reaps the child, so a second call for it would give false.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `work` in a child process with its own pool.
template <class Work>
pid_t inChild(Work work) {
    pid_t child = ::fork();
    // The child leaves by _exit, so it does not go on with the parent's tests or run exit
    // handlers. The inner block closes first because _exit runs no destructors, and the pool would
    // otherwise not drain.
    if (child == 0) {
        {
            AutoreleasePool childPool;
            work();
        }
        ::_exit(0);
    }
    return child;
}

// A reader polling the file while another process writes never meets a torn one.
TEST_F(UserDefaultsTest, ReaderNeverSeesATornFileWhileAnotherProcessWrites) {
    constexpr int kWrites = 300;
    std::string padding(2000, 'x');  // large enough that a write is many syscalls
    pid_t writer = inChild([&] {
        id defaults = suite();
        for (int i = 0; i < kWrites; ++i)
            send(defaults, "setObject:forKey:"_sel, ns::str(padding + std::to_string(i)), ns::str("k" + std::to_string(i % 40)));
    });
    ASSERT_GT(writer, 0);

    int torn = 0;
    int status = 0;
    for (int poll = 0; poll < 1'000'000 && ::waitpid(writer, &status, WNOHANG) == 0; ++poll) {
        AutoreleasePool turn;
        std::optional<std::vector<uint8_t>> bytes = ns::readDeviceFile(kSuiteFile, device::FileKind::data);
        if (bytes && !ns::isDictionary(ns::readPropertyList(*bytes))) ++torn;
    }
    if (::waitpid(writer, &status, WNOHANG) == 0) ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(ns::count(onFile()), 40u);
}

// Two processes writing different keys at the same time lose none of them.
TEST_F(UserDefaultsTest, ConcurrentWritersOfDifferentKeysKeepEveryKey) {
    constexpr int kKeys = 60;
    auto writeKeys = [](const std::string& prefix) {
        // The prefix is captured by value because the returned closure outlives the parameter.
        return [prefix] {
            id defaults = suite();
            for (int i = 0; i < kKeys; ++i) send(defaults, "setInteger:forKey:"_sel, long(i), ns::str(prefix + std::to_string(i)));
        };
    };
    pid_t first = inChild(writeKeys("first"));
    pid_t second = inChild(writeKeys("second"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(exitedCleanly(first));
    EXPECT_TRUE(exitedCleanly(second));
    id stored = onFile();
    // Expects 120. If both read the same file and each wrote back a whole one, the later would
    // drop the earlier's key; reading and replacing must exclude the other process.
    EXPECT_EQ(ns::count(stored), size_t(2 * kKeys));
    EXPECT_EQ(ns::text(send<id>(ns::objectForKey(stored, "second59"), "stringValue"_sel)), "59");
}

}  // namespace
