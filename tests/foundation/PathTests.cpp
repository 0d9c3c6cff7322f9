// Device paths stay below the device root whatever they hold: "..", links
// with absolute or relative targets, link loops, odd names. And the two
// paths the settings are known by reach the same file.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FoundationTest.h"
#include "Journal.h"
#include "PropertyList.h"

using namespace rt;
using namespace foundation_tests;

namespace {

class PathTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        fs::create_directories(root / "var/jb/var");
        fs::create_directories(root / "var/mobile/Library/Preferences");
        fs::create_symlink("/etc", root / "var/evil");                  // an absolute target is a device path
        fs::create_symlink("../../../../../..", root / "var/up");       // climbs further than the root
        fs::create_symlink("/loopB", root / "loopA");
        fs::create_symlink("/loopA", root / "loopB");
        fs::create_symlink("self", root / "var/self");
        fs::create_symlink("/var/mobile", root / "var/jb/var/mobile");  // the rootless layout's alias
    }

    bool isBelowRoot(const fs::path& host) const {
        fs::path relative = host.lexically_normal().lexically_relative(root);
        return !relative.empty() && *relative.begin() != "..";
    }
};

TEST_F(PathTest, PathsThatTryToLeaveTheRootAreConfinedOrRefused) {
    struct Case {
        std::string devicePath;
        std::optional<std::string> below;  // the host path under the root; nothing: refused
    };
    const Case cases[] = {
        {"/../../etc/passwd", "etc/passwd"},
        {"/var/../../x", "x"},
        {"/var/evil/passwd", "etc/passwd"},
        {"/var/up/etc/passwd", "etc/passwd"},
        {"/var/missing/../../../x", "x"},
        {"/var//mobile/./Library/", "var/mobile/Library"},
        {"/loopA/x", std::nullopt},
        {"/var/self", std::nullopt},
        {"var/mobile", std::nullopt},
        {"", std::nullopt},
        {std::string("/var/mobile\0/../../x", 20), std::nullopt},
        {"/var/" + std::string(256, 'n'), std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<fs::path> host = device::hostPath(c.devicePath);
        std::string shown = c.devicePath.substr(0, 40);
        if (!c.below) {
            EXPECT_EQ(host, std::nullopt) << shown;
            continue;
        }
        ASSERT_TRUE(host) << shown;
        EXPECT_TRUE(isBelowRoot(*host)) << shown << " -> " << *host;
        EXPECT_EQ(*host, root / *c.below) << shown;
    }
    EXPECT_EQ(device::hostPath("/"), root);
}

// A read finds what the resolution above finds: through an escaping path, the
// file inside the root, never the host's; a loop, a folder or a refused path
// reads as nothing.
TEST_F(PathTest, ReadsThroughEscapingPathsFindTheFileInsideTheRoot) {
    fs::create_directories(root / "etc");
    std::ofstream(root / "etc/passwd") << "inside";
    for (const char* path : {"/../../etc/passwd", "/var/evil/passwd", "/var/up/etc/passwd", "/var/evil/../etc/passwd"}) {
        std::optional<std::vector<uint8_t>> bytes = device::readFile(path, device::FileKind::data).bytes;
        ASSERT_TRUE(bytes) << path;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "inside") << path;
    }
    for (const char* path : {"/loopA/x", "/var/self", "var/mobile", "", "/var", "/var/jb/var/mobile", "/etc/missing"})
        EXPECT_EQ(device::readFile(path, device::FileKind::data).bytes, std::nullopt) << path;
}

// Nothing written through a device path lands outside the root.
TEST_F(PathTest, WritesThroughEscapingPathsLandInsideTheRoot) {
    ASSERT_TRUE(ns::writeFileAtomically("/var/evil/../../../outside.txt", {'x'}));
    ASSERT_TRUE(ns::writeFileAtomically("/var/evil/hosts", {'y'}));
    EXPECT_TRUE(fs::exists(root / "outside.txt"));
    EXPECT_TRUE(fs::exists(root / "etc/hosts"));
    EXPECT_FALSE(fs::exists(root.parent_path() / "outside.txt"));
}

TEST_F(PathTest, BothSettingsPathsAreTheSameFile) {
    EXPECT_EQ(device::hostPath("/var/jb/var/mobile/Library/Preferences/x.plist"),
              device::hostPath("/var/mobile/Library/Preferences/x.plist"));

    // The settings pane writes by suite; the power menu reads the rootless path.
    id pane = autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel,
                                   ns::str("com.quillworks.ardent4.prefs")));
    send(pane, "setObject:forKey:"_sel, ns::str("Off"), ns::str("PowerDown-String"));
    id read = send<id>(lookUpClass("NSDictionary"), "dictionaryWithContentsOfFile:"_sel,
                       ns::str("/var/jb/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist"));
    EXPECT_EQ(ns::text(ns::objectForKey(read, "PowerDown-String")), "Off");
}

}  // namespace

namespace {

// Each kind of outside file is read whole up to its bound and not at all past
// it, however the file came to be that large (sparse here, so nothing is
// written): the reader notes it as unreadable, too large.
TEST_F(PathTest, AFileLargerThanItsKindTakesIsNotRead) {
    using device::FileKind;
    for (FileKind kind : {FileKind::propertyList, FileKind::image, FileKind::font, FileKind::deviceState, FileKind::data}) {
        SCOPED_TRACE(int(kind));
        size_t largest = device::largestFile(kind);
        fs::path host = root / "var/big";
        std::ofstream(host).close();
        fs::resize_file(host, largest);
        device::FileBytes atTheBound = device::readFile("/var/big", kind);
        ASSERT_TRUE(atTheBound.bytes);
        EXPECT_EQ(atTheBound.bytes->size(), largest);
        EXPECT_FALSE(atTheBound.tooLarge);
        fs::resize_file(host, largest + 1);
        for (const device::FileBytes& past : {device::readFile("/var/big", kind), device::readRegularFile(host, kind)}) {
            EXPECT_FALSE(past.bytes);
            EXPECT_TRUE(past.tooLarge);
        }
    }
    fs::resize_file(root / "var/big", size_t(1) << 30);  // a gigabyte of settings
    EXPECT_EQ(ns::readPropertyListFile("/var/big"), nullptr);
    EXPECT_EQ(ns::readDeviceFile("/var/big", device::FileKind::data), std::nullopt);
    std::vector<std::string> notes;
    for (const JournalEntry& e : journalEntries())
        if (e.kind == JournalEntry::Kind::fileUnreadable) notes.push_back(e.name + ": " + e.note);
    EXPECT_EQ(notes, (std::vector<std::string>{"/var/big: too large", "/var/big: too large"}));
}

}  // namespace
