// The packages and the device's package manager, as a user meets them: the
// build's two .deb files read back with dpkg-deb, and the device they make
// read back with Debian's dpkg-query; hostile packages refused in one line
// with status 2 and the device (and a canary outside it) left as it was; an
// upgrade that drops a file; removal that takes only what the package made
// and keeps the settings and the user's own files; a second package beside
// the first.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Command.h"
#include "Install.h"
#include "PackageDatabase.h"
#include "PackageMaker.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;
using Kind = ArchiveEntry::Kind;

namespace {

// The preferences domain given to `defaults write` and `defaults read`. The hostile cases also add
// ".plist" to it to name the settings file itself, so both uses must stay the same string.
const std::string kSettings = "com.quillworks.ardent4.prefs";

// Opening the stream truncates, so a second call with the same name replaces the first package;
// the upgrade test writes demo.deb twice this way. The stream is a temporary that closes at the
// end of its statement, so the bytes are on disk before the path goes to a command.
fs::path writePackage(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::path file = folder / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// A set, so order and repeats are lost: callers can ask whether a whole line is present, or
// compare complete listings, without depending on the order a tool prints. A last line without a
// newline counts too, and empty text gives an empty set.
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
        // The path begins at the first " ./" of a listing line, and three characters are dropped
        // from there: a line ending in " ./var/jb/usr/lib/libLumen.dylib" yields
        // "var/jb/usr/lib/libLumen.dylib". A link would keep its " -> target" tail and so fail to
        // match a plain path.
        size_t name = line.find(" ./");
        if (!line.starts_with("d") && name != std::string::npos) files.insert(line.substr(name + 3));
    }
    return files;
}

// Puts `at` in front of each path relative to `folder`, without a leading slash or "./", to match
// the form packagedFiles gives: a file a/b.png below the folder, with `at` "var/x", becomes
// "var/x/a/b.png". Folders are left out, so an empty one doesn't show.
std::set<std::string> filesBelow(const fs::path& folder, const std::string& at) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(at + "/" + fs::relative(entry.path(), folder).string());
    return files;
}

// Each "CHECKSUM  PATH" line of an md5sums member, by its device path.
std::map<std::string, std::string> md5sumsOf(const std::string& text) {
    std::map<std::string, std::string> sums;
    // An MD5 checksum is 32 hex digits and two spaces follow it, so the path starts at index 34; a
    // line of 34 characters or fewer has no path and is skipped. The member writes paths without a
    // leading slash, which is added here so that the keys can go straight to hostPath.
    for (const std::string& line : lines(text))
        if (line.size() > 34) sums["/" + line.substr(34)] = line.substr(0, 32);
    return sums;
}

TEST(Package, TheBuildsPackagesAreLibLumenAndTheProductsAtTheirDevicePathsAndNothingElse) {
    // The order of builtPackages matters here: libLumen first, then the tweak that depends on it.
    // The two file name checks below pin that order, so a swap shows up there first.
    const std::string lumen = sim::builtPackages()[0].string(), tweak = sim::builtPackages()[1].string();
    EXPECT_EQ(sim::builtPackages()[0].filename().string(), "liblumen_1.0.0_" ARD_ARCHITECTURE ".deb");
    EXPECT_EQ(sim::builtPackages()[1].filename().string(), "com.quillworks.ardent4_4.0.0_" ARD_ARCHITECTURE ".deb");

    struct Expected {
        std::string deb;
        std::vector<std::string> fields;
    };
    // Fields are compared as whole lines, with the one space `dpkg-deb --info` indents them by. A
    // version of 4.0.0-1 would therefore not pass for 4.0.0, and a dependency added or reordered
    // fails the Depends line.
    const Expected expected[] = {
        {tweak, {" Package: com.quillworks.ardent4", " Name: Ardent", " Version: 4.0.0", " Architecture: " ARD_ARCHITECTURE,
                 " Section: Tweaks",
                 " Depends: mobilesubstrate, preferenceloader, firmware (>= 15.0), liblumen (>= 1.0.0)"}},
        {lumen, {" Package: liblumen", " Name: libLumen", " Version: 1.0.0", " Architecture: " ARD_ARCHITECTURE,
                 " Section: Libraries", " Depends: firmware (>= 15.0)"}},
    };
    for (const Expected& e : expected) {
        CommandResult info = runCommand("/usr/bin/dpkg-deb", {"--info", e.deb});
        ASSERT_EQ(info.status, 0) << info.err;
        std::set<std::string> fields = lines(info.out);
        for (const std::string& field : e.fields) EXPECT_TRUE(fields.count(field)) << field << "\n" << info.out;
        // These fields need only be present, their values being free. The newline and space in
        // front tie each to the start of a control line, so the same word inside another field's
        // text doesn't count.
        for (const char* field : {"\n Maintainer: ", "\n Description: ", "\n Installed-Size: "})
            EXPECT_NE(info.out.find(field), std::string::npos) << e.deb << field;
        EXPECT_NE(info.out.find(" md5sums"), std::string::npos) << info.out;
        // `ar t` prints members in the order they are stored, so this one comparison checks the
        // names, the compression and the order, which the .deb format fixes with debian-binary
        // first.
        EXPECT_EQ(runCommand("/usr/bin/ar", {"t", e.deb}).out, "debian-binary\ncontrol.tar.xz\ndata.tar.xz\n");
    }

    const fs::path source = ARD_SOURCE;
    const std::string bundle = "var/jb/Library/PreferenceBundles/ArdentPrefs.bundle";
    std::set<std::string> products = {
        "var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib",
        "var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.plist",
        bundle + "/ArdentPrefs",
        bundle + "/Info.plist",
        "var/jb/Library/PreferenceLoader/Preferences/ArdentPrefs.plist",
    };
    // The expected list is read from the source folders, so a resource added there and not
    // packaged fails the test without anyone editing it. A path already in the set is not added
    // twice.
    products.merge(filesBelow(source / "prefs" / "resources", bundle));
    products.merge(filesBelow(source / "support", "var/jb/Library/Tweak Support/Tarnwick/Ardent 4"));
    // Equality of sets works both ways: a file missing from the package fails, and so does a stray
    // one that nobody listed.
    EXPECT_EQ(packagedFiles(runCommand("/usr/bin/dpkg-deb", {"--contents", tweak}).out), products);
    EXPECT_EQ(packagedFiles(runCommand("/usr/bin/dpkg-deb", {"--contents", lumen}).out),
              std::set<std::string>{"var/jb/usr/lib/libLumen.dylib"});
}

// The checksums each package carries are those of the files it installs, and
// its Installed-Size counts them; Debian's own dpkg-query reads the device's
// database: both packages, and the base packages the device came with.
TEST(Package, TheDefaultDeviceHasBothPackagesTheirChecksumsAndItsBasePackages) {
    TestDevice device;
    for (const fs::path& deb : sim::builtPackages()) {
        std::map<std::string, std::string> sums = md5sumsOf(runCommand("/usr/bin/dpkg-deb", {"--info", deb.string(), "md5sums"}).out);
        // With no checksums the loop below would run zero times and pass without comparing
        // anything, so an empty map has to stop the test here.
        ASSERT_FALSE(sums.empty()) << deb;
        uintmax_t bytes = 0;
        for (const auto& [path, sum] : sums) {
            std::string installed = hostFileText(device.hostPath(path));
            // The sum is taken over the file as it lies on the device, so this catches both a
            // wrong md5sums member and an install that altered the bytes.
            EXPECT_EQ(sim::md5Hex(installed), sum) << path;
            bytes += installed.size();
        }
        std::string size = runCommand("/usr/bin/dpkg-deb", {"--field", deb.string(), "Installed-Size"}).out;
        // Installed-Size counts units of 1024 bytes, so it is scaled before comparing. The lower
        // bound is the bytes themselves; the upper allows one unit for each file, enough for
        // rounding each up, and 32 more. With 10 files the field may exceed the contents by at
        // most 42 KiB.
        EXPECT_GE(std::stoull(size) * 1024, bytes) << deb;
        EXPECT_LE(std::stoull(size) * 1024, bytes + 1024 * (sums.size() + 32)) << deb;
    }

    const std::string database = device.hostPath("/var/jb/var/lib/dpkg").string();
    // The format ends in its own newline because dpkg-query adds none between packages; without it
    // `lines` would see one long line.
    CommandResult query = runCommand("/usr/bin/dpkg-query", {"--admindir=" + database, "-W", "-f=${Package} ${Status}\n"});
    ASSERT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(lines(query.out), (std::set<std::string>{"com.quillworks.ardent4 install ok installed",
                                                       "liblumen install ok installed",
                                                       "mobilesubstrate install ok installed",
                                                       "preferenceloader install ok installed",
                                                       "firmware install ok installed"}));
    CommandResult owner = runCommand("/usr/bin/dpkg-query", {"--admindir=" + database, "-S", "/var/jb/usr/lib/libLumen.dylib"});
    EXPECT_EQ(owner.out, "liblumen: /var/jb/usr/lib/libLumen.dylib\n") << owner.err;

    // A device made before its base packages were registered gets them at its next command.
    std::string status = hostFileText(device.hostPath("/var/jb/var/lib/dpkg/status"));
    // The old text is already in memory when truncation empties the file. What is written back
    // starts at liblumen's stanza, dropping whatever stood before it, so the check relies on the
    // base packages being recorded ahead of liblumen. If that stanza were not found, substr would
    // throw rather than write a wrong file.
    std::ofstream(device.hostPath("/var/jb/var/lib/dpkg/status"), std::ios::trunc)
        << status.substr(status.find("Package: liblumen"));
    std::string listed = runArdsim(device.root(), {"packages"}).out;
    for (const char* base : {"mobilesubstrate", "preferenceloader", "firmware", "liblumen"})
        EXPECT_NE(listed.find(base), std::string::npos) << base << "\n" << listed;
}

TEST(Package, ItsBinariesCarryNoPathIntoTheBuild) {
    TestDevice device;
    for (const char* binary : {"/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib",
                               "/var/jb/Library/PreferenceBundles/ArdentPrefs.bundle/ArdentPrefs",
                               "/var/jb/usr/lib/libLumen.dylib"}) {
        CommandResult dynamic = runCommand("/usr/bin/readelf", {"-d", device.hostPath(binary).string()});
        ASSERT_EQ(dynamic.status, 0) << binary;
        // ELF keeps a library search path in an RPATH or a RUNPATH entry, and searching for "PATH"
        // catches either one.
        EXPECT_EQ(dynamic.out.find("PATH"), std::string::npos) << binary << "\n" << dynamic.out;
        // The name of a debug section is stored as plain text in the ELF file's section name
        // table, so a search of the raw bytes finds it without parsing the file.
        EXPECT_EQ(hostFileText(device.hostPath(binary)).find(".debug_info"), std::string::npos) << binary;
    }
}

// A device root two folders below a scratch folder, and a canary file where
// "../../x" from the root would land. The device holds the products, the
// user's settings, a file of the user's own, and a package with a link of
// its own.
class HostileInstall : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, which is why the pattern is a
        // string that can be changed and is read back into scratch_ only after the call.
        std::string pattern = (fs::temp_directory_path() / "ardent-hostile-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        scratch_ = pattern;
        // With this depth, one ".." from the root lands in scratch_/devices and two land in
        // scratch_, so a path that climbs still ends inside the folder TearDown removes. The test
        // looks in both places: the canary for two steps, devices/x for one.
        root_ = scratch_ / "devices" / "root";
        canary_ = scratch_ / "x";
        std::ofstream(canary_) << "canary";
        std::vector<std::string> install{"install"};
        for (const fs::path& package : sim::builtPackages()) install.push_back(package.string());
        // Both packages go in one command, since the tweak depends on the libLumen package that
        // comes with it.
        ASSERT_EQ(runArdsim(root_.string(), install).status, 0);
        ASSERT_EQ(runArdsim(root_.string(), {"defaults", "write", kSettings, "kARDIconColumns", "-int", "5"}).status, 0);
        fs::create_directories(root_ / "var/jb/Library/Mine");
        // Written straight to the host folder, so no package lists it. Two of the hostile cases
        // name this file or its folder, and the snapshot would show a change to either.
        std::ofstream(root_ / "var/jb/Library/Mine/notes.txt") << "the user's own notes";
        // A relative link that stays inside /var/jb installs without complaint, so the refusals in
        // the cases concern where a link leads or whose it is, not links as such. Linked must
        // belong to a package other than the hostile one for the cases that write through it or
        // replace it.
        std::string linker = makePackage(controlFor("com.example.linker", "1.0"),
                                         {{"./var/jb/Library/Target", Kind::folder, ""},
                                          {"./var/jb/Library/Linked", Kind::link, "Target"}});
        ASSERT_EQ(runArdsim(root_.string(), {"install", writePackage(scratch_, "linker.deb", linker).string()}).status, 0);
    }
    // remove_all deletes a symbolic link itself and doesn't follow it, so the device's link to
    // /var/mobile is removed without reaching a folder of that name on the host.
    void TearDown() override { fs::remove_all(scratch_); }

    fs::path scratch_, root_, canary_;
};

TEST_F(HostileInstall, EachIsRefusedInOneLineWithStatusTwoAndChangesNothing) {
    // Placed ahead of the bad entry in the path cases: an installer that wrote files as it read
    // them would have put this one on the device before meeting the bad one, and the snapshot
    // would differ. The whole archive must be judged before anything is written.
    const ArchiveEntry harmless{"./var/jb/Library/Harmless/written-first.txt", Kind::file, "a file before the hostile one"};
    const std::string control = controlFor("com.example.hostile", "1.0");
    // Adds one line to a control file that is otherwise good, so the refusal can be laid to that
    // line. A field that starts with a newline leaves an empty line first, which ends the stanza;
    // that is how the two-stanza case is made.
    auto withField = [&](const std::string& field) { return makePackage(control + field + "\n", {harmless}); };
    // The version has to replace the good one instead of being added by withField, or the package
    // would be refused for a field given twice and the version would not be what is tested.
    auto withVersion = [&](const std::string& version) { return makePackage(controlFor("com.example.hostile", version), {harmless}); };
    std::string good = makePackage(control, {harmless});
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;  // part of the one line
    };
    // Each case has its own expected words, so a package refused for some other reason still
    // fails. Where a case could write outside the device, its target is one checked afterwards:
    // the canary by its absolute path, or /etc/ardent-test through a link. The twenty-digit epoch,
    // 12345678901234567890, is above the signed 64-bit limit of 9223372036854775807 but fits in an
    // unsigned 64-bit number.
    const Case cases[] = {
        // Paths and links
        {"a path that climbs out", makePackage(control, {harmless, {"../../x", Kind::file, "pwned"}}), "climbs out"},
        {"an absolute path outside /var/jb", makePackage(control, {harmless, {canary_.string(), Kind::file, "pwned"}}),
         "outside /var/jb"},
        {"a link to /etc", makePackage(control, {harmless, {"./var/jb/etc", Kind::link, "/etc"}, {"./var/jb/etc/ardent-test", Kind::file, "pwned"}}),
         "points to /etc"},
        {"a link that climbs out", makePackage(control, {harmless, {"./var/jb/out", Kind::link, "../../../.."}, {"./var/jb/out/x", Kind::file, "pwned"}}),
         "points to ../../../.."},
        {"the user's settings through the device's link",
         makePackage(control, {harmless, {"./var/jb/var/mobile/Library/Preferences/" + kSettings + ".plist", Kind::file, "pwned"}}),
         "passes through the link /var/jb/var/mobile, which is the device's"},
        {"only folders through the device's link",
         makePackage(control, {{"./var/jb/var/mobile/", Kind::folder, ""}, {"./var/jb/var/mobile/Library/", Kind::folder, ""}}),
         "passes through the link /var/jb/var/mobile, which is the device's"},
        {"a file in place of the device's link", makePackage(control, {harmless, {"./var/jb/var/mobile", Kind::file, "pwned"}}),
         "the device has a link at /var/jb/var/mobile, which is the device's"},
        {"a file through another package's link", makePackage(control, {harmless, {"./var/jb/Library/Linked/x", Kind::file, "pwned"}}),
         "passes through the link /var/jb/Library/Linked, which belongs to com.example.linker"},
        {"another package's link replaced", makePackage(control, {harmless, {"./var/jb/Library/Linked", Kind::link, "/var/jb/Library/Mine"}}),
         "path /var/jb/Library/Linked belongs to com.example.linker"},
        {"a file the other package owns",
         makePackage(control, {harmless, {"./var/jb/usr/lib/libLumen.dylib", Kind::file, "not the real one"}}),
         "belongs to liblumen"},
        {"a name with a newline naming the user's file",
         makePackage(control, {harmless, {"./var/jb/Library/z\n/var/jb/Library/Mine/notes.txt", Kind::file, ""}}),
         "path ./var/jb/Library/z?/var/jb/Library/Mine/notes.txt holds a control character"},
        {"a name with a carriage return", makePackage(control, {harmless, {"./var/jb/Library/a\rb", Kind::file, ""}}),
         "holds a control character"},
        {"a link whose target breaks the line", makePackage(control, {harmless, {"./var/jb/Library/l", Kind::link, "a\nb"}}),
         "control character"},
        {"a file in the package database", makePackage(control, {harmless, {"./var/jb/var/lib/dpkg/status", Kind::file, ""}}),
         "package database"},
        {"a FIFO", makePackage(control, {harmless, {"./var/jb/Library/pipe", Kind::fifo, ""}}), "neither a file"},
        {"a path given twice", makePackage(control, {harmless, harmless}), "twice"},
        // Archives and control files
        {"a truncated archive", good.substr(0, good.size() / 2), "not a package"},
        {"not an archive at all", "!<arch>\nnonsense", "not a package"},
        {"another architecture", makePackage("Package: com.example.arm\nVersion: 1.0\nArchitecture: iphoneos-arm64\n", {harmless}),
         "built for iphoneos-arm64"},
        {"a control file without Package", makePackage("Version: 1.0\nArchitecture: all\n", {harmless}), "no Package field"},
        {"a carriage return writing a second Package line", withField("Name: Nice\rPackage: evil"), "control character"},
        {"a terminal escape in Name", withField("Name: \x1b[2J\x1b]0;owned\x07"), "control character"},
        {"a field given twice", withField("Package: com.example.other"), "field Package is given twice"},
        {"a field given twice in other letters", withField("version: 2.0"), "field version is given twice"},
        {"a field name opening with a hyphen", withField("-Evil: 1"), "may not begin with '-'"},
        {"a comment", withField("# a comment"), "comments are not allowed"},
        {"a line that is no field", withField("justwords"), "is not followed by a colon"},
        {"a field name with a space", withField("Bad Name: x"), "not allowed in a name"},
        {"two stanzas", withField("\nPackage: com.example.second"), "does not hold one package"},
        {"an epoch with nothing after it", withVersion("1:"), "nothing follows the epoch's colon"},
        {"an empty revision", withVersion("1.0-"), "the revision is empty"},
        {"an epoch of twenty digits", withVersion("12345678901234567890:1.0"), "the epoch is too big"},
        {"a version of letters", withVersion("abc"), "does not begin with a digit"},
        {"a version with a space", withVersion("1.0 beta"), "spaces"},
        {"a colon after the epoch", withVersion("1:1.0:2"), "holds a character other than"},
        {"an underscore in the revision", withVersion("1.0-1_2"), "holds a character other than"},
        {"a relation with no version", withField("Depends: liblumen (>= )"), "its Depends field: the relation to liblumen: the version is empty"},
        {"a relation with no operator", withField("Depends: liblumen (1.0)"), "has no operator"},
        {"an empty entry in a list", withField("Depends: liblumen, , firmware"), "an entry of the list is empty"},
        {"alternatives in Conflicts", withField("Conflicts: a1 | b1"), "alternatives ('|') are not allowed"},
        {"a ranged Provides", withField("Provides: thing (>= 1.0)"), "provides only an exact version"},
        {"a conffile the package lacks",
         makePackage({control, {harmless}, {{"./conffiles", Kind::file, "/var/jb/etc/missing.conf\n"}}}),
         "names /var/jb/etc/missing.conf, which is not a file of the package"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so a change made by one is reported against that case and not
        // against those after it.
        auto before = snapshot(root_);
        // Kept in the scratch folder and not below root_, so writing the package doesn't itself
        // change the snapshot.
        fs::path file = writePackage(scratch_, "hostile.deb", c.bytes);
        CommandResult run = runArdsim(root_.string(), {"install", file.string()});
        // Status 2 is for a refused package; other failures tested in this file, such as removing
        // what is not installed, give 1.
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.out << run.err;
        EXPECT_TRUE(run.err.starts_with("ardsim: refused " + file.string() + ": ")) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        // Several cases carry a newline in a path, a link target or a field, and the message may
        // quote them. One newline in all means the quoted text could not start a line of its own.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        // Counts escapes and carriage returns, which would let quoted text move the cursor or
        // write over the message in a terminal while the newline count stayed at one.
        EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(), [](char ch) { return ch == 0x1b || ch == '\r'; }), 0) << c.what;
        EXPECT_EQ(snapshot(root_), before) << c.what;
        EXPECT_EQ(hostFileText(canary_), "canary") << c.what;
        EXPECT_FALSE(fs::exists(scratch_ / "devices" / "x")) << c.what;
    }
    // The target of the link to /etc lies outside both the snapshot and the scratch folder, so it
    // needs a check of its own.
    EXPECT_FALSE(fs::exists("/etc/ardent-test"));
    EXPECT_EQ(runArdsim(root_.string(), {"packages"}).out.find("com.example.hostile"), std::string::npos);
    EXPECT_EQ(runArdsim(root_.string(), {"defaults", "read", kSettings, "kARDIconColumns"}).out, "5\n");
}

// What a hand edit (or an older tool) left in the status file reaches the
// terminal harmless: a C1 control (CSI, as UTF-8) is printed as '?'; an
// escape, a C0 control, is not allowed in the database at all, which is then
// refused whole with its line named.
TEST_F(HostileInstall, PackagesPrintsWhatTheDatabaseHoldsWithoutItsControlCharacters) {
    fs::path status = root_ / "var/jb/var/lib/dpkg/status";
    // Read once, before any change. listWith rewrites the whole file from this text plus one
    // stanza, so the second call doesn't carry the first call's name along.
    const std::string sound = hostFileText(status);
    auto listWith = [&](const std::string& name) {
        std::ofstream(status, std::ios::trunc) << sound << "Package: com.example.loud\nStatus: install ok installed\n"
                                               << "Version: 1.0\nArchitecture: all\nName: " << name << "\n\n";
        return runArdsim(root_.string(), {"packages"});
    };
    // The literal is split because a hex escape takes in all the hex digits that follow: written
    // as one, \x9b31 would swallow the "31". The two bytes c2 9b are one character, U+009B, and so
    // come out as a single '?'.
    CommandResult c1 = listWith("Loud\xc2\x9b" "31m");
    EXPECT_EQ(c1.status, 0) << c1.err;
    EXPECT_NE(c1.out.find("Loud?31m"), std::string::npos) << c1.out;
    EXPECT_EQ(c1.out.find("\xc2\x9b"), std::string::npos);

    CommandResult escape = listWith("Lo\x1b[2Jud");
    EXPECT_EQ(escape.status, 1);
    // Nothing at all is printed, not even the sound packages that stand before the bad stanza: the
    // file must be read to its end before the list begins.
    EXPECT_EQ(escape.out, "");
    EXPECT_NE(escape.err.find("status file: line"), std::string::npos) << escape.err;
    EXPECT_EQ(escape.err.find('\x1b'), std::string::npos);
}

TEST(Install, AnUpgradeDropsWhatTheNewVersionLacksAndRemovalKeepsSettingsAndTheUsersFiles) {
    TestDevice device;
    const fs::path root = device.root();
    ASSERT_EQ(runArdsim(root, {"defaults", "write", kSettings, "kARDIconColumns", "-int", "5"}).status, 0);
    const std::string folder = "./var/jb/Library/Demo";
    // What changes between the versions: v2 lacks dropped.txt and the Deep folder, has new text in
    // kept.txt, adds added.txt and points the link `current` at it. Each of these is checked after
    // the upgrade.
    std::string v1 = makePackage(controlFor("com.example.demo", "1.0"),
                                 {{folder, Kind::folder, ""},
                                  {folder + "/kept.txt", Kind::file, "one"},
                                  {folder + "/dropped.txt", Kind::file, "old"},
                                  {folder + "/Deep", Kind::folder, ""},
                                  {folder + "/Deep/deeper.txt", Kind::file, "deep"},
                                  {folder + "/current", Kind::link, "kept.txt"}});
    std::string v2 = makePackage(controlFor("com.example.demo", "2.0"),
                                 {{folder, Kind::folder, ""},
                                  {folder + "/kept.txt", Kind::file, "two"},
                                  {folder + "/added.txt", Kind::file, "new"},
                                  {folder + "/current", Kind::link, "added.txt"}});
    auto at = [&](const std::string& name) { return root / "var/jb/Library/Demo" / name; };
    fs::path file = writePackage(root, "demo.deb", v1);
    CommandResult first = runArdsim(root, {"install", file.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "installed com.example.demo 1.0\n");
    EXPECT_EQ(hostFileText(at("dropped.txt")), "old");
    // Made between the two installs and listed by neither version, so it must outlive both the
    // upgrade and the removal, although it lies in the package's folder.
    std::ofstream(at("mine.txt")) << "the user's own";

    ASSERT_EQ(runArdsim(root, {"install", writePackage(root, "demo.deb", v2).string()}).status, 0);
    EXPECT_EQ(hostFileText(at("kept.txt")), "two");
    EXPECT_EQ(hostFileText(at("added.txt")), "new");
    // read_symlink gives the link's own text, which shows that the link was replaced; reading
    // through it would only show what some file holds.
    EXPECT_EQ(fs::read_symlink(at("current")), "added.txt");
    EXPECT_FALSE(fs::exists(at("dropped.txt")));
    // The folder goes along with its file: v2 lists neither, and with deeper.txt dropped nothing
    // is left in it.
    EXPECT_FALSE(fs::exists(at("Deep")));
    EXPECT_EQ(hostFileText(at("mine.txt")), "the user's own");
    CommandResult listed = runArdsim(root, {"packages"});
    EXPECT_NE(listed.out.find("com.example.demo"), std::string::npos);
    EXPECT_NE(listed.out.find("2.0"), std::string::npos);
    EXPECT_NE(listed.out.find("com.quillworks.ardent4"), std::string::npos);

    EXPECT_EQ(runArdsim(root, {"remove", "com.example.demo"}).out, "removed com.example.demo\n");
    // symlink_status looks at the link itself. A plain exists follows links, so if `current` were
    // left behind with its target gone, it would be reported as missing and the check would pass
    // wrongly.
    for (const char* gone : {"kept.txt", "added.txt", "current"}) EXPECT_FALSE(fs::exists(fs::symlink_status(at(gone)))) << gone;
    EXPECT_EQ(hostFileText(at("mine.txt")), "the user's own");  // and so its folder stays
    CommandResult again = runArdsim(root, {"remove", "com.example.demo"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "ardsim: com.example.demo is not installed\n");

    // The products' own package: removed, the tweak is gone and the settings stay.
    ASSERT_EQ(runArdsim(root, {"remove", "com.quillworks.ardent4"}).status, 0);
    EXPECT_FALSE(fs::exists(device.hostPath("/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib")));
    // The folder above the packaged "Ardent 4" must go as well, so removal has to work upwards
    // through the folders that became empty.
    EXPECT_FALSE(fs::exists(device.hostPath("/var/jb/Library/Tweak Support/Tarnwick")));
    EXPECT_EQ(runArdsim(root, {"defaults", "read", kSettings, "kARDIconColumns"}).out, "5\n");
    json report = json::parse(runArdsim(root, {"boot", "SpringBoard", "--json"}).out);
    EXPECT_EQ(report["modules"][0]["reason"], "tweak not installed");
    std::string left = runArdsim(root, {"packages"}).out;
    EXPECT_EQ(left.find("com.quillworks.ardent4"), std::string::npos) << left;
    // Removing the tweak doesn't take along the library it depended on.
    EXPECT_NE(left.find("liblumen"), std::string::npos) << left;
}

// Removal takes what the package installed and the folders it made, once
// empty; a folder the user made first, one another package still lists, one
// of a base package and the device's own link all stay.
TEST(Install, RemovalTakesOnlyWhatThePackageMade) {
    TestDevice device;
    const fs::path root = device.root();
    fs::create_directories(root / "var/jb/Library/Mine");
    // Each folder here tests a different claim: Mine existed before the install, Shared is also
    // listed by the second package, and DynamicLibraries and var were on the device already. Of
    // Own/Deep only the deeper folder is listed, yet Own must go too, so folders made on the way
    // to a listed one count as the package's.
    std::string first = makePackage(controlFor("com.example.first", "1.0"),
                                    {{"./var/jb/Library/Mine/", Kind::folder, ""},
                                     {"./var/jb/Library/Mine/first.txt", Kind::file, "1"},
                                     {"./var/jb/Library/Shared/", Kind::folder, ""},
                                     {"./var/jb/Library/Shared/first.txt", Kind::file, "1"},
                                     {"./var/jb/Library/Own/Deep/", Kind::folder, ""},
                                     {"./var/jb/Library/MobileSubstrate/DynamicLibraries/", Kind::folder, ""},
                                     {"./var/jb/var/", Kind::folder, ""}});
    std::string second = makePackage(controlFor("com.example.second", "1.0"),
                                     {{"./var/jb/Library/Shared/", Kind::folder, ""},
                                      {"./var/jb/Library/Shared/second.txt", Kind::file, "2"}});
    // The order matters: first.deb is installed before second.deb, so Shared is made by the first
    // package and merely found by the second.
    for (const auto& [name, bytes] : {std::pair{"first.deb", first}, {"second.deb", second}})
        ASSERT_EQ(runArdsim(root, {"install", writePackage(root, name, bytes).string()}).status, 0) << name;
    // Takes the tweak's own files out of DynamicLibraries beforehand. Otherwise they alone would
    // keep the folder, and the check below would say nothing about the base package's claim to it.
    ASSERT_EQ(runArdsim(root, {"remove", "com.quillworks.ardent4"}).status, 0);

    ASSERT_EQ(runArdsim(root, {"remove", "com.example.first"}).status, 0);
    EXPECT_FALSE(fs::exists(root / "var/jb/Library/Mine/first.txt"));
    EXPECT_TRUE(fs::is_directory(root / "var/jb/Library/Mine"));  // the user's, though empty now
    EXPECT_FALSE(fs::exists(root / "var/jb/Library/Own"));
    EXPECT_TRUE(fs::is_directory(root / "var/jb/Library/MobileSubstrate/DynamicLibraries"));  // the injection library's
    // The first package lists /var/jb/var, the folder this link lies in, so its removal comes
    // right up to the link and must leave it, target unchanged.
    EXPECT_EQ(fs::read_symlink(root / "var/jb/var/mobile"), "/var/mobile");
    EXPECT_FALSE(fs::exists(root / "var/jb/Library/Shared/first.txt"));
    EXPECT_EQ(hostFileText(root / "var/jb/Library/Shared/second.txt"), "2");

    // The package that made Shared is gone by now, and the one being removed only found it there.
    // For the folder to go, the record that a package made it has to outlast the first package's
    // removal.
    ASSERT_EQ(runArdsim(root, {"remove", "com.example.second"}).status, 0);
    EXPECT_FALSE(fs::exists(root / "var/jb/Library/Shared"));  // a package made it, and none lists it now
    EXPECT_TRUE(fs::is_directory(root / "var/jb/Library/Mine"));
}

TEST(Install, ASecondPackageInstallsBesideAndItsLibraryGoesByItsOwnFilter) {
    TestDevice device;
    const std::string folder = "./var/jb/Library/MobileSubstrate/DynamicLibraries";
    // A real library with a filter that names an executable called Nothing. SpringBoard doesn't
    // match it, so the library must be reported and left unloaded.
    std::string beside = makePackage(controlFor("com.example.beside", "1.0"),
                                     {{folder + "/Beside.dylib", Kind::file, hostFileText(ARD_CRASH_LIBRARY)},
                                      {folder + "/Beside.plist", Kind::file, "{ Filter = { Executables = ( Nothing ); }; }"}});
    CommandResult run = runArdsim(device.root(), {"install", writePackage(device.root(), "beside.deb", beside).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    json report = json::parse(runArdsim(device.root(), {"boot", "SpringBoard", "--json"}).out);
    // Checked before indexing, as the lines below rely on both entries and on their order.
    // Beside.dylib is expected ahead of ardent4.dylib, which agrees with byte order, where 'B'
    // (66) comes before 'a' (97).
    ASSERT_EQ(report["libraries"].size(), 2u);
    EXPECT_EQ(report["libraries"][0]["library"], "/var/jb/Library/MobileSubstrate/DynamicLibraries/Beside.dylib");
    EXPECT_EQ(report["libraries"][0]["loaded"], false);
    EXPECT_EQ(report["libraries"][0]["why"], "filter does not match");
    // The tweak's library and its module must both still load, so a neighbour that is filtered out
    // doesn't stop the libraries after it.
    EXPECT_EQ(report["libraries"][1]["loaded"], true);
    EXPECT_EQ(report["modules"][0]["loaded"], true);
}

}  // namespace
