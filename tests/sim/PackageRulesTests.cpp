// dpkg's rules on the device's package manager: version order held by a
// table that Debian's own dpkg agrees with; installs that say upgrade,
// downgrade or reinstall; dependencies met, refused with the unmet list or
// forced; conflicts, breaks, provides and replaces; a batch ordered by its
// dependencies; configuration files kept as the user changed them and purged;
// maintainer scripts named and not run; data archives in every compression
// deb(5) allows, and sparse files at their real size.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Command.h"
#include "PackageMaker.h"
#include "TestDevice.h"
#include "Version.h"

using namespace testing_device;
namespace fs = std::filesystem;
using Kind = ArchiveEntry::Kind;

namespace {

// The order stays the text read from the table. Both tests below test it for "<" and "=" and take
// whatever else they find as ">".
struct VersionPair {
    std::string a, order, b;  // order: "<", "=" or ">"
};

// Reads the table from the source tree. Each line is split at whitespace into three words, so the
// table cannot hold a version that is empty or contains a space. A file that cannot be opened
// gives an empty list, not an error, so a caller that loops over the result has to consider that
// case.
std::vector<VersionPair> versionTable() {
    std::ifstream in(std::string(ARD_SOURCE) + "/tests/sim/version-order.txt");
    std::vector<VersionPair> pairs;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        VersionPair p;
        words >> p.a >> p.order >> p.b;
        pairs.push_back(p);
    }
    return pairs;
}

// Folds a comparison result to -1, 0 or 1, since only its sign matters: 7 gives 1 - 0 = 1, -3
// gives 0 - 1 = -1, and 0 stays 0.
int sign(int n) { return (n > 0) - (n < 0); }

// Our order gives every pair of the table its order, and the reverse pair the reverse.
TEST(VersionOrder, EveryPairOfTheTableComparesAsTheTableSays) {
    std::vector<VersionPair> table = versionTable();
    // Without this check a missing table would let the loop below run zero times and the test
    // pass.
    ASSERT_FALSE(table.empty());
    for (const VersionPair& p : table) {
        int expected = p.order == "<" ? -1 : p.order == "=" ? 0 : 1;
        EXPECT_EQ(sign(sim::compareVersions(p.a, p.b)), expected) << p.a << " " << p.order << " " << p.b;
        // Swapping the arguments must negate the result: "<" expects -1 forward and 1 backward,
        // while "=" expects 0 both ways. This catches a comparison that treats its two sides
        // differently.
        EXPECT_EQ(sign(sim::compareVersions(p.b, p.a)), -expected) << p.b << " against " << p.a;
    }
}

// The table is Debian's own order: dpkg on this machine agrees with each pair.
TEST(VersionOrder, TheTableIsTheOrderOfDebiansDpkg) {
    // A host without dpkg, such as a Mac, skips this test and does not fail it.
    if (!fs::exists("/usr/bin/dpkg")) GTEST_SKIP() << "no dpkg on this machine to hold the table against";
    for (const VersionPair& p : versionTable()) {
        // dpkg takes its relations as words. With --compare-versions it prints nothing and answers
        // through its exit status, 0 when the relation holds, which is why only the status is
        // checked below.
        std::string op = p.order == "<" ? "lt" : p.order == "=" ? "eq" : "gt";
        CommandResult dpkg = runCommand("/usr/bin/dpkg", {"--compare-versions", p.a, op, p.b});
        EXPECT_EQ(dpkg.status, 0) << "dpkg does not say " << p.a << " " << p.order << " " << p.b << ": " << dpkg.err;
    }
}

// Each case pairs a version with a fragment of the fault expected, and an empty fragment means the
// version is valid. The last hyphen starts the revision, so 1.0+dfsg-1-2 has upstream 1.0+dfsg-1
// and revision 2. The first colon ends the epoch, so 1.0-1:2 is faulted for the epoch "1.0-1", and
// 1:1:1 for a colon in what follows. The largest epoch accepted is 2147483647, the top of a 32-bit
// int.
TEST(VersionSyntax, VersionsAreCheckedAsDebianPolicyWritesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.0", ""}, {"1:0.5~beta1", ""}, {"2:1.0-1+b1", ""}, {"0.0", ""}, {"1.0-1.2~rc", ""}, {"1.0+dfsg-1-2", ""},
        {"", "empty"}, {"1:", "nothing follows"}, {":1.0", "epoch is empty"}, {"a:1.0", "not a number"},
        {"12345678901234567890:1.0", "too big"}, {"2147483648:1", "too big"}, {"2147483647:1", ""},
        {"1.0-", "revision is empty"}, {"-1", "upstream version is empty"}, {"a1.0", "does not begin with a digit"},
        {"1.0 1", "spaces"}, {"1.0_1", "holds a character other than"}, {"1:1:1", "holds a character other than"},
        {"1.0-1:2", "epoch is not a number"}, {"1.0-a_b", "revision holds"},
    };
    for (const auto& [version, fault] : cases) {
        std::string said = sim::versionFault(version);
        // A valid version needs this exact comparison: find("") succeeds at position 0 of whatever
        // string it searches, so the fragment search would accept every message.
        if (*fault == '\0') EXPECT_EQ(said, "") << version;
        else EXPECT_NE(said.find(fault), std::string::npos) << version << ": " << said;
    }
}

// A device of its own with the products, and packages made here installed
// into it through the command line from a folder beside it.
class Rules : public ::testing::Test {
protected:
    // mkdtemp replaces the X's in place with a unique suffix, so it needs the string's own
    // writable buffer, and the path is stored only once the folder exists.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ardent-debs-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        files_ = pattern;
    }
    // Whatever a test puts under files_ goes with it: the packages, and also the staged tree and
    // tar archive of the sparse file test.
    void TearDown() override { fs::remove_all(files_); }

    // Writes each package to files_ and passes all of them to one install command, options first,
    // then the files in the order given. The first of each pair names only the host file; the
    // package's own name comes from its control text. Using a file name again overwrites the
    // earlier file. The result is returned unchecked, so each test judges the status itself.
    CommandResult install(const std::vector<std::pair<std::string, std::string>>& packages,
                          const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{"install"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        for (const auto& [name, bytes] : packages) {
            fs::path file = files_ / (name + ".deb");
            // The stream is a temporary, destroyed at the end of this statement, so the bytes are
            // flushed and the file closed before the command reads it.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            arguments.push_back(file.string());
        }
        return runArdsim(device_.root(), arguments);
    }
    CommandResult install(const std::string& name, const std::string& bytes, const std::vector<std::string>& options = {}) {
        return install({{name, bytes}}, options);
    }
    CommandResult ardsim(const std::vector<std::string>& arguments) { return runArdsim(device_.root(), arguments); }
    // Gives the host path of a file named by its path on the device, so a test can read or change
    // it directly.
    fs::path at(const std::string& devicePath) { return device_.hostPath(devicePath); }
    std::string listed() { return ardsim({"packages"}).out; }

    // The extra fields are appended to the control text as they stand, so a caller passes whole
    // lines, each with its own newline. Without data entries the package carries no files, which
    // is enough for tests of versions and relations.
    static std::string package(const std::string& name, const std::string& version, const std::string& fields = "",
                               const std::vector<ArchiveEntry>& data = {}) {
        return makePackage(controlFor(name, version) + fields, data);
    }

    // googletest builds a new fixture object for each test, so packages installed in one test are
    // not seen by another, while successive commands within a test build on the same device.
    TestDevice device_;
    fs::path files_;
};

// The steps run in order on one device, and each is judged against the version the step before
// left installed. The epoch puts 1:0.5 above 1.0, and the tilde sorts before the end of the
// string, so 1:0.5~beta1 is below 1:0.5. The last step compares equal although its text differs,
// and the message shows the new text.
TEST_F(Rules, AnInstallSaysWhetherItUpgradesDowngradesOrReinstalls) {
    const std::pair<const char*, const char*> steps[] = {
        {"2.0", "installed com.example.v 2.0\n"},
        {"1.0", "downgraded com.example.v from 2.0 to 1.0\n"},
        {"1:0.5", "upgraded com.example.v from 1.0 to 1:0.5\n"},
        {"1:0.5~beta1", "downgraded com.example.v from 1:0.5 to 1:0.5~beta1\n"},
        {"1:0.5~beta1", "reinstalled com.example.v 1:0.5~beta1\n"},
        {"1:0.5~beta1-0", "reinstalled com.example.v 1:0.5~beta1-0\n"},  // an absent revision is revision 0
    };
    for (const auto& [version, said] : steps) {
        CommandResult run = install("v", package("com.example.v", version));
        EXPECT_EQ(run.status, 0) << version << ": " << run.err;
        EXPECT_EQ(run.out, said);
    }
}

// The device starts with liblumen 1.0.0, mobilesubstrate 1.0 and firmware 15.4. Of the five
// relations only the firmware one is met. The alternatives count as a single relation and give one
// fault for the whole group, and Pre-Depends is checked and reported like Depends.
TEST_F(Rules, UnmetDependenciesAreRefusedWithTheirListUnlessForced) {
    const std::string needy = package("com.example.needy", "1.0",
                                      "Depends: com.example.absent, liblumen (>= 2.0), firmware (>= 15.0), "
                                      "com.example.x | com.example.y (>> 1)\n"
                                      "Pre-Depends: mobilesubstrate (<< 1.0)\n",
                                      {{"./var/jb/Library/Needy/file", Kind::file, "n"}});
    listed();  // the device's first command leaves its state behind
    // Taken of the whole device root, so the comparison after the refusal also catches a stray
    // file or a changed package database, not only the package's own file.
    auto before = snapshot(device_.root());
    CommandResult refused = install("needy", needy);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.find("firmware"), std::string::npos) << "firmware 15.4 meets it: " << refused.err;
    for (const char* unmet : {"com.example.needy depends on com.example.absent, which is not installed",
                              "com.example.needy depends on liblumen (>= 2.0), but liblumen 1.0.0 is installed",
                              "com.example.needy depends on com.example.x | com.example.y (>> 1), none of which is installed",
                              "com.example.needy depends on mobilesubstrate (<< 1.0), but mobilesubstrate 1.0 is installed"})
        EXPECT_NE(refused.err.find(unmet), std::string::npos) << unmet << "\n" << refused.err;
    // All four faults have to arrive in a single line of the error output.
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_EQ(snapshot(device_.root()), before);

    CommandResult forced = install("needy", needy, {"--force-depends"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // With the option the same list moves to standard output as a notice ahead of the install
    // message, and the command succeeds.
    EXPECT_TRUE(forced.out.starts_with("installing despite unmet dependencies (--force-depends): ")) << forced.out;
    EXPECT_NE(forced.out.find("com.example.needy depends on com.example.absent, which is not installed"), std::string::npos);
    EXPECT_NE(forced.out.find("installed com.example.needy 1.0"), std::string::npos);
    EXPECT_EQ(hostFileText(at("/var/jb/Library/Needy/file")), "n");
}

// The cases share one device. Once the first has installed com.example.user, later ones install
// the same version over it, so only the Depends line decides the outcome. versioned-thing is
// provided as exactly 2.5, which meets >= 2.0 but not the strict >> 2.5. A package's own name is
// matched against its real version, here 3.0.
TEST_F(Rules, ProvidesMeetsARelationAsDpkgDoes) {
    ASSERT_EQ(install("provider", package("com.example.provider", "3.0", "Provides: virtual-thing, versioned-thing (= 2.5)\n")).status, 0);
    struct Case {
        const char* depends;
        bool met;
    };
    const Case cases[] = {
        {"virtual-thing", true},
        {"virtual-thing (>= 1.0)", false},  // an unversioned Provides meets no versioned relation
        {"versioned-thing (>= 2.0)", true},
        {"versioned-thing (>> 2.5)", false},
        {"com.example.provider (= 3.0)", true},
    };
    for (const Case& c : cases) {
        CommandResult run = install("user", package("com.example.user", "1.0", std::string("Depends: ") + c.depends + "\n"));
        EXPECT_EQ(run.status, c.met ? 0 : 2) << c.depends << ": " << run.err;
    }
}

// com.example.old stays installed throughout, so its own Conflicts and Breaks are tested against
// newcomers, and theirs against it. Its Breaks covers fragile below 2: 1.5 is refused and 2.0 goes
// in. A null text in a case means that the install must succeed.
TEST_F(Rules, ConflictsAndBreaksAreRefusedBothWays) {
    ASSERT_EQ(install("old", package("com.example.old", "1.0", "Conflicts: com.example.rival\nBreaks: com.example.fragile (<< 2)\n")).status, 0);
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"it conflicts with an installed one", package("com.example.new", "1.0", "Conflicts: liblumen\n"),
         "com.example.new conflicts with liblumen (1.0.0)"},
        {"an installed one conflicts with it", package("com.example.rival", "1.0"),
         "com.example.old (1.0) conflicts with com.example.rival 1.0"},
        {"an installed one breaks it", package("com.example.fragile", "1.5"),
         "com.example.old (1.0) breaks com.example.fragile 1.5"},
        {"it breaks an installed one", package("com.example.newer", "1.0", "Breaks: com.example.old (<= 1.0)\n"),
         "com.example.newer breaks com.example.old (1.0)"},
        {"it conflicts with what another provides", package("com.example.purist", "1.0", "Conflicts: virtual-old\n"), nullptr},
    };
    for (const Case& c : cases) {
        CommandResult run = install("case", c.bytes);
        if (!c.said) {
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;  // nothing provides virtual-old yet
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
    }
    EXPECT_EQ(install("fragile", package("com.example.fragile", "2.0")).status, 0);  // the version Breaks spares
    // The last case left com.example.purist installed. Its conflict names only the virtual
    // package, so it takes effect when a package providing that name arrives, and the message
    // names the real package, not the virtual one.
    CommandResult provider = install("provider", package("com.example.provider", "1.0", "Provides: virtual-old\n"));
    EXPECT_EQ(provider.status, 2);
    EXPECT_NE(provider.err.find("com.example.purist (1.0) conflicts with com.example.provider"), std::string::npos) << provider.err;
}

// Follows the ownership of one shared path. It belongs to a at first, so b is refused until its
// Replaces covers the installed version of a. From then on the path belongs to b, and removing a
// must leave it alone.
TEST_F(Rules, AReplacingPackageTakesOverTheReplacedOnesFile) {
    const std::string path = "./var/jb/Library/Common/shared.txt";
    ASSERT_EQ(install("a", package("com.example.a", "1.0", "", {{path, Kind::file, "from a"}, {"./var/jb/Library/Common/a.txt", Kind::file, "a"}})).status, 0);
    CommandResult clash = install("b", package("com.example.b", "1.0", "", {{path, Kind::file, "from b"}}));
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find("belongs to com.example.a"), std::string::npos) << clash.err;
    // Replaces at a version that spares the installed one takes nothing.
    EXPECT_EQ(install("b", package("com.example.b", "1.0", "Replaces: com.example.a (<< 1.0)\n", {{path, Kind::file, "from b"}})).status, 2);

    // The installed com.example.a is 1.0, which << 2.0 covers, whereas << 1.0 above did not.
    CommandResult replacing = install("b", package("com.example.b", "1.0", "Replaces: com.example.a (<< 2.0)\n", {{path, Kind::file, "from b"}}));
    ASSERT_EQ(replacing.status, 0) << replacing.err;
    EXPECT_EQ(hostFileText(at("/var/jb/Library/Common/shared.txt")), "from b");
    // Removing a deletes a.txt, which it still owns, but not the shared file, whose content must
    // still be the one b brought.
    ASSERT_EQ(ardsim({"remove", "com.example.a"}).status, 0);
    EXPECT_EQ(hostFileText(at("/var/jb/Library/Common/shared.txt")), "from b");
    EXPECT_FALSE(fs::exists(at("/var/jb/Library/Common/a.txt")));
    // With b gone the folder has no files left, so the folder itself has to go too.
    ASSERT_EQ(ardsim({"remove", "com.example.b"}).status, 0);
    EXPECT_FALSE(fs::exists(at("/var/jb/Library/Common")));
}

// The files are passed in the reverse of the order needed. app needs lib and a virtual name that
// base provides, and lib needs base, so the only valid order is base, lib, app. The exact output
// proves both the order and that a Provides within the batch counts.
TEST_F(Rules, OneInstallOfSeveralPackagesPutsEachAfterWhatItDependsOn) {
    std::string app = package("com.example.app", "1.0", "Depends: com.example.lib (>= 1.0), com.example.virtual\n");
    std::string lib = package("com.example.lib", "1.2", "Depends: com.example.base\n");
    std::string base = package("com.example.base", "1.0", "Provides: com.example.virtual\n");
    // Neither can go in alone, which shows that the batch below succeeds because its members meet
    // each other's dependencies. Naming std::pair in the first element fixes the type of the list,
    // and the second pair is converted to it.
    for (const auto& [name, bytes] : {std::pair{"app", app}, {"lib", lib}})
        EXPECT_EQ(install(name, bytes).status, 2) << name << " alone";
    CommandResult together = install({{"app", app}, {"lib", lib}, {"base", base}});
    ASSERT_EQ(together.status, 0) << together.err;
    EXPECT_EQ(together.out, "installed com.example.base 1.0\ninstalled com.example.lib 1.2\ninstalled com.example.app 1.0\n");
    // One command carries com.example.base at two versions and has to be refused. The host file
    // names differ so that the second package does not overwrite the first before the command
    // runs.
    EXPECT_EQ(install({{"base2", package("com.example.base", "2.0")}, {"base3", package("com.example.base", "3.0")}}).status, 2);
}

// A refused removal ends with status 1, unlike a refused install, which ends with 2. The error
// text is compared whole, so a change of wording in the command needs a change here.
TEST_F(Rules, RemovalIsRefusedWhereOthersDependOnItOrTheDeviceNeedsIt) {
    CommandResult lumen = ardsim({"remove", "liblumen"});
    EXPECT_EQ(lumen.status, 1);
    EXPECT_EQ(lumen.err, "ardsim: removing liblumen would leave unmet dependencies: "
                         "com.quillworks.ardent4 depends on liblumen (>= 1.0.0)\n");
    EXPECT_TRUE(fs::exists(at("/var/jb/usr/lib/libLumen.dylib")));
    // The force option overrides unmet dependencies only. A package the device itself needs is
    // refused all the same, with a message of its own.
    for (const char* base : {"mobilesubstrate", "firmware"}) {
        CommandResult run = ardsim({"remove", base, "--force-depends"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("ardsim: ") + base + " is essential to the device and stays\n");
    }
    CommandResult forced = ardsim({"remove", "liblumen", "--force-depends"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "removing despite unmet dependencies (--force-depends): com.quillworks.ardent4 depends on "
                          "liblumen (>= 1.0.0)\nremoved liblumen\n");
    EXPECT_FALSE(fs::exists(at("/var/jb/usr/lib/libLumen.dylib")));
}

// A file the user may change, listed in the package's conffiles.
class Conffiles : public Rules {
protected:
    // Builds one version of a package with three files, two of them listed as conffiles. The
    // untouched and plain files carry the version in their text, so a test can tell which version
    // a file came from. The parameter named settings is the content of the settings file and hides
    // the member of that name, which is its path.
    std::string version(const std::string& v, const std::string& settings) {
        return makePackage({controlFor("com.example.conf", v),
                            {{"./var/jb/etc/", Kind::folder, ""},
                             {"./var/jb/etc/conf/", Kind::folder, ""},
                             {"./var/jb/etc/conf/settings.conf", Kind::file, settings},
                             {"./var/jb/etc/conf/untouched.conf", Kind::file, "untouched " + v},
                             {"./var/jb/etc/conf/plain.txt", Kind::file, "plain " + v}},
                            {{"./conffiles", Kind::file, "/var/jb/etc/conf/settings.conf\n/var/jb/etc/conf/untouched.conf\n"}}});
    }
    // A path on the device: tests pass it through at() to reach the file, and use it as it stands
    // in expected messages.
    const std::string settings = "/var/jb/etc/conf/settings.conf";
};

// Three contents decide what happens to a conffile: what the old version shipped, what is on the
// device, and what the new version ships. Here they are columns=4, 6 and 5. Both the user and the
// package changed the file, so the user's stays and the new one is written beside it.
TEST_F(Conffiles, AChangedOneIsKeptAcrossAnUpgradeWithTheNewOneBesideIt) {
    ASSERT_EQ(install("conf", version("1.0", "columns=4\n")).status, 0);
    std::ofstream(at(settings), std::ios::trunc) << "columns=6\n";  // the user's change

    CommandResult upgrade = install("conf", version("2.0", "columns=5\n"));
    ASSERT_EQ(upgrade.status, 0) << upgrade.err;
    EXPECT_EQ(upgrade.out, "upgraded com.example.conf from 1.0 to 2.0\nkept " + settings +
                               " as it was changed on the device; the package's version is beside it as " + settings +
                               ".dpkg-dist\n");
    EXPECT_EQ(hostFileText(at(settings)), "columns=6\n");
    EXPECT_EQ(hostFileText(at(settings + ".dpkg-dist")), "columns=5\n");
    EXPECT_EQ(hostFileText(at("/var/jb/etc/conf/untouched.conf")), "untouched 2.0");  // unchanged by the user: replaced
    EXPECT_EQ(hostFileText(at("/var/jb/etc/conf/plain.txt")), "plain 2.0");

    // A version that leaves the file as it shipped before keeps the user's change without a word.
    std::ofstream(at(settings), std::ios::trunc) << "columns=7\n";
    // Version 3.0 ships columns=5, just as 2.0 did, so there is nothing new to offer. This holds
    // only if the upgrade to 2.0 recorded the content the package shipped, not the columns=6 that
    // stayed on the device; otherwise a second "kept" message would appear.
    CommandResult same = install("conf", version("3.0", "columns=5\n"));
    EXPECT_EQ(same.out, "upgraded com.example.conf from 2.0 to 3.0\n");
    EXPECT_EQ(hostFileText(at(settings)), "columns=7\n");

    // Debian's dpkg-query reads the checksums as dpkg keeps them.
    CommandResult query = runCommand("/usr/bin/dpkg-query", {"--admindir=" + at("/var/jb/var/lib/dpkg").string(), "-W",
                                                             "-f=${Conffiles}", "com.example.conf"});
    // The spaces on both sides make this match the whole path, so an entry for the .dpkg-dist file
    // beside it would not satisfy the check.
    EXPECT_NE(query.out.find(" " + settings + " "), std::string::npos) << query.out << query.err;
}

// Walks one package through its states: installed, removed with its configuration left, installed
// again, purged, and last removed and then purged. The order matters, since each step starts from
// the files the one before left.
TEST_F(Conffiles, RemoveKeepsThemAndPurgeTakesThemToo) {
    ASSERT_EQ(install("conf", version("1.0", "columns=4\n")).status, 0);
    std::ofstream(at(settings), std::ios::trunc) << "columns=6\n";
    ASSERT_EQ(install("conf", version("2.0", "columns=5\n")).status, 0);  // leaves a .dpkg-dist

    // Removal takes plain.txt, which is not a conffile, but keeps both conffiles, whether the user
    // changed them or not.
    CommandResult removed = ardsim({"remove", "com.example.conf"});
    EXPECT_EQ(removed.out, "removed com.example.conf; its configuration files stay (purge removes them)\n");
    EXPECT_EQ(hostFileText(at(settings)), "columns=6\n");
    EXPECT_TRUE(fs::exists(at("/var/jb/etc/conf/untouched.conf")));
    EXPECT_FALSE(fs::exists(at("/var/jb/etc/conf/plain.txt")));
    EXPECT_NE(listed().find("(removed; its configuration files remain)"), std::string::npos) << listed();
    // The package is still listed, but a second removal has nothing to take and fails, with a
    // message that says so.
    CommandResult again = ardsim({"remove", "com.example.conf"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("removed already"), std::string::npos);

    // Installed again, it finds the user's file as the user left it.
    ASSERT_EQ(install("conf", version("2.0", "columns=5\n")).status, 0);
    EXPECT_EQ(hostFileText(at(settings)), "columns=6\n");

    // This purge acts on an installed package, with no removal first. It has to take the plain
    // file, the conffiles, the .dpkg-dist copy and then the emptied folders up to /var/jb/etc.
    CommandResult purged = ardsim({"purge", "com.example.conf"});
    EXPECT_EQ(purged.status, 0) << purged.err;
    EXPECT_EQ(purged.out, "purged com.example.conf\n");
    for (const char* gone : {"/var/jb/etc/conf/settings.conf", "/var/jb/etc/conf/settings.conf.dpkg-dist",
                             "/var/jb/etc/conf/untouched.conf", "/var/jb/etc/conf", "/var/jb/etc"})
        EXPECT_FALSE(fs::exists(at(gone))) << gone;
    EXPECT_EQ(listed().find("com.example.conf"), std::string::npos);
    // After a purge the package is no longer known, so another purge is an error and not a silent
    // success.
    EXPECT_EQ(ardsim({"purge", "com.example.conf"}).status, 1);

    // A purge straight after a removal takes what the removal left.
    ASSERT_EQ(install("conf", version("1.0", "columns=4\n")).status, 0);
    ASSERT_EQ(ardsim({"remove", "com.example.conf"}).status, 0);
    ASSERT_EQ(ardsim({"purge", "com.example.conf"}).status, 0);
    EXPECT_FALSE(fs::exists(at("/var/jb/etc")));
}

// Each script would create the witness file at an absolute host path, so a script that ran on the
// host would leave proof behind. The prerm script is named at install time as well, though it
// belongs to removal.
TEST_F(Rules, MaintainerScriptsAreNamedOneLineEachAndNotRun) {
    fs::path witness = files_ / "ran";
    std::string script = "#!/bin/sh\ntouch " + witness.string() + "\n";
    CommandResult run = install("scripted", makePackage({controlFor("com.example.scripted", "1.0"), {},
                                                         {{"./preinst", Kind::file, script}, {"./postinst", Kind::file, script},
                                                          {"./prerm", Kind::file, script}}}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "installed com.example.scripted 1.0\n"
                       "com.example.scripted: its preinst script is not run on the simulated device\n"
                       "com.example.scripted: its postinst script is not run on the simulated device\n"
                       "com.example.scripted: its prerm script is not run on the simulated device\n");
    EXPECT_FALSE(fs::exists(witness));
}

TEST_F(Rules, DataArchivesInEveryCompressionDebAllowsInstall) {
    // Each round installs the same version over the last, and the file's content is the name of
    // the compression. Finding the new text proves that this round's archive was unpacked. The
    // empty name stands for an uncompressed archive, and its file must end up empty, replacing the
    // text of the round before.
    for (const char* compression : {"xz", "gz", "bz2", "lzma", ""}) {
        PackageParts parts{controlFor("com.example.packed", "1.0"), {{"./var/jb/Library/Packed/file", Kind::file, compression}}};
        parts.compression = compression;
        CommandResult run = install("packed", makePackage(parts));
        EXPECT_EQ(run.status, 0) << "'" << compression << "': " << run.err;
        EXPECT_EQ(hostFileText(at("/var/jb/Library/Packed/file")), compression);
    }
}

// Sparse files made by GNU tar: each installs at its real size, holes as
// zeros, and the size limit holds against the real size.
TEST_F(Rules, SparseFilesInstallWithTheirRealSize) {
    // The stage mirrors the device's folders, so the paths tar records from it are already in the
    // form a package uses.
    fs::path stage = files_ / "stage";
    fs::create_directories(stage / "var/jb/Library/Sparse");
    // Writes the starting bytes, then extends the file to its full size without writing the rest.
    // The extension reads as zeros and takes no disk space where the file system supports holes.
    auto sparse = [&](const char* name, uintmax_t size, const std::string& start) {
        std::ofstream(stage / "var/jb/Library/Sparse" / name, std::ios::binary) << start;
        fs::resize_file(stage / "var/jb/Library/Sparse" / name, size);
    };
    // Packs one staged file and returns the archive's bytes; the next call overwrites the archive
    // on disk. With --sparse tar stores the data regions and a map of them, not the zeros. The
    // check inside is an EXPECT because a fatal assertion can only be used in a function that
    // returns void.
    auto tarOf = [&](const char* name) {
        fs::path tar = files_ / "data.tar.xz";
        CommandResult made = runCommand("/usr/bin/tar", {"--sparse", "--format=gnu", "-cJf", tar.string(), "-C", stage.string(),
                                                         std::string("./var/jb/Library/Sparse/") + name});
        EXPECT_EQ(made.status, 0) << made.err;
        return hostFileText(tar);
    };
    sparse("hole", 1 << 20, "");
    sparse("mostly-hole", 3 << 20, "data at the start");
    // The cast is needed because 3 << 30 is 3221225472, more than a 32-bit int can hold. The file
    // takes almost no room in the archive, so a limit applied to the stored size would let it
    // through.
    sparse("huge-hole", uintmax_t(3) << 30, "");
    for (const char* name : {"hole", "mostly-hole"}) {
        PackageParts parts{controlFor(std::string("com.example.sparse-") + name, "1.0"), {}};
        // The data entries are left empty because the archive is supplied ready made, with the
        // sparse records as GNU tar writes them.
        parts.dataTar = tarOf(name);
        CommandResult run = install(name, makePackage(parts));
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        std::string installed = hostFileText(at(std::string("/var/jb/Library/Sparse/") + name));
        // A reader that used the stored size in place of the real one would fail here: the file
        // "hole" has no data at all in the archive, yet must come out at 1048576 bytes.
        EXPECT_EQ(installed.size(), fs::file_size(stage / "var/jb/Library/Sparse" / name)) << name;
        EXPECT_EQ(installed, hostFileText(stage / "var/jb/Library/Sparse" / name)) << name;
    }
    PackageParts huge{controlFor("com.example.sparse-huge", "1.0"), {}};
    huge.dataTar = tarOf("huge-hole");
    CommandResult run = install("huge", makePackage(huge));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("larger than a package may be"), std::string::npos) << run.err;
    // The refusal must leave nothing at the target path, not even a partly written file.
    EXPECT_FALSE(fs::exists(at("/var/jb/Library/Sparse/huge-hole")));
}

}  // namespace
