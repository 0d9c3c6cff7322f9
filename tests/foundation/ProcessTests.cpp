// The process as Foundation reports it: process information, the main
// bundle, bundles found by path and loaded, and the frameworks the platform
// notes, which together name the bundle identifiers the injector matches.
#include <unistd.h>

#include "Bundle.h"
#include "FoundationTest.h"
#include "Journal.h"
#include "PropertyList.h"
#include "RunLoop.h"

using namespace rt;
using namespace foundation_tests;

namespace {

// Gives the device a process identity and bundle folders below its root, then checks what
// NSProcessInfo and NSBundle report. The arguments passed to setProcess serve twice: they come
// back through process information, and the first one locates the main bundle. Other bundles are
// found by device path, described by their Info.plist and loaded on request. The main bundle,
// loaded bundles and noted frameworks then feed ns::loadedBundleIdentifiers. Identity and files
// have to be in place before the bundle or process is asked for.
id processInfo() { return send<id>(lookUpClass("NSProcessInfo"), "processInfo"_sel); }
id bundleAt(const char* devicePath) { return send<id>(lookUpClass("NSBundle"), "bundleWithPath:"_sel, ns::str(devicePath)); }
std::string identifierOf(id bundle) { return ns::text(send<id>(bundle, "bundleIdentifier"_sel)); }

class ProcessTest : public FoundationTest {};

// ---- process information -------------------------------------------------------

TEST_F(ProcessTest, ProcessInformationIsTheIdentityTheDeviceGave) {
    // The leading true is what lets the process have information; the next test passes false and
    // gets null.
    device::setProcess({true, "SpringBoard", {"/System/Library/CoreServices/SpringBoard.app/SpringBoard", "-x"}});
    // Uptime is the device clock less the boot time: the fixture sets the clock to kStart, so it
    // reads 100, then 105 once the clock advances by 5. Whole numbers of this size are exact in a
    // double, so plain equality holds.
    device::state().bootTime = kStart - 100;
    id info = processInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ns::text(send<id>(info, "processName"_sel)), "SpringBoard");
    id arguments = send<id>(info, "arguments"_sel);
    ASSERT_EQ(ns::count(arguments), 2u);
    EXPECT_EQ(ns::text(ns::objectAt(arguments, 0)), "/System/Library/CoreServices/SpringBoard.app/SpringBoard");
    EXPECT_EQ(ns::count(send<id>(info, "environment"_sel)), 0u);
    // Unlike the name and arguments, the process identifier is the real one of the running test
    // program.
    EXPECT_EQ(send<int>(info, "processIdentifier"_sel), int(getpid()));
    EXPECT_EQ(send<double>(info, "systemUptime"_sel), 100);
    ns::advanceClock(5);
    EXPECT_EQ(send<double>(info, "systemUptime"_sel), 105);
}

TEST_F(ProcessTest, AProcessWithoutInformationHasNone) {
    // Name and executable match the test above, so the flag alone makes the difference.
    device::setProcess({false, "SpringBoard", {"/System/Library/CoreServices/SpringBoard.app/SpringBoard"}});
    EXPECT_EQ(processInfo(), nullptr);
}

// ---- bundles by path -----------------------------------------------------------

// Info.plist may be in any of the three forms.
TEST_F(ProcessTest, BundlesReadInfoPlistInAnyForm) {
    id info = ns::makeDictionary();
    static_cast<ns::NSDictionary*>(info)->set(ns::makeString("CFBundleIdentifier"), ns::makeString("com.test.binary"));
    // The binary form comes from the library's own writer, so this case depends on writing as well
    // as reading.
    std::vector<uint8_t> binary = ns::writePropertyList(info, ns::PlistFormat::binary);
    // Built from a range, not a C string, because binary data may hold zero bytes that would cut
    // it short.
    writeHostFile("/Library/Binary.bundle/Info.plist", std::string(binary.begin(), binary.end()));
    writeHostFile("/Library/Xml.bundle/Info.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                  "<string>com.test.xml</string></dict></plist>");
    writeHostFile("/Library/Old.bundle/Info.plist", "{ CFBundleIdentifier = com.test.old; Extra = ( a ); }");
    fs::create_directories(root / "Library/Bare.bundle");

    EXPECT_EQ(identifierOf(bundleAt("/Library/Binary.bundle")), "com.test.binary");
    EXPECT_EQ(identifierOf(bundleAt("/Library/Xml.bundle")), "com.test.xml");
    id old = bundleAt("/Library/Old.bundle");
    EXPECT_EQ(identifierOf(old), "com.test.old");
    // One element shows that ( a ) was read as an array; the two entries counted next are the
    // identifier and Extra.
    EXPECT_EQ(ns::count(send<id>(old, "objectForInfoDictionaryKey:"_sel, ns::str("Extra"))), 1u);
    EXPECT_EQ(ns::count(send<id>(old, "infoDictionary"_sel)), 2u);
    EXPECT_EQ(ns::text(send<id>(old, "bundlePath"_sel)), "/Library/Old.bundle");

    id bare = bundleAt("/Library/Bare.bundle");
    ASSERT_NE(bare, nullptr);  // a folder without Info.plist is still a bundle
    // Compared as an object, since identifierOf returns a string and could not show that the
    // identifier is null.
    EXPECT_EQ(send<id>(bare, "bundleIdentifier"_sel), nullptr);
    EXPECT_EQ(ns::count(send<id>(bare, "infoDictionary"_sel)), 0u);
    EXPECT_EQ(bundleAt("/Library/Missing.bundle"), nullptr);
    // The folder exists, but without the leading slash this is not a device path.
    EXPECT_EQ(bundleAt("Library/Old.bundle"), nullptr);
    // Compares pointers: the trailing slash must not lead to a second object for the same folder.
    EXPECT_EQ(bundleAt("/Library/Old.bundle/"), old);  // one object per folder
}

TEST_F(ProcessTest, ResourcesAreFilesInTheBundleFolder) {
    writeHostFile("/Library/PreferenceBundles/Pane.bundle/Root.plist", "{}");
    id pane = bundleAt("/Library/PreferenceBundles/Pane.bundle");
    id found = send<id>(pane, "pathForResource:ofType:"_sel, ns::str("Root"), ns::str("plist"));
    EXPECT_EQ(ns::text(found), "/Library/PreferenceBundles/Pane.bundle/Root.plist");
    // With a null type the name is taken whole, extension included, and reaches the same file as
    // "Root" with "plist".
    EXPECT_EQ(ns::text(send<id>(pane, "pathForResource:ofType:"_sel, ns::str("Root.plist"), static_cast<id>(nullptr))),
              "/Library/PreferenceBundles/Pane.bundle/Root.plist");
    EXPECT_EQ(send<id>(pane, "pathForResource:ofType:"_sel, ns::str("Missing"), ns::str("plist")), nullptr);
    EXPECT_EQ(send<id>(pane, "pathForResource:ofType:"_sel, static_cast<id>(nullptr), ns::str("plist")), nullptr);
}

// ---- loading ---------------------------------------------------------------------

void installLoadableBundle(const fs::path& root, const std::string& folder, const std::string& info) {
    // substr(1) drops the leading slash, since appending an absolute path would replace root.
    fs::create_directories(root / folder.substr(1));
    // The copy is named "Pane" whatever the Info.plist says, so a caller makes loading succeed or
    // fail through the info text alone.
    fs::copy_file(LOADABLE_BUNDLE, root / folder.substr(1) / "Pane", fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // bundle reads it.
    std::ofstream(root / folder.substr(1) / "Info.plist") << info;
}

TEST_F(ProcessTest, LoadingOpensTheExecutableAndFindsThePrincipalClass) {
    installLoadableBundle(root, "/Library/PreferenceBundles/Pane.bundle",
                          "{ CFBundleExecutable = Pane; CFBundleIdentifier = com.test.pane; NSPrincipalClass = LoadablePrincipal; }");
    id pane = bundleAt("/Library/PreferenceBundles/Pane.bundle");
    // Finding a bundle only describes it; its code is not loaded until asked for.
    EXPECT_FALSE(send<bool>(pane, "isLoaded"_sel));
    EXPECT_EQ(ns::text(send<id>(pane, "executablePath"_sel)), "/Library/PreferenceBundles/Pane.bundle/Pane");
    // The class must be unknown up to here, or finding it later would not prove that the load
    // brought it in. Nothing earlier in the same process may have loaded this image.
    ASSERT_EQ(lookUpClass("LoadablePrincipal"), nullptr);

    Class principal = send<Class>(pane, "principalClass"_sel);  // loads first
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(principal, lookUpClass("LoadablePrincipal"));
    EXPECT_TRUE(send<bool>(pane, "isLoaded"_sel));
    EXPECT_TRUE(send<bool>(pane, "load"_sel));  // a second load is no work

    id all = send<id>(lookUpClass("NSBundle"), "allBundles"_sel);
    EXPECT_TRUE(send<bool>(all, "containsObject:"_sel, pane));
    // The loaded bundle's identifier joins the list at its end.
    EXPECT_EQ(ns::loadedBundleIdentifiers().back(), "com.test.pane");
    // principalClass and the explicit load both ask for loading, yet the journal may hold just one
    // entry for this image.
    int loads = 0;
    for (const JournalEntry& e : journalEntries())
        if (e.kind == JournalEntry::Kind::imageLoaded && e.name == "/Library/PreferenceBundles/Pane.bundle/Pane") ++loads;
    EXPECT_EQ(loads, 1);
}

TEST_F(ProcessTest, LoadingFailsWithoutALoadableExecutable) {
    // Three different failures: no executable is named although Pane is there, the named file is
    // absent, and the named file exists but is text, not a loadable image.
    installLoadableBundle(root, "/Library/NoName.bundle", "{ CFBundleIdentifier = com.test.noname; }");
    installLoadableBundle(root, "/Library/Missing.bundle", "{ CFBundleExecutable = Absent; }");
    installLoadableBundle(root, "/Library/Text.bundle", "{ CFBundleExecutable = Info.plist; NSPrincipalClass = LoadablePrincipal; }");
    for (const char* folder : {"/Library/NoName.bundle", "/Library/Missing.bundle", "/Library/Text.bundle"}) {
        id bundle = bundleAt(folder);
        ASSERT_NE(bundle, nullptr) << folder;
        EXPECT_FALSE(send<bool>(bundle, "load"_sel)) << folder;
        EXPECT_FALSE(send<bool>(bundle, "isLoaded"_sel)) << folder;
        // The Text bundle names a class that the test above may already have registered. Null is
        // still expected, so the answer has to depend on the load and not on the class name alone.
        EXPECT_EQ(send<Class>(bundle, "principalClass"_sel), nullptr) << folder;
    }
    EXPECT_EQ(ns::count(send<id>(lookUpClass("NSBundle"), "allBundles"_sel)), 0u);  // no main bundle either
}

// ---- the main bundle and the frameworks -------------------------------------------

TEST_F(ProcessTest, MainBundleIsTheFolderOfTheExecutable) {
    device::setProcess({true, "MobileSMS", {"/Applications/MobileSMS.app/MobileSMS"}});
    writeHostFile("/Applications/MobileSMS.app/Info.plist", "{ CFBundleIdentifier = com.apple.MobileSMS; }");
    id main = send<id>(lookUpClass("NSBundle"), "mainBundle"_sel);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ns::text(send<id>(main, "bundlePath"_sel)), "/Applications/MobileSMS.app");
    // The Info.plist names no executable, so this path comes from the first argument; the bundle
    // path is the same without its last part.
    EXPECT_EQ(ns::text(send<id>(main, "executablePath"_sel)), "/Applications/MobileSMS.app/MobileSMS");
    EXPECT_EQ(identifierOf(main), "com.apple.MobileSMS");
    // Counts as loaded with no call to load, as its executable is the running process.
    EXPECT_TRUE(send<bool>(main, "isLoaded"_sel));

    // Without arguments there is no executable path to take a folder from, so there is no main
    // bundle, even with process information allowed.
    device::setProcess({true, "nameless", {}});
    EXPECT_EQ(send<id>(lookUpClass("NSBundle"), "mainBundle"_sel), nullptr);
}

// The injector matches filters against the main bundle's identifier and
// those of the frameworks registered in the process.
TEST_F(ProcessTest, LoadedIdentifiersAreMainBundleThenFrameworksWithoutRepeats) {
    device::setProcess({true, "SpringBoard", {"/System/Library/CoreServices/SpringBoard.app/SpringBoard"}});
    writeHostFile("/System/Library/CoreServices/SpringBoard.app/Info.plist", "{ CFBundleIdentifier = com.apple.springboard; }");
    writeHostFile("/System/Library/Frameworks/UIKit.framework/Info.plist", "{ CFBundleIdentifier = com.apple.UIKit; }");
    // A framework folder with no Info.plist has no identifier: it is left out of the identifiers
    // but still listed among the frameworks.
    fs::create_directories(root / "System/Library/PrivateFrameworks/Nameless.framework");

    ns::noteFrameworkLoaded("/System/Library/Frameworks/UIKit.framework");
    // The same folder with a trailing slash must not add a second framework or identifier.
    ns::noteFrameworkLoaded("/System/Library/Frameworks/UIKit.framework/");
    ns::noteFrameworkLoaded("/System/Library/PrivateFrameworks/Nameless.framework");

    EXPECT_EQ(ns::loadedBundleIdentifiers(), (std::vector<std::string>{"com.apple.springboard", "com.apple.UIKit"}));
    std::vector<std::string> frameworks;
    id all = send<id>(lookUpClass("NSBundle"), "allFrameworks"_sel);
    for (unsigned long i = 0; i < ns::count(all); ++i) frameworks.push_back(ns::text(send<id>(ns::objectAt(all, i), "bundlePath"_sel)));
    // Foundation comes first although the test never notes it, and the others follow in the order
    // they were noted. It has no Info.plist in this root and adds nothing to the identifiers
    // above.
    EXPECT_EQ(frameworks, (std::vector<std::string>{"/System/Library/Frameworks/Foundation.framework",
                                                    "/System/Library/Frameworks/UIKit.framework",
                                                    "/System/Library/PrivateFrameworks/Nameless.framework"}));
}

}  // namespace
