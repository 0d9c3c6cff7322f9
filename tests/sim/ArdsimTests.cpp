// ardsim as a user meets it: the load report of a fresh device, the defaults
// command, and bad command lines that get one line and status 2 and change
// nothing on the device.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Command.h"
#include "Foundation.h"
#include "HomePicture.h"
#include "PropertyList.h"
#include "Registration.h"
#include "SpringBoard.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Nothing is written to the device before this boot, so the settings read back are defaults.
// Module 8 is reached by position, and the check of its code comes before its settings so that a
// changed module order fails on "LO" and not only on a puzzling value.
TEST(Ardsim, BootReportsEveryModuleWithItsDefaultsOnAFreshDevice) {
    TestDevice device;
    CommandResult run = runArdsim(device.root(), {"boot", "SpringBoard", "--json"});
    // json::parse throws on text that is not JSON, so a failed run has to stop here, where its own
    // error text is still printed.
    ASSERT_EQ(run.status, 0) << run.err;
    json report = json::parse(run.out);
    EXPECT_EQ(report["process"]["name"], "SpringBoard");
    EXPECT_EQ(report["process"]["path"], "/System/Library/CoreServices/SpringBoard.app/SpringBoard");
    // On a non-const array the JSON library's operator[] grows the array with nulls when the index
    // is past the end. Asserting the size first keeps the lookups at index 8 from quietly reading
    // such a null.
    ASSERT_EQ(report["modules"].size(), 16u);
    for (const json& m : report["modules"]) EXPECT_EQ(m["loaded"], true) << m["code"];
    EXPECT_EQ(report["modules"][8]["code"], "LO");
    EXPECT_EQ(report["modules"][8]["settings"]["kARDIconColumns"], 0);
    EXPECT_EQ(report["modules"][8]["settings"]["kARDDockIcons"], 4);
    EXPECT_EQ(report["specifiers"], true);
}

// A refused process is no command error: the run ends with status 0 and the refusal stands in the
// report, where each module that stayed out must give a reason that is not empty.
TEST(Ardsim, ARefusedProcessReportsWhyNothingLoaded) {
    TestDevice device;
    // The name and the path go together. The same name without a path is one of the bad command
    // lines further down and ends with status 2.
    CommandResult run = runArdsim(device.root(), {"boot", "--name", "CoreAuthUI", "--path",
                                                  "/Applications/CoreAuthUI.app/CoreAuthUI", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    json report = json::parse(run.out);
    for (const json& m : report["modules"]) {
        EXPECT_EQ(m["loaded"], false) << m["code"];
        EXPECT_FALSE(m["reason"].get<std::string>().empty()) << m["code"];
    }
    EXPECT_EQ(report["modules"][1]["reason"], "skipped executable: CoreAuthUI");
}

// The writes share one key, so each pass after the first also shows that a value replaces one of
// another type. Status 1 at the end means that the key or domain was not found, as opposed to 2
// for a command line that is wrong in itself.
TEST(Ardsim, DefaultsWriteReadAndDelete) {
    TestDevice device;
    const std::string domain = "com.quillworks.ardent4.prefs";
    // The value holds all arguments after the key, the type flag included, and shown is the
    // printed form without its closing newline.
    struct Write { std::vector<std::string> value; const char* shown; };
    // The printed form can differ from what was typed: YES comes back as 1, a value without a flag
    // as the same text, and an array in parentheses with one indented element to a line.
    const Write writes[] = {
        {{"-int", "5"}, "5"}, {{"-bool", "YES"}, "1"}, {{"-float", "2.5"}, "2.5"},
        {{"-string", "h:mm"}, "h:mm"}, {{"plain"}, "plain"}, {{"-array", "a", "b"}, "(\n    a,\n    b\n)"},
    };
    for (const Write& w : writes) {
        std::vector<std::string> args{"defaults", "write", domain, "kARDTest"};
        args.insert(args.end(), w.value.begin(), w.value.end());
        ASSERT_EQ(runArdsim(device.root(), args).status, 0) << w.shown;
        CommandResult read = runArdsim(device.root(), {"defaults", "read", domain, "kARDTest"});
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.out, std::string(w.shown) + "\n");
    }
    EXPECT_EQ(runArdsim(device.root(), {"defaults", "delete", domain, "kARDTest"}).status, 0);
    CommandResult gone = runArdsim(device.root(), {"defaults", "read", domain, "kARDTest"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(runArdsim(device.root(), {"defaults", "read", "com.example.none"}).status, 1);
}

// The writes and the boot are separate runs that are given only the same device root, so the value
// has to travel through what the device stores. The 5 read back differs from the fresh device's 0,
// which rules out a default.
TEST(Ardsim, WrittenSettingsReachTheNextBoot) {
    TestDevice device;
    const std::string domain = "com.quillworks.ardent4.prefs";
    runArdsim(device.root(), {"defaults", "write", domain, "kARDIconColumns", "-int", "5"});
    runArdsim(device.root(), {"defaults", "write", domain, "kARDEnabled", "-bool", "YES"});
    json report = json::parse(runArdsim(device.root(), {"boot", "SpringBoard", "--json"}).out);
    EXPECT_EQ(report["modules"][8]["settings"]["kARDIconColumns"], 5);
    EXPECT_EQ(report["modules"][8]["enabled"], true);
}

TEST(Ardsim, BadCommandLinesGetOneLineAndStatusTwo) {
    TestDevice device;
    const std::string domain = "com.quillworks.ardent4.prefs";
    // A good value is stored first, so that the refused writes to this same key ("five", "maybe",
    // no value at all) have something to damage.
    runArdsim(device.root(), {"defaults", "write", domain, "kARDIconColumns", "-int", "5"});
    // Taken after the good write, so the comparison at the end covers the bad command lines alone.
    auto before = snapshot(device.root());
    // Some cases lack an argument, others carry one that must be refused: a relative executable
    // path, a locale with more text behind it, a domain that climbs out of its folder. /dev/zero
    // never reaches an end, so an install that tried to read it whole would hang the test.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fly"},
        {"boot"},
        {"boot", "Foo"},
        {"boot", "--name", "CoreAuthUI"},
        {"boot", "--name", "X", "--path", "relative/X"},
        {"--time", "yesterday", "boot", "SpringBoard"},
        {"--profile", "watch", "boot", "SpringBoard"},
        {"--locale", "de_DE; rm", "boot", "SpringBoard"},
        {"defaults", "write", domain, "kARDIconColumns", "-int", "five"},
        {"defaults", "write", domain, "kARDIconColumns", "-bool", "maybe"},
        {"defaults", "write", domain, "kARDIconColumns"},
        {"defaults", "write", "../../etc/x", "k", "v"},
        {"defaults", "frobnicate", domain},
        {"eval", "SpringBoard"},
        {"install"},
        {"install", "/nonexistent/package.deb"},
        {"install", "/dev/zero"},
        {"remove"},
    };
    for (const auto& args : cases) {
        CommandResult run = runArdsim(device.root(), args);
        // The joined arguments serve the failure messages only; without them a failing case could
        // not be told from its neighbours.
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown << run.err;
        EXPECT_TRUE(run.err.starts_with("ardsim: ")) << shown << run.err;
        // Counting newlines holds the message to one complete line: a second line, or a message
        // without its closing newline, fails.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
        EXPECT_TRUE(run.out.empty()) << shown;
    }
    // Compared once after the whole loop, so a failure here says that some case changed the device
    // but not which one.
    EXPECT_EQ(snapshot(device.root()), before);
}

// The first expression's result must survive the failure of the second: stdout keeps the 3, the
// length of a, comma and b, while the error goes to stderr and sets the status.
TEST(Ardsim, EvalPrintsWhatSucceededAndFailsWithStatusOne) {
    TestDevice device;
    CommandResult run = runArdsim(device.root(), {"eval", "MobileSMS", "[@\"a,b\" length]", "[@\"x\" fly]", "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "3\n");
    EXPECT_NE(run.err.find("unrecognized selector"), std::string::npos) << run.err;
}

}  // namespace

namespace {

// Without a --json flag the second run reports its failure as plain text, which must name the
// receiver's class as well as the selector and stay on one line.
TEST(Ardsim, EvalReachesTheLiveHomeScreen) {
    TestDevice device;
    CommandResult run = runArdsim(device.root(), {"eval", "SpringBoard", "[[choose(SBIconListView) objectAtIndex:0] iconLocation]", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\"SBIconLocationRoot\"\n");
    CommandResult wrong = runArdsim(device.root(), {"eval", "SpringBoard", "[[choose(SBIconListView) objectAtIndex:0] flyAway]"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("-[SBIconListView flyAway]: unrecognized selector"), std::string::npos) << wrong.err;
    EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 1) << wrong.err;
}

// The respring prints the report of the boot that follows it. The request itself is looked up by a
// second command, which shows that it was stored with the device.
TEST(Ardsim, RespringRecordsTheRequestAndBootsANewHomeScreen) {
    TestDevice device;
    CommandResult run = runArdsim(device.root(), {"respring", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["process"]["name"], "SpringBoard");
    CommandResult shown = runArdsim(device.root(), {"device"});
    EXPECT_NE(shown.out.find("respring"), std::string::npos) << shown.out;
}

TEST(Ardsim, DeviceSettingsAreKeptAndCheckedBeforeTheyChangeAnything) {
    TestDevice device;
    EXPECT_EQ(runArdsim(device.root(), {"device", "battery", "42", "Charging"}).status, 0);
    EXPECT_EQ(runArdsim(device.root(), {"device", "weather", "21°C"}).status, 0);
    // A different process from the home screen asks for the facts, one line per expression: the
    // state as a quoted string, the level as a bare number.
    CommandResult read = runArdsim(device.root(), {"eval", "MobileSMS", "[LUMSystem batteryState]", "[LUMSystem batteryLevel]"});
    EXPECT_EQ(read.out, "\"Charging\"\n42\n") << read.err;
    // Taken after the accepted changes, so only the refused ones can make a difference.
    auto before = snapshot(device.root());
    // The range-for deduces its element type from the first case, which is why that one spells out
    // the vector; a bare brace list has no type of its own. Each battery case has a single fault:
    // 142 comes with a valid state, and the unknown state with a level of 50.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"device", "battery", "142", "Charging"},
                                                {"device", "battery", "50", "Leaking"},
                                                {"device", "timezone", "Mars/Olympus"},
                                                {"device", "indicator", "jetpack", "on"},
                                                {"device", "indicator", "alarm", "maybe"},
                                                {"device", "carrier"},
                                                {"device", "fly"}}) {
        CommandResult run = runArdsim(device.root(), bad);
        EXPECT_EQ(run.status, 2) << bad[1];
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(snapshot(device.root()), before);
}

// The README's road, as a new user walks it on a fresh device: three
// settings, a respring, and a picture of the home screen with five columns.
TEST(Ardsim, TheTypicalRoadEndsInFiveColumns) {
    TestDevice device;
    const std::string domain = "com.quillworks.ardent4.prefs";
    std::string picture = (device.root() / "home.png").string();
    // The order matters: the settings are stored before the respring, and the picture is taken
    // last.
    const std::vector<std::vector<std::string>> road = {
        {"defaults", "write", domain, "kARDEnabled", "-bool", "YES"},
        {"defaults", "write", domain, "kARDIconLayout", "-bool", "YES"},
        {"defaults", "write", domain, "kARDIconColumns", "-int", "5"},
        {"respring"},
        {"render", "home", "--out", picture},
    };
    // Each step builds on the one before, so the first failure ends the test and names its
    // command.
    for (const auto& step : road) ASSERT_EQ(runArdsim(device.root(), step).status, 0) << step[0];
    HomePicture home(picture, device.hostPath("/var/mobile/Library/SpringBoard/HomeBackground.png").string());
    EXPECT_EQ(home.firstRow().size(), 5u);
}

TEST(Ardsim, CompareDrawsStockAndTweakedSideBySide) {
    TestDevice device;
    std::string picture = (device.root() / "compare.png").string();
    ASSERT_EQ(runArdsim(device.root(), {"render", "home", "--compare", "--out", picture}).status, 0);
    // A PNG starts with 8 signature bytes, then the 4-byte length and 4-byte type of its header
    // chunk. The width follows at byte 16 and the height at byte 20, so 24 bytes are all this test
    // has to read.
    std::ifstream png(picture, std::ios::binary);
    unsigned char header[24];
    png.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG stores its numbers with the highest byte first. The expected width 2 * 1170 + 24 = 2364
    // stands in the file as 0, 0, 9, 60, since 9 * 256 + 60 = 2364.
    auto big = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(big(16), 2 * 1170 + 24);  // two screens at 3x and the gap between them
    EXPECT_EQ(big(20), 2532);
}

}  // namespace

namespace {

// Every surface the command offers draws a screen-sized picture.
TEST(Ardsim, EverySurfaceRenders) {
    TestDevice device;
    for (const char* surface : {"home", "lock", "statusbar", "cc", "banner", "notification", "folder", "applibrary",
                                "category", "menu", "search", "today", "power", "switcher", "settings", "pane",
                                "messages", "conversation", "phone", "safari", "demo"}) {
        std::string picture = (device.root() / (std::string(surface) + ".png")).string();
        CommandResult run = runArdsim(device.root(), {"render", surface, "--out", picture});
        EXPECT_EQ(run.status, 0) << surface << ": " << run.err;
        std::ifstream png(picture, std::ios::binary);
        // Zeroed so that a picture that could not be opened compares as a wrong signature and not
        // as leftover memory.
        char signature[8] = {};
        png.read(signature, sizeof signature);
        // The first signature byte is not a letter; the text "PNG" fills bytes 1 to 3.
        EXPECT_EQ(std::string(signature + 1, 3), "PNG") << surface;
    }
    // An unknown surface counts as a bad command line, hence status 2 and not 1.
    CommandResult unknown = runArdsim(device.root(), {"render", "toaster"});
    EXPECT_EQ(unknown.status, 2);
}

// The surfaces a user's steps bring up, brought up on the smaller phone and
// on the tablet too: the steps' touches fit every screen.
TEST(Ardsim, SteppedSurfacesRenderOnEveryProfile) {
    TestDevice device;
    for (const char* profile : {"iphone-se", "ipad"})
        for (const char* surface : {"folder", "applibrary", "menu", "search", "today"}) {
            std::string picture = (device.root() / "surface.png").string();
            CommandResult run = runArdsim(device.root(), {"--profile", profile, "render", surface, "--out", picture});
            EXPECT_EQ(run.status, 0) << profile << " " << surface;
            // The status alone would not do: a surface that is kept from appearing still ends with
            // status 0 and only adds a line to stderr. An empty stderr shows that the steps
            // reached the surface itself.
            EXPECT_EQ(run.err, "") << profile << " " << surface;
        }
}

// Moves the Utilities folder from the second page to the front of the first.
void moveUtilitiesToTheFirstPage(const TestDevice& device) {
    using namespace rt;
    // Rewrites the stored icon state through the simulated Foundation, whose classes have to be
    // registered before the first property list is read.
    device.inChild([] {
        ns::registerFoundation();
        // mutableCopy hands over an owned object, which autorelease balances. The dictionary and
        // both pages are copied because they are changed below; the list that holds the pages is
        // only read.
        id state = autorelease(send<id>(ns::readPropertyListFile(springboard::kIconStatePath), "mutableCopy"_sel));
        id lists = send<id>(state, "objectForKey:"_sel, ns::str("iconLists"));
        id first = autorelease(send<id>(ns::objectAt(lists, 0), "mutableCopy"_sel));
        id second = autorelease(send<id>(ns::objectAt(lists, 1), "mutableCopy"_sel));
        // The folder is recognised by its kind, as the first dictionary on the second page, not by
        // its name.
        for (unsigned long i = 0; i < ns::count(second); ++i)
            if (ns::isDictionary(ns::objectAt(second, i))) {
                // Inserting before removing keeps the folder alive: the first page holds it by the
                // time the second lets it go.
                send(first, "insertObject:atIndex:"_sel, ns::objectAt(second, i), 0ul);
                send(second, "removeObjectAtIndex:"_sel, i);
                // The removal shifts the later entries down by one, so the loop must not go on
                // with its old index.
                break;
            }
        // The new list is built from these two pages alone, so the helper fits a state with
        // exactly two pages. The other keys of the state stay as they were read.
        id pages = ns::makeMutableArray({Ref<>(first), Ref<>(second)});
        send(state, "setObject:forKey:"_sel, pages, ns::str("iconLists"));
        ns::writeFileAtomically(springboard::kIconStatePath, ns::writePropertyList(state, ns::PlistFormat::binary));
        return std::string();
    });
}

// The folder's steps find it on whichever page holds it: moved to the first
// page, it opens there, with the tweak and without, on every profile.
TEST(Ardsim, TheFolderRendersFromTheFirstPage) {
    // The folder is moved once, and the six renders, three profiles with and without the tweak,
    // all work from that stored state.
    TestDevice device;
    moveUtilitiesToTheFirstPage(device);
    for (const char* profile : {"iphone", "iphone-se", "ipad"})
        for (bool stock : {false, true}) {
            std::vector<std::string> args{"--profile", profile, "render", "folder", "--out",
                                          (device.root() / "folder.png").string()};
            if (stock) args.push_back("--stock");
            CommandResult run = runArdsim(device.root(), args);
            EXPECT_EQ(run.status, 0) << profile << " stock " << stock;
            EXPECT_EQ(run.err, "") << profile << " stock " << stock;
        }
}

}  // namespace

namespace {

// Another package's entry with a number for its bundle: the Settings app
// starts, with the account hidden (the extension rows are added at start),
// and still ends its list with the row of the package whose entry is sound.
TEST(Ardsim, SettingsStartsBesideAnEntryWhoseBundleIsANumber) {
    TestDevice device;
    fs::create_directories(device.hostPath("/var/jb/Library/PreferenceBundles/CoolTweakPrefs.bundle"));
    // The temporary stream closes at the end of this statement, so the entry is fully written
    // before the first command runs.
    std::ofstream(device.hostPath("/var/jb/Library/PreferenceLoader/Preferences/CoolTweak.plist"))
        << "<plist version=\"1.0\"><dict><key>entry</key><dict><key>bundle</key><integer>7</integer>"
           "<key>label</key><string>X</string><key>detail</key><string>Y</string></dict></dict></plist>";
    const std::string domain = "com.quillworks.ardent4.prefs";
    // Hiding the account is written along with the main switch, so that the app starts with the
    // tweak enabled.
    for (const char* key : {"kARDEnabled", "kARDHideAccountCell"})
        ASSERT_EQ(runArdsim(device.root(), {"defaults", "write", domain, key, "-bool", "YES"}).status, 0);
    CommandResult boot = runArdsim(device.root(), {"boot", "Preferences"});
    EXPECT_EQ(boot.status, 0) << boot.err;
    // Expressions of one eval share their variables: the first keeps the top view controller in r,
    // and the second asks it for the name of its last row.
    CommandResult rows = runArdsim(device.root(), {"eval", "Preferences",
                                                   "r = [[[[UIApplication sharedApplication] keyWindow] rootViewController] topViewController]",
                                                   "[[[r specifiers] lastObject] name]"});
    EXPECT_EQ(rows.status, 0) << rows.err;
    EXPECT_NE(rows.out.find("\"Ardent\""), std::string::npos) << rows.out;
}

}  // namespace

namespace {

// Returns an empty string when the file cannot be opened, so two pictures that were never drawn
// would compare equal. A caller has to check for emptiness as well.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A surface the tweak keeps from appearing is drawn as the screen shows after
// the user's step, with one line saying so; --compare draws both sides.
TEST(Ardsim, ARefusedSurfaceRendersWhatTheScreenShowsInstead) {
    struct Case {
        const char* surface;
        const char* key;
        std::vector<std::string> value;
        const char* shown;  // the surface the screen shows instead
    } cases[] = {
        {"search", "kARDDisableSpotlight", {"-bool", "YES"}, "home"},
        {"today", "kARDDisableTodayViewHS", {"-bool", "YES"}, "home"},
        {"applibrary", "kARDDisableAppLibrary", {"-bool", "YES"}, "home"},
        {"category", "kARDAppLibraryStyle", {"-int", "0"}, "applibrary"},
    };
    const std::string domain = "com.quillworks.ardent4.prefs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        // A new device for each case, so that only one refusing setting is in force at a time.
        TestDevice device;
        std::vector<std::string> write{"defaults", "write", domain, c.key};
        write.insert(write.end(), c.value.begin(), c.value.end());
        ASSERT_EQ(runArdsim(device.root(), write).status, 0);
        ASSERT_EQ(runArdsim(device.root(), {"defaults", "write", domain, "kARDEnabled", "-bool", "YES"}).status, 0);
        // The fixed time gives both pictures the same clock, without which they could not match
        // byte for byte. The status is checked with EXPECT because ASSERT returns without a value
        // and cannot stand in a lambda that returns a pair.
        auto render = [&](const std::string& what, const std::string& name, bool compare = false) {
            std::string picture = (device.root() / (name + ".png")).string();
            std::vector<std::string> args{"--time", "2026-12-18T15:45:00", "render", what, "--out", picture};
            if (compare) args.push_back("--compare");
            CommandResult run = runArdsim(device.root(), args);
            EXPECT_EQ(run.status, 0) << run.err;
            return std::make_pair(run, fileBytes(picture));
        };
        auto [refused, picture] = render(c.surface, "refused");
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find(c.surface), std::string::npos) << refused.err;
        // Drawn on the same device with the same settings, so the only difference from the refused
        // run is the surface asked for. No line may appear on stderr this time, as this surface
        // does come up.
        auto [instead, expected] = render(c.shown, "instead");
        EXPECT_TRUE(instead.err.empty()) << instead.err;
        EXPECT_FALSE(picture.empty());
        // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the
        // bytes of two pictures.
        EXPECT_TRUE(picture == expected) << "not the " << c.shown << " screen";
        auto [compared, both] = render(c.surface, "compare", true);
        // This compares file sizes, not pixels: a picture with two sides is expected to take more
        // bytes than one side alone.
        EXPECT_GT(both.size(), picture.size());
    }
}

}  // namespace

namespace {

// A device has its boot time once it is made, or once it boots when its
// stored state (from before boot times were kept) has none: the About
// page's uptime counts from there.
TEST(Ardsim, ADeviceMadeOrBootedCountsItsUptimeFromThen) {
    struct Case {
        const char* name;
        const char* storedState;  // "" for a device made by this run
    } cases[] = {{"made", ""}, {"stored without a boot time", R"({"udid": "0000", "locale": "en_US"})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice device;
        if (*c.storedState) {
            // The state is written before any command has run on this device, so its folder has to
            // be made here.
            fs::create_directories(device.root() / ".ardsim");
            std::ofstream(device.root() / ".ardsim" / "device.json") << c.storedState;
        }
        CommandResult first = runArdsim(device.root(), {"--time", "2026-12-18T15:45:00", "boot", "SpringBoard"});
        ASSERT_EQ(first.status, 0) << first.err;
        // Read by a later run without a --time of its own, so the time shown is the one stored by
        // the first boot.
        CommandResult shown = runArdsim(device.root(), {"device"});
        EXPECT_NE(shown.out.find("booted       2026-12-18 15:45:00 UTC"), std::string::npos) << shown.out;
        // From 15:45:00 to 17:50:30 is 2 hours, 5 minutes and 30 seconds; the text drops the
        // seconds. Asking from another process must not restart the count.
        CommandResult later = runArdsim(device.root(), {"--time", "2026-12-18T17:50:30", "eval", "Preferences",
                                                        "[LUMDevice deviceUptime]"});
        EXPECT_EQ(later.out, "\"2 hours, 5 minutes\"\n") << later.err;
    }
}

}  // namespace

namespace {

// The status bar's facts are the device's: set by `ardsim device`, shown by
// it, read by the home screen's status bar; a stored fact of the wrong kind
// reads as its default and the rest are kept.
TEST(Ardsim, StatusBarFactsAreKeptInTheDeviceState) {
    TestDevice device;
    EXPECT_EQ(runArdsim(device.root(), {"device", "carrier", "Harbour Net"}).status, 0);
    EXPECT_EQ(runArdsim(device.root(), {"device", "indicator", "alarm", "on"}).status, 0);
    EXPECT_EQ(runArdsim(device.root(), {"device", "indicator", "wifi", "off"}).status, 0);
    CommandResult shown = runArdsim(device.root(), {"device"});
    EXPECT_NE(shown.out.find("carrier      Harbour Net\n"), std::string::npos) << shown.out;
    // The newline right after alarm makes this the whole list, so it also proves that wifi is
    // gone.
    EXPECT_NE(shown.out.find("status bar   alarm\n"), std::string::npos) << shown.out;
    // The first argument holds two statements and prints a single line, the value of the last one.
    // The d it sets is still known to the two arguments after it, which gives three lines in all.
    CommandResult bar = runArdsim(device.root(), {"eval", "SpringBoard", "d = [[choose(_UIStatusBar) lastObject] currentData]; [d objectForKey:@\"serviceName\"]", "[d objectForKey:@\"alarm\"]",
                                                  "[d objectForKey:@\"wifi\"]"});
    EXPECT_EQ(bar.out, "\"Harbour Net\"\nYES\nNO\n") << bar.err;

    // Replaces the whole stored state. The alarm is text where a boolean belongs and the name is a
    // number, so both fall back to their defaults, off and "Carrier". The valid vpn is kept, and
    // wifi, which is not stored, reads as its default, on.
    std::ofstream(device.root() / ".ardsim" / "device.json") << R"({"statusBar": {"alarm": "yes", "vpn": true, "serviceName": 7}})";
    shown = runArdsim(device.root(), {"device"});
    EXPECT_NE(shown.out.find("carrier      Carrier\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("status bar   vpn, wifi\n"), std::string::npos) << shown.out;
}

}  // namespace
