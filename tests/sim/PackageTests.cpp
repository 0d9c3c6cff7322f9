// The package and the device's package manager, as a user meets them: the
// build's .deb read back with dpkg-deb; hostile packages refused in one line
// with status 2 and the device (and a canary outside it) left as it was; an
// upgrade that drops a file; removal that keeps the settings and the user's
// own files; a second package beside the first.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "Command.h"
#include "Install.h"
#include "PackageMaker.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;
using Kind = ArchiveEntry::Kind;

namespace {

// These tests drive dpkg-deb, ar, readelf and ardsim as separate processes and judge them by
// status, output and the files left on disk. Packages under test are built in memory by
// makePackage, written out by writePackage and handed to ardsim by path. Each test works on a
// device root of its own, either a TestDevice or the scratch folder of HostileInstall, so no test
// needs another to run first. Within a test the order matters, since each install, upgrade or
// removal starts from the state the step before it left.
const std::string kSettings = "com.quillworks.ardent4.prefs";

// Binary mode keeps library bytes exact. A file that can't be opened reads as an empty string
// rather than an error, so a check that some text is absent also needs proof that the file exists.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opening truncates, so a second package under the same name replaces the first. The temporary
// stream closes at the end of its statement, which puts all the bytes on disk before another
// process is given the path.
fs::path writePackage(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::path file = folder / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// A set drops order and repeats, and its count() matches whole lines only: " Version: 4.0.0" is
// not found in " Version: 4.0.0-1".
std::set<std::string> lines(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
}

// Each non-folder of `dpkg-deb --contents`, by its path.
std::set<std::string> packagedFiles(const std::string& contents) {
    std::set<std::string> files;
    for (const std::string& line : lines(contents)) {
        // The path is the rest of the line after " ./", so blanks inside it survive: a line ending
        // in " ./var/jb/Library/Tweak Support/a" gives "var/jb/Library/Tweak Support/a". Splitting
        // at blanks would cut it short. A link keeps its " -> target" and so would stand out as an
        // unexpected entry.
        size_t name = line.find(" ./");
        if (!line.starts_with("d") && name != std::string::npos) files.insert(line.substr(name + 3));
    }
    return files;
}

std::set<std::string> filesBelow(const fs::path& folder, const std::string& at) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(at + "/" + fs::relative(entry.path(), folder).string());
    return files;
}

TEST(Package, TheBuildsPackageIsTheProductsAtTheirDevicePathsAndNothingElse) {
    std::string deb = sim::builtPackage().string();
    EXPECT_EQ(sim::builtPackage().filename().string(), "com.quillworks.ardent4_4.0.0_" ARD_ARCHITECTURE ".deb");

    CommandResult info = runCommand("/usr/bin/dpkg-deb", {"--info", deb});
    ASSERT_EQ(info.status, 0) << info.err;
    std::set<std::string> fields = lines(info.out);
    for (const char* field : {" Package: com.quillworks.ardent4", " Name: Ardent", " Version: 4.0.0",
                              " Architecture: " ARD_ARCHITECTURE, " Section: Tweaks",
                              " Depends: mobilesubstrate, preferenceloader, firmware (>= 15.0)"})
        EXPECT_TRUE(fields.count(field)) << field << "\n" << info.out;
    // Only the presence of these fields is checked, not their values. The newline and blank in
    // front tie each one to the start of a line, so the same word inside another field's text does
    // not count.
    for (const char* field : {"\n Maintainer: ", "\n Author: ", "\n Description: "})
        EXPECT_NE(info.out.find(field), std::string::npos) << field;
    // The comparison covers the order of the members as well as their names, and the .xz endings
    // fix the compression of both inner archives.
    EXPECT_EQ(runCommand("/usr/bin/ar", {"t", deb}).out, "debian-binary\ncontrol.tar.xz\ndata.tar.xz\n");

    const fs::path source = ARD_SOURCE;
    const std::string bundle = "var/jb/Library/PreferenceBundles/ArdentPrefs.bundle";
    std::set<std::string> expected = {
        "var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib",
        "var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.plist",
        bundle + "/ArdentPrefs",
        bundle + "/Info.plist",
        "var/jb/Library/PreferenceLoader/Preferences/ArdentPrefs.plist",
        "var/jb/usr/lib/libLumen.dylib",
    };
    // The resources and support files are read from the source tree, so adding one there needs no
    // change here, while leaving it out of the package fails the test. A path already in the set
    // is simply not merged a second time.
    expected.merge(filesBelow(source / "prefs" / "resources", bundle));
    expected.merge(filesBelow(source / "support", "var/jb/Library/Tweak Support/Tarnwick/Ardent 4"));
    CommandResult contents = runCommand("/usr/bin/dpkg-deb", {"--contents", deb});
    ASSERT_EQ(contents.status, 0) << contents.err;
    EXPECT_EQ(packagedFiles(contents.out), expected);
}

TEST(Package, ItsBinariesCarryNoPathIntoTheBuild) {
    TestDevice device;
    for (const char* binary : {"/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib",
                               "/var/jb/Library/PreferenceBundles/ArdentPrefs.bundle/ArdentPrefs",
                               "/var/jb/usr/lib/libLumen.dylib"}) {
        CommandResult dynamic = runCommand("/usr/bin/readelf", {"-d", device.hostPath(binary).string()});
        // This has to come before the two searches: a failed readelf or a missing file would give
        // them little or no text, and finding nothing there would look like success.
        ASSERT_EQ(dynamic.status, 0) << binary;
        // "PATH" catches both RPATH and RUNPATH entries of the dynamic section.
        EXPECT_EQ(dynamic.out.find("PATH"), std::string::npos) << binary << "\n" << dynamic.out;
        // Section names are stored as plain text in the binary, so a search of its bytes finds a
        // debug section without parsing the file.
        EXPECT_EQ(readFile(device.hostPath(binary)).find(".debug_info"), std::string::npos) << binary;
    }
}

// A device root two folders below a scratch folder, and a canary file where
// "../../x" from the root would land.
class HostileInstall : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ardent-hostile-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so the pattern must be a writable
        // string and is copied to scratch_ only afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        scratch_ = pattern;
        root_ = scratch_ / "devices" / "root";
        canary_ = scratch_ / "x";
        std::ofstream(canary_) << "canary";
        // With the real package installed, libLumen.dylib has an owner, which the case of a file
        // belonging to another package depends on.
        ASSERT_EQ(runArdsim(root_.string(), {"install", sim::builtPackage().string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    fs::path scratch_, root_, canary_;
};

TEST_F(HostileInstall, EachIsRefusedInOneLineWithStatusTwoAndChangesNothing) {
    // It comes before the hostile entry in the archives, so an installer that wrote entries while
    // still checking them would leave this file behind and change the snapshot.
    const ArchiveEntry harmless{"./var/jb/Library/Harmless/written-first.txt", Kind::file, "a file before the hostile one"};
    const std::string control = controlFor("com.example.hostile", "1.0");
    std::string good = makePackage(control, {harmless});
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;  // part of the one line
    };
    // The targets are chosen so that a missed check does visible damage. The link var/jb/out with
    // "../../../.." climbs from root/var/jb to var, the root, devices and then the scratch folder,
    // so writing out/x through it would overwrite the canary. The last case puts a newline in a
    // path, and the message must show it as "?" to stay on one line.
    const Case cases[] = {
        {"a path that climbs out", makePackage(control, {harmless, {"../../x", Kind::file, "pwned"}}), "climbs out"},
        {"an absolute path outside /var/jb", makePackage(control, {harmless, {canary_.string(), Kind::file, "pwned"}}),
         "outside /var/jb"},
        {"a link to /etc", makePackage(control, {harmless, {"./var/jb/etc", Kind::link, "/etc"}, {"./var/jb/etc/ardent-test", Kind::file, "pwned"}}),
         "points to /etc"},
        {"a link that climbs out", makePackage(control, {harmless, {"./var/jb/out", Kind::link, "../../../.."}, {"./var/jb/out/x", Kind::file, "pwned"}}),
         "points to ../../../.."},
        {"a truncated archive", good.substr(0, good.size() / 2), "not a package"},
        {"a control file without Package", makePackage("Version: 1.0\nArchitecture: all\n", {harmless}), "no Package field"},
        {"a file in the package database", makePackage(control, {harmless, {"./var/jb/var/lib/dpkg/status", Kind::file, ""}}),
         "package database"},
        {"a FIFO", makePackage(control, {harmless, {"./var/jb/Library/pipe", Kind::fifo, ""}}), "neither a file"},
        {"a path given twice", makePackage(control, {harmless, harmless}), "twice"},
        {"another architecture", makePackage("Package: com.example.arm\nVersion: 1.0\nArchitecture: iphoneos-arm64\n", {harmless}),
         "built for iphoneos-arm64"},
        {"a file the other package owns",
         makePackage(control, {harmless, {"./var/jb/usr/lib/libLumen.dylib", Kind::file, "not the real one"}}),
         "belongs to com.quillworks.ardent4"},
        {"not an archive at all", "!<arch>\nnonsense", "not a package"},
        {"a name that breaks the line", makePackage(control, {harmless, {"./etc/a\nsecond line", Kind::file, ""}}),
         "path /etc/a?second line is outside /var/jb"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so damage done by one is not blamed on the next. The package
        // file is written to the scratch folder, outside the root, and so does not itself alter
        // the snapshot.
        auto before = snapshot(root_);
        fs::path file = writePackage(scratch_, "hostile.deb", c.bytes);
        CommandResult run = runArdsim(root_.string(), {"install", file.string()});
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.out << run.err;
        EXPECT_TRUE(run.err.starts_with("ardsim: refused " + file.string() + ": ")) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        EXPECT_EQ(snapshot(root_), before) << c.what;
        EXPECT_EQ(readFile(canary_), "canary") << c.what;
        // Where "../x" from the root would land, one level short of the canary.
        EXPECT_FALSE(fs::exists(scratch_ / "devices" / "x")) << c.what;
    }
    // The file that the link to /etc would have let through, on the host itself.
    EXPECT_FALSE(fs::exists("/etc/ardent-test"));
    EXPECT_EQ(runArdsim(root_.string(), {"packages"}).out.find("com.example"), std::string::npos);
}

TEST(Install, AnUpgradeDropsWhatTheNewVersionLacksAndRemovalKeepsSettingsAndTheUsersFiles) {
    TestDevice device;
    const fs::path root = device.root();
    // Written before any of the installs and removals, so the read near the end shows that the
    // value outlived them all.
    ASSERT_EQ(runArdsim(root, {"defaults", "write", kSettings, "kARDIconColumns", "-int", "5"}).status, 0);
    const std::string folder = "./var/jb/Library/Demo";
    std::string v1 = makePackage(controlFor("com.example.demo", "1.0"),
                                 {{folder, Kind::folder, ""},
                                  {folder + "/kept.txt", Kind::file, "one"},
                                  {folder + "/dropped.txt", Kind::file, "old"},
                                  {folder + "/Deep", Kind::folder, ""},
                                  {folder + "/Deep/deeper.txt", Kind::file, "deep"},
                                  {folder + "/current", Kind::link, "kept.txt"}});
    // Against the first version this changes kept.txt, adds added.txt, points the link elsewhere,
    // and lacks dropped.txt and the whole Deep folder.
    std::string v2 = makePackage(controlFor("com.example.demo", "2.0"),
                                 {{folder, Kind::folder, ""},
                                  {folder + "/kept.txt", Kind::file, "two"},
                                  {folder + "/added.txt", Kind::file, "new"},
                                  {folder + "/current", Kind::link, "added.txt"}});
    auto at = [&](const std::string& name) { return root / "var/jb/Library/Demo" / name; };
    fs::path file = writePackage(root, "demo.deb", v1);
    CommandResult first = runArdsim(root, {"install", file.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "installed com.example.demo\n");
    EXPECT_EQ(readFile(at("dropped.txt")), "old");
    // No package lists this file, though it lies in a folder that the demo package does list.
    std::ofstream(at("mine.txt")) << "the user's own";

    ASSERT_EQ(runArdsim(root, {"install", writePackage(root, "demo.deb", v2).string()}).status, 0);
    EXPECT_EQ(readFile(at("kept.txt")), "two");
    EXPECT_EQ(readFile(at("added.txt")), "new");
    // Reads the link's own text; following it would not show which name it holds.
    EXPECT_EQ(fs::read_symlink(at("current")), "added.txt");
    EXPECT_FALSE(fs::exists(at("dropped.txt")));
    // Losing its only file is not enough: the emptied folder must go too, while Demo stays because
    // it is still in use.
    EXPECT_FALSE(fs::exists(at("Deep")));
    EXPECT_EQ(readFile(at("mine.txt")), "the user's own");
    CommandResult listed = runArdsim(root, {"packages"});
    EXPECT_NE(listed.out.find("com.example.demo"), std::string::npos);
    EXPECT_NE(listed.out.find("2.0"), std::string::npos);
    EXPECT_NE(listed.out.find("com.quillworks.ardent4"), std::string::npos);

    EXPECT_EQ(runArdsim(root, {"remove", "com.example.demo"}).out, "removed com.example.demo\n");
    // symlink_status looks at the link itself. Once added.txt is gone, a leftover "current" would
    // dangle, and a plain exists() would follow it and report it as absent.
    for (const char* gone : {"kept.txt", "added.txt", "current"}) EXPECT_FALSE(fs::exists(fs::symlink_status(at(gone)))) << gone;
    EXPECT_EQ(readFile(at("mine.txt")), "the user's own");  // and so its folder stays
    CommandResult again = runArdsim(root, {"remove", "com.example.demo"});
    // Status 1 marks a request that can't be carried out, apart from the 2 given for a refused
    // package.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "ardsim: com.example.demo is not installed\n");

    // The products' own package: removed, the tweak is gone and the settings stay.
    ASSERT_EQ(runArdsim(root, {"remove", "com.quillworks.ardent4"}).status, 0);
    EXPECT_FALSE(fs::exists(device.hostPath("/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib")));
    // The check is on the parent of "Ardent 4", so removal must also clear the folders above the
    // files once they are empty.
    EXPECT_FALSE(fs::exists(device.hostPath("/var/jb/Library/Tweak Support/Tarnwick")));
    EXPECT_EQ(runArdsim(root, {"defaults", "read", kSettings, "kARDIconColumns"}).out, "5\n");
    json report = json::parse(runArdsim(root, {"boot", "SpringBoard", "--json"}).out);
    EXPECT_EQ(report["modules"][0]["reason"], "tweak not installed");
    // Both packages have been removed by now, so the list prints nothing at all, not even a
    // heading.
    EXPECT_EQ(runArdsim(root, {"packages"}).out, "");
}

TEST(Install, ASecondPackageInstallsBesideAndItsLibraryGoesByItsOwnFilter) {
    TestDevice device;
    const std::string folder = "./var/jb/Library/MobileSubstrate/DynamicLibraries";
    // The library's bytes are those of a real built one, but its filter names an executable other
    // than SpringBoard, so it must be listed without being loaded.
    std::string beside = makePackage(controlFor("com.example.beside", "1.0"),
                                     {{folder + "/Beside.dylib", Kind::file, readFile(ARD_CRASH_LIBRARY)},
                                      {folder + "/Beside.plist", Kind::file, "{ Filter = { Executables = ( Nothing ); }; }"}});
    CommandResult run = runArdsim(device.root(), {"install", writePackage(device.root(), "beside.deb", beside).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    json report = json::parse(runArdsim(device.root(), {"boot", "SpringBoard", "--json"}).out);
    ASSERT_EQ(report["libraries"].size(), 2u);
    // The reports are read by position: Beside.dylib is expected ahead of ardent4.dylib, as in
    // byte order, where a capital B comes before a small a.
    EXPECT_EQ(report["libraries"][0]["library"], "/var/jb/Library/MobileSubstrate/DynamicLibraries/Beside.dylib");
    EXPECT_EQ(report["libraries"][0]["loaded"], false);
    EXPECT_EQ(report["libraries"][0]["why"], "filter does not match");
    // One library held back by its filter must not stop the next from loading.
    EXPECT_EQ(report["libraries"][1]["loaded"], true);
    EXPECT_EQ(report["modules"][0]["loaded"], true);
}

}  // namespace
