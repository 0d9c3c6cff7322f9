// Device roots as the simulator makes them: a root holding the user's own
// folder first still becomes a device around it; links planted in a root
// never take a write of the simulator's outside it (a package whose files
// would pass through one is refused), and a dangling one stops nothing else;
// six commands started at once on an empty root all succeed and
// keep every key; the default device's products come only from the build's
// package, and again only when the build made a new one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "Command.h"
#include "Device.h"
#include "Install.h"
#include "TestDevice.h"

using namespace testing_device;
namespace fs = std::filesystem;

namespace {

// Relative on purpose: with a leading slash, root / kSupport would drop root and name a host path.
const std::string kSupport = "var/jb/Library/Tweak Support/Tarnwick/Ardent 4";

// Holds a device root and whatever a test sets beside it, such as a link's target or copies of
// packages. Removing it deletes links as links, so a planted one is not followed at cleanup.
class Scratch {
public:
    Scratch() {
        // mkdtemp fills in the six X's in place, so the string must be writable and afterwards
        // holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "ardent-roots-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(DeviceRoot, AFolderTheUserMadeFirstGetsTheTemplateAroundIt) {
    Scratch scratch;
    fs::path root = scratch.path() / "device";
    fs::create_directories(root / "var/mobile/Library/StatusBar");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // command below starts.
    std::ofstream(root / "var/mobile/Library/StatusBar/facts.plist") << "the user's";
    fs::create_directories(root / "var/mobile/Library/SpringBoard");
    std::ofstream(root / "var/mobile/Library/SpringBoard/IconState.plist") << "the user's own layout";

    CommandResult run = runArdsim(root.string(), {"defaults", "write", "com.example.first", "k", "-int", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(root / "Applications/MobileSMS.app/Info.plist"));
    // It lies in the same folder as the user's IconState.plist, so the template has to be merged
    // file by file; skipping folders that already exist would lose it.
    EXPECT_TRUE(fs::exists(root / "var/mobile/Library/SpringBoard/HomeBackground.png"));
    EXPECT_EQ(hostFileText(root / "var/mobile/Library/StatusBar/facts.plist"), "the user's");
    EXPECT_EQ(hostFileText(root / "var/mobile/Library/SpringBoard/IconState.plist"), "the user's own layout");
    // Compares the text stored in the link without following it: the target is a path as the
    // device sees it, and need not exist on the host.
    EXPECT_EQ(fs::read_symlink(root / "var/jb/var/mobile"), "/var/mobile");
}

TEST(DeviceRoot, LinksPlantedInTheRootKeepEveryWriteInsideAndADanglingOneStopsNothing) {
    struct Case {
        const char* planted;  // below the root
        // Points the link at "nowhere", which is never created, instead of at the real folder
        // "outside".
        bool dangling;
        bool onAPackagesWay;  // the products' files would pass through it
    };
    const Case cases[] = {
        {".ardsim", false, false},
        {"var/jb/Library/MobileSubstrate", false, true},
        {"var/jb/Library/Tweak Support", false, true},
        {"var/jb/Library/PreferenceBundles", true, true},
        {"var/jb/var", false, false},
    };
    // All packages go into a single install command, so one refused file makes the whole command
    // exit with 2.
    std::vector<std::string> install{"install"};
    for (const fs::path& package : sim::builtPackages()) install.push_back(package.string());
    for (const Case& c : cases) {
        Scratch scratch;
        fs::path root = scratch.path() / "device", outside = scratch.path() / "outside";
        fs::create_directories(outside);
        // For ".ardsim" the parent is the root itself, so in each case the root already exists,
        // holding the link, before the first command fills it.
        fs::create_directories((root / c.planted).parent_path());
        fs::create_directory_symlink(c.dangling ? scratch.path() / "nowhere" : outside, root / c.planted);
        CommandResult installed = runArdsim(root.string(), install);
        EXPECT_EQ(installed.status, c.onAPackagesWay ? 2 : 0) << c.planted << ": " << installed.err;
        if (c.onAPackagesWay) {
            EXPECT_NE(installed.err.find("passes through the link /" + std::string(c.planted) + ", which "), std::string::npos)
                << installed.err;
        }
        // These run after a refused install too: the refusal must leave a root that can still be
        // written to and booted.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"device", "battery", "50", "Charging"},
              {"defaults", "write", "com.quillworks.ardent4.prefs", "kARDEnabled", "-bool", "YES"}, {"boot", "SpringBoard"}}) {
            CommandResult run = runArdsim(root.string(), command);
            EXPECT_EQ(run.status, 0) << c.planted << " " << command.front() << ": " << run.err;
        }
        // A write through a live link would show up in "outside"; one through the dangling link
        // would have to create "nowhere", which the next check catches.
        EXPECT_TRUE(fs::is_empty(outside)) << c.planted;
        EXPECT_FALSE(fs::exists(scratch.path() / "nowhere")) << c.planted;
        // The package is listed exactly when its install was accepted, so a refused one leaves no
        // record behind.
        EXPECT_EQ(runArdsim(root.string(), {"packages"}).out.find("com.quillworks.ardent4") != std::string::npos,
                  !c.onAPackagesWay) << c.planted;
    }
}

TEST(DeviceRoot, SixCommandsStartedTogetherOnAnEmptyRootAllSucceedAndKeepEveryKey) {
    // Each round needs a fresh root, because only the first commands on an empty one race to
    // create it.
    for (int round = 0; round < 3; ++round) {
        Scratch scratch;
        fs::path root = scratch.path() / "device";
        // Sized before the threads start, so each writes its own element without a lock and
        // nothing is reallocated under them.
        std::vector<CommandResult> results(6);
        std::vector<std::thread> commands;
        for (int i = 0; i < 6; ++i)
            commands.emplace_back([&, i] {
                // i is captured by value, since the loop changes it while earlier threads may
                // still be running.
                results[i] = runArdsim(root.string(), {"defaults", "write", "com.example.race", "k" + std::to_string(i),
                                                       "-int", std::to_string(i)});
            });
        for (std::thread& t : commands) t.join();
        for (int i = 0; i < 6; ++i) EXPECT_EQ(results[i].status, 0) << "round " << round << " command " << i << ": " << results[i].err;
        // All six keys share one domain, so a command that wrote back a stale copy would erase
        // another's key and still exit with 0. Reading k3, for instance, must print "3" and a
        // newline.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(runArdsim(root.string(), {"defaults", "read", "com.example.race", "k" + std::to_string(i)}).out,
                      std::to_string(i) + "\n")
                << "round " << round;
        EXPECT_TRUE(fs::exists(root / "Applications/Preferences.app/Info.plist"));
    }
}

TEST(DefaultDevice, GetsTheProductsFromTheBuildsPackageAgainOnlyWhenTheBuildMadeANewOne) {
    Scratch scratch;
    fs::path root = scratch.path() / "device";
    // Copies, so that the file time changed further down is not that of the build's own packages.
    std::vector<fs::path> build;
    for (const fs::path& package : sim::builtPackages()) {
        build.push_back(scratch.path() / package.filename());
        fs::copy_file(package, build.back());
    }

    // A root of the user's own gets no products behind their back.
    ASSERT_EQ(runArdsim(root.string(), {"boot", "SpringBoard"}).status, 0);
    EXPECT_FALSE(fs::exists(root / "var/jb/Library/MobileSubstrate"));
    EXPECT_EQ(runArdsim(root.string(), {"packages"}).out.find("ardent4"), std::string::npos);

    // Has to come first: the install call below is given only the packages, not the root.
    sim::prepareDeviceRoot(root);
    ASSERT_EQ(sim::installBuildPackagesIfNew(build), "");
    const fs::path table = root / kSupport / "ZuzedOde.plist", banner = root / kSupport / "Images/Branding/banner.png";
    std::string shipped = hostFileText(table);
    // Without this, an empty table would make the later comparison with the shipped text prove
    // little.
    ASSERT_FALSE(shipped.empty());
    // One product file is altered and another deleted, two marks that any reinstall would undo.
    std::ofstream(table, std::ios::trunc) << "<plist><dict/></plist>";
    fs::remove(banner);
    // The packages are unchanged since the last call, so both marks must survive it.
    ASSERT_EQ(sim::installBuildPackagesIfNew(build), "");
    EXPECT_EQ(hostFileText(table), "<plist><dict/></plist>");
    EXPECT_FALSE(fs::exists(banner));

    // Only the modification time moves, the bytes stay the same, so a newer time alone must bring
    // the products back.
    fs::last_write_time(build[1], fs::last_write_time(build[1]) + std::chrono::seconds(5));  // the build made it anew
    ASSERT_EQ(sim::installBuildPackagesIfNew(build), "");
    EXPECT_EQ(hostFileText(table), shipped);
    EXPECT_TRUE(fs::exists(banner));
}

}  // namespace
