// The support library as the products meet it: every class by name and by
// message, on a device root of the test's own with a fixed clock.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Block.h"
#include "Device.h"
#include "Fixtures.h"
#include "Foundation.h"
#include "Lumen.h"
#include "PropertyList.h"
#include "RunLoop.h"
#include "TestDevice.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "Values.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {

// Used as a base for arithmetic as well as a date: the uptime cases subtract from it to place the
// boot, and the power cases step forward from it a minute at a time.
constexpr double kMoment = 1168364460;  // 9 January 2007, 17:41:00 UTC

// Each test gets a fresh instance, and with it its own device root, autorelease pool and
// notification log. The helpers look classes up by name and send messages, so a test goes through
// the runtime as a product would, then compares the answers with device::state(), which tests also
// write to directly to set up a situation.
class Lumen : public ::testing::Test {
protected:
    // The device root, clock and class table belong to the process, not to the fixture, so each
    // test sets them again. When several tests share a process the registrations run once per
    // test, which they must tolerate.
    void SetUp() override {
        device::setRoot(phone.root());
        device::setNow(kMoment);
        ui::registerUIKit();
        lum::registerLumen();
    }
    // Block observers stay with the centre until removed, and these capture the fixture.
    void TearDown() override {
        id center = send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel);
        for (const Ref<>& token : observers) send(center, "removeObserver:"_sel, token.get());
    }

    static id cls(const char* name) { return lookUpClass(name); }
    static std::string text(id string) { return ns::text(string); }
    static std::string classText(const char* name, const char* sel) { return text(send<id>(cls(name), sel)); }

    // Goes through NSData and imageWithData: so that the image comes from encoded file bytes, not
    // ready pixels. A file that cannot be opened is not reported here: the stream just yields no
    // bytes, so callers that depend on the image assert it.
    static id imageFromFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return send<id>(cls("UIImage"), "imageWithData:"_sel, static_cast<id>(ns::makeData(std::move(bytes))));
    }
    static id fixtureImage(const char* file) { return imageFromFile(lumen_fixtures::folder() / file); }

    // Alpha is dropped, so tests that care about it ask for alphaComponent. A wrong object fails
    // the test without ending it, because a fatal ASSERT cannot be used in a function that returns
    // a value; the default colour lets the caller carry on.
    static lum::Rgb components(id color) {
        const ui::UIColor* c = ui::asColor(color);
        EXPECT_TRUE(c) << "not a colour";
        return c ? lum::Rgb{c->red, c->green, c->blue} : lum::Rgb{};
    }
    // The hex text is dereferenced without a check, so it must be a valid #RRGGBB literal. It is
    // parsed by the C++ function, not by the LUMColorUtils message that hexColor uses.
    static double distanceTo(id color, const char* hex) {
        return lum::colorDifference(components(color), *lum::parseHexColor(hex));
    }
    static id hexColor(const char* hex) { return send<id>(cls("LUMColorUtils"), "colorFromHex:"_sel, ns::str(hex)); }

    // Names of the notifications posted in this process from now on, with their user info.
    std::vector<std::pair<std::string, Ref<>>>& watch(const char* name) {
        id center = send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel);
        // No object means notifications from any sender, and no queue means the block runs during
        // the post itself. The tests rely on that: they look at the log right after the call that
        // posts. The token goes into observers so that TearDown can remove the block.
        observers.emplace_back(send<id>(center, "addObserverForName:object:queue:usingBlock:"_sel, ns::str(name),
                                        static_cast<id>(nullptr), static_cast<id>(nullptr),
                                        makeBlock<void(id)>([this](id note) {
                                            posted.emplace_back(text(send<id>(note, "name"_sel)),
                                                                send<id>(note, "userInfo"_sel));
                                        })));
        // This is the fixture's one log, not a list per name: a second watch in the same test
        // would add to it too, and the counts would mix. Being a reference, it shows posts made
        // after this call.
        return posted;
    }

    // Reads the file anew on each call, so it shows what has reached the disk, not what
    // device::state() holds in memory. If the file is absent the parse throws and the test fails.
    static nlohmann::json savedState() {
        std::ifstream in(device::root() / ".ardsim" / "device.json");
        return nlohmann::json::parse(in);
    }

    // Members are destroyed in reverse order: the logged objects and tokens go first, then the
    // pool, and the device last. The pool lives as long as the test, which keeps autoreleased
    // objects usable through the plain ids held in the test bodies.
    testing_device::TestDevice phone;
    AutoreleasePool pool;
    std::vector<Ref<>> observers;
    std::vector<std::pair<std::string, Ref<>>> posted;
};

// ---- colours ------------------------------------------------------------------

TEST_F(Lumen, HexTextBecomesAColourAndAnythingElseNothing) {
    id lower = hexColor("#3f4c6b");
    id upper = hexColor("#3F4C6B");
    ASSERT_TRUE(lower && upper);
    EXPECT_TRUE(send<bool>(lower, "isEqual:"_sel, upper));
    lum::Rgb c = components(lower);
    // Each pair of digits is one channel over 255: 0x3f is 63, so red is 63 / 255, about 0.247.
    // Dividing by 256 would give 0.246 and fail.
    EXPECT_DOUBLE_EQ(c.red, 0x3f / 255.0);
    EXPECT_DOUBLE_EQ(c.green, 0x4c / 255.0);
    EXPECT_DOUBLE_EQ(c.blue, 0x6b / 255.0);
    EXPECT_DOUBLE_EQ(send<double>(lower, "alphaComponent"_sel), 1.0);

    // The row "#3f4x6b" has the right length and the leading #, so only a check of every digit can
    // refuse it. The last two rows are not strings at all, so the argument's class has to be
    // checked before its characters are read.
    const std::pair<id, const char*> bad[] = {
        {ns::str(""), "empty"},           {ns::str("3f4c6b"), "no #"},         {ns::str("#3f4c6"), "five digits"},
        {ns::str("#3f4c6b0"), "seven digits"}, {ns::str("#3f4x6b"), "a letter that is not hex"},
        {ns::str("# 3f4c6b"), "a space"}, {static_cast<id>(nullptr), "none"}, {ns::integerNumber(7), "a number"},
    };
    // The binding named text hides the fixture's text() helper inside this loop.
    for (auto [text, why] : bad)
        EXPECT_EQ(send<id>(cls("LUMColorUtils"), "colorFromHex:"_sel, text), nullptr) << why;
}

// Every fixture, decoded by UIImage as the badge and banner modules get it.
TEST_F(Lumen, DominantColourOfEachIconFixture) {
    for (const auto& f : lumen_fixtures::load("icons")) {
        id icon = fixtureImage(f.file.c_str());
        ASSERT_TRUE(icon) << f.file;
        id color = send<id>(cls("LUMColor"), "dominantColor:"_sel, icon);
        // A small difference is allowed, as the answer need not be the painted colour to the last
        // bit. The expected entry is dereferenced, so every icon fixture needs a "dominant"
        // colour, the transparent one included.
        EXPECT_LE(lum::colorDifference(components(color), *f.color("dominant")), 3) << f.file << " (" << f.kind() << ")";
    }
    // A symbol image has pixels too: drawn in its tint.
    id symbol = send<id>(send<id>(cls("UIImage"), "systemImageNamed:"_sel, ns::str("battery.100")),
                         "imageWithTintColor:"_sel, send<id>(cls("UIColor"), "systemRedColor"_sel));
    // #FF3B30 is the system red in its light appearance, so the tint must have been applied to the
    // pixels the colour is taken from.
    EXPECT_LE(distanceTo(send<id>(cls("LUMColor"), "dominantColor:"_sel, symbol), "#FF3B30"), 3);
}

// The badge module asks on every layout pass and scroll step, and an icon's
// image can be redrawn in place: the answer is always the image as it is now.
TEST_F(Lumen, DominantColourFollowsTheImageAsItIsNow) {
    id icon = fixtureImage("icon-teal-pink-split.png");
    EXPECT_LE(distanceTo(send<id>(cls("LUMColor"), "dominantColor:"_sel, icon), "#14B8A6"), 3);
    // The bitmap is swapped inside the same UIImage, so the object's address does not change. An
    // answer remembered per object would still be the teal from the line before and fail the next
    // check. The red icon must stay first in the icons group for this to hold.
    ui::asImage(icon)->bitmap = lumen_fixtures::load("icons").at(0).bitmap;  // icon-red-glyph.png
    EXPECT_LE(distanceTo(send<id>(cls("LUMColor"), "dominantColor:"_sel, icon), "#E53935"), 3);
}

// No image still gives a colour to fill a background with: always #8E8E93.
TEST_F(Lumen, DominantColourOfNoImageIsTheDocumentedGrey) {
    // Unlike the other cases this image does have pixels, 64 of them, but every alpha is 0, so
    // none of them may count towards a colour.
    id clear = ui::makeImage(8, 8, std::vector<uint8_t>(8 * 8 * 4, 0));
    // The kinds of nothing differ: no object, an image without a bitmap, an object of another
    // class, and images with only invisible pixels. The result is compared with isEqual:, not
    // within a tolerance, since the grey is a fixed value and not a measured one.
    for (id none : {static_cast<id>(nullptr), autorelease(send<id>(cls("UIImage"), "new"_sel)), ns::str("not an image"), clear,
                                fixtureImage("icon-transparent.png")})
        EXPECT_TRUE(send<bool>(send<id>(cls("LUMColor"), "dominantColor:"_sel, none), "isEqual:"_sel, hexColor("#8E8E93")))
            << ns::describe(none);
}

TEST_F(Lumen, TextColourIsTheHigherContrastOfBlackAndWhite) {
    struct Case {
        id background;
        double want;  // 0 black, 1 white
        const char* why;
    };
    // By the WCAG ratio, black and white tie where luminance + 0.05 is the square root of 1.05 *
    // 0.05, at a luminance of about 0.179. #757575 lies at about 0.178, giving 4.61:1 with white
    // and 4.56:1 with black, so white wins narrowly. A plain cut at half brightness would get
    // #808080 or its neighbours wrong.
    const Case cases[] = {
        {hexColor("#1E3A8A"), 1, "dark blue"},
        {send<id>(cls("UIColor"), "colorWithWhite:alpha:"_sel, 0.1, 1.0), 1, "dark grey"},
        {send<id>(cls("UIColor"), "blackColor"_sel), 1, "black"},
        {send<id>(cls("UIColor"), "whiteColor"_sel), 0, "white"},
        {hexColor("#FFCC00"), 0, "yellow"},
        {hexColor("#808080"), 0, "mid-grey: 5.3:1 with black, 3.9:1 with white"},
        {hexColor("#757575"), 1, "mid-grey just darker than the even point"},
        {hexColor("#8E8E93"), 0, "the fallback grey"},
        {nullptr, 0, "no background reads as white"},
    };
    for (const Case& c : cases) {
        id text = send<id>(cls("LUMColor"), "textColor:"_sel, c.background);
        lum::Rgb got = components(text);
        // Compared exactly, because the answer must be pure black or pure white and not a tinted
        // or softened shade. With the three channels equal, checking red settles the other two.
        EXPECT_EQ(got.red, c.want) << c.why;
        EXPECT_TRUE(got.red == got.green && got.green == got.blue) << c.why;
        EXPECT_DOUBLE_EQ(send<double>(text, "alphaComponent"_sel), 1.0) << c.why;
    }
}

TEST_F(Lumen, WallpaperColoursOfAnImage) {
    for (const auto& f : lumen_fixtures::load("wallpapers")) {
        id image = fixtureImage(f.file.c_str());
        id primary = send<id>(cls("LUMColor"), "primaryColor:"_sel, image);
        id secondary = send<id>(cls("LUMColor"), "secondaryColor:"_sel, image);
        EXPECT_LE(lum::colorDifference(components(primary), *f.color("primary")), 3) << f.file;
        auto want = f.color("secondary");
        // Both directions matter: a missing secondary is as wrong as an invented one. The
        // assertion also guards the block below, which reads the secondary's components only when
        // both exist.
        ASSERT_EQ(secondary != nullptr, want.has_value()) << f.file;
        if (want) {
            EXPECT_LE(lum::colorDifference(components(secondary), *want), 3) << f.file;
            // Besides matching the fixture, a secondary has to be visibly apart from the primary;
            // a near copy of it should have been reported as none.
            EXPECT_GE(lum::colorDifference(components(secondary), components(primary)), 10) << f.file;
        }
    }
    // Here no image means no colour, unlike dominantColor:, which falls back to a grey. Callers of
    // these two messages must be ready for nil.
    for (id none : {static_cast<id>(nullptr), autorelease(send<id>(cls("UIImage"), "new"_sel)), ns::str("not an image")}) {
        EXPECT_EQ(send<id>(cls("LUMColor"), "primaryColor:"_sel, none), nullptr);
        EXPECT_EQ(send<id>(cls("LUMColor"), "secondaryColor:"_sel, none), nullptr);
    }
}

// A wallpaper's colours are kept in the device by the bytes of its file: the
// same bytes again are answered from what was kept, without their pixels;
// other bytes, images made from pixels and a damaged file are worked out.
TEST_F(Lumen, WallpaperColoursAreKeptByTheFilesBytes) {
    const char* keptPath = "/var/mobile/Library/Caches/com.quillworks.lumen/WallpaperColors.plist";
    auto wallpapers = lumen_fixtures::load("wallpapers");
    ASSERT_GE(wallpapers.size(), 2u);
    auto primaryOf = [&](id image) { return components(send<id>(cls("LUMColor"), "primaryColor:"_sel, image)); };
    // Exact equality, not colorDifference: a kept colour has to come back bit for bit, and a
    // tolerance would hide a loss in writing or reading the file.
    auto same = [](lum::Rgb a, lum::Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; };
    id first = fixtureImage(wallpapers[0].file.c_str());
    // This first question is what fills the store: the colour is worked out from the pixels and
    // written under the key of the image's bytes, which the next lines look up.
    const lum::Rgb worked = primaryOf(first);
    std::optional<std::string> key = ui::imageFileKey(first);
    ASSERT_TRUE(key);
    id kept = ns::readPropertyListFile(keptPath);
    ASSERT_TRUE(ns::isArray(ns::objectForKey(kept, *key)));

    // The same bytes as a device file, read as a wallpaper is: answered without decoding it.
    std::ifstream in(lumen_fixtures::folder() / wallpapers[0].file, std::ios::binary);
    // The copy has another path but the same bytes, so finding the same key below shows that the
    // path plays no part in it.
    ns::writeFileAtomically("/var/mobile/Library/SpringBoard/Kept.png",
                            std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    id again = send<id>(cls("UIImage"), "imageWithContentsOfFile:"_sel, ns::str("/var/mobile/Library/SpringBoard/Kept.png"));
    ASSERT_TRUE(again);
    EXPECT_EQ(ui::imageFileKey(again), key);
    EXPECT_TRUE(same(primaryOf(again), worked)) << "the kept colour is the one worked out, to the last bit";
    // An image opened from a device file has not decoded its pixels yet. They are still absent
    // after the colour was given, so the answer can only have come from the store. The check has
    // to follow primaryOf, or it would prove nothing.
    EXPECT_TRUE(static_cast<ui::UIImage*>(again)->bitmap->rgba.empty()) << "its pixels were not needed";

    ns::NSDictionary* changed = ns::makeMutableDictionary();
    // These three numbers are not the wallpaper's own colour, so getting them back proves that the
    // file was consulted. They are exact in binary and survive the round trip unchanged. An entry
    // of three channels stands for a primary with no secondary, hence the nil expected below.
    changed->set(ns::str(*key), ns::makeArray({ns::makeDouble(0.25), ns::makeDouble(0.5), ns::makeDouble(0.75)}));
    ns::writeFileAtomically(keptPath, ns::writePropertyList(changed, ns::PlistFormat::binary));
    id answered = fixtureImage(wallpapers[0].file.c_str());
    EXPECT_TRUE(same(primaryOf(answered), {0.25, 0.5, 0.75})) << "what is kept answers";
    EXPECT_EQ(send<id>(cls("LUMColor"), "secondaryColor:"_sel, answered), nullptr);

    // The store at this point was written by the test with the first wallpaper's key alone, so the
    // second one finds no entry and must be computed.
    id other = fixtureImage(wallpapers[1].file.c_str());
    EXPECT_LE(lum::colorDifference(primaryOf(other), *wallpapers[1].color("primary")), 3) << "other bytes are worked out";
    EXPECT_NE(ui::imageFileKey(other), key);

    // Puts a bad entry under the right key in an otherwise valid file, so that the entry itself is
    // the only thing left to refuse.
    auto keptAs = [&](id entry) {
        ns::NSDictionary* file = ns::makeMutableDictionary();
        file->set(ns::str(*key), entry);
        return ns::writePropertyList(file, ns::PlistFormat::binary);
    };
    // The damage moves inwards: bytes that only begin like a binary property list, a valid list of
    // the wrong top-level type, then a dictionary whose entry has a channel out of range, a wrong
    // count or a wrong type. Each layer needs its own check on reading.
    const std::pair<std::vector<uint8_t>, const char*> damaged[] = {
        {{'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3}, "not a property list"},
        {ns::writePropertyList(ns::makeArray({ns::makeDouble(0.5)}), ns::PlistFormat::binary), "not a dictionary"},
        {keptAs(ns::makeArray({ns::makeDouble(2.0), ns::makeDouble(0.5), ns::makeDouble(0.5)})), "a channel past 1"},
        {keptAs(ns::makeArray({ns::makeDouble(0.5), ns::makeDouble(0.5), ns::makeDouble(0.5), ns::makeDouble(0.5)})),
         "four numbers"},
        {keptAs(ns::str("#336699")), "not a list"},
    };
    // The damaged file is written afresh for every case and a new image is loaded each time, so no
    // round can lean on an earlier answer. The result must equal the first one exactly: the colour
    // is computed again, not patched together from the bad entry.
    for (const auto& [bytes, what] : damaged) {
        ns::writeFileAtomically(keptPath, bytes);
        EXPECT_TRUE(same(primaryOf(fixtureImage(wallpapers[0].file.c_str())), worked)) << what;
    }

    // The whole file is compared before and after, so an entry added under any key would show. The
    // drawn image has no file bytes and thus no key, yet still gets a colour.
    auto before = device::readFile(keptPath, device::FileKind::data).bytes;
    id drawn = ui::makeImage(2, 2, std::vector<uint8_t>(16, 200));
    EXPECT_FALSE(ui::imageFileKey(drawn));
    EXPECT_TRUE(send<id>(cls("LUMColor"), "primaryColor:"_sel, drawn));
    EXPECT_EQ(device::readFile(keptPath, device::FileKind::data).bytes, before) << "an image made from pixels is not kept";
}

// Registration is idempotent and brings the settings reader with it.
TEST_F(Lumen, RegisteringAgainChangesNothing) {
    // SetUp has already registered once, so the call below is a repeat. Equal Class pointers show
    // that the class was kept, not replaced by a new one of the same name.
    Class color = lookUpClass("LUMColor");
    lum::registerLumen();
    EXPECT_EQ(lookUpClass("LUMColor"), color);
    for (const char* name : {"LUMPreferences", "LUMColorUtils", "LUMDevice", "LUMPowerUtils", "LUMSystem",
                             "LUMUtilities", "LUMWeather", "LUMBannerView"})
        EXPECT_TRUE(lookUpClass(name)) << name;
}

// ---- device facts ------------------------------------------------------------

TEST_F(Lumen, DeviceTypeFollowsTheProfile) {
    const std::pair<const char*, const char*> cases[] = {{"iphone", "iPhone"}, {"iphone-se", "iPhone"}, {"ipad", "iPad"}};
    for (auto [profile, type] : cases) {
        // Only the state changes between the rounds, with no new registration, so the type has to
        // be derived at each question and not remembered from the first.
        device::state().profile = profile;
        EXPECT_EQ(classText("LUMDevice", "deviceType"), type) << profile;
    }
}

// As the device shows it: eight and sixteen upper-case hex digits, kept in the device state.
TEST_F(Lumen, UDIDIsTheDevicesOwn) {
    std::string udid = classText("LUMDevice", "deviceUDID");
    EXPECT_EQ(udid, device::state().udid);
    // 8 digits, a dash and 16 digits make 25 characters. The loop would pass over a shorter text
    // without noticing, so the length is settled first.
    ASSERT_EQ(udid.size(), 25u) << udid;
    for (size_t i = 0; i < udid.size(); ++i) {
        if (i == 8) EXPECT_EQ(udid[i], '-') << udid;
        else EXPECT_TRUE(std::isdigit(udid[i]) || (udid[i] >= 'A' && udid[i] <= 'F')) << udid;
    }
    // A second value, set after the first was read, shows that the answer follows the device state
    // and is not held by the class.
    device::state().udid = "00008110-001A2B3C4D5E6F70";
    EXPECT_EQ(classText("LUMDevice", "deviceUDID"), "00008110-001A2B3C4D5E6F70");
}

TEST_F(Lumen, UptimeReadsInDaysHoursAndMinutes) {
    // Seconds are dropped, not rounded: 59 s is still 0 minutes, and the long case of 184470 s
    // loses its last 30. Units that are zero are left out, so a full day reads "1 day", but an
    // uptime with nothing else to show keeps "0 minutes". One of a unit is singular.
    const std::pair<double, const char*> cases[] = {
        {0, "0 minutes"},
        {59, "0 minutes"},
        {61, "1 minute"},
        {3600 + 120, "1 hour, 2 minutes"},
        {86400, "1 day"},
        {2 * 86400 + 3 * 3600 + 14 * 60 + 30, "2 days, 3 hours, 14 minutes"},
        {-30, "0 minutes"},  // a clock set back before the boot
    };
    for (auto [seconds, want] : cases) {
        // The clock stays at kMoment, so moving the boot back by the wanted seconds gives that
        // uptime. The negative case puts the boot 30 s ahead of now.
        device::state().bootTime = kMoment - seconds;
        EXPECT_EQ(classText("LUMDevice", "deviceUptime"), want) << seconds;
    }
}

TEST_F(Lumen, BatteryFactsAreTheDevicesAndChangesAreAnnounced) {
    device::state().batteryLevel = 42.5;
    device::state().batteryState = "Unplugged";
    EXPECT_DOUBLE_EQ(send<double>(cls("LUMSystem"), "batteryLevel"_sel), 42.5);
    EXPECT_EQ(classText("LUMSystem", "batteryState"), "Unplugged");

    auto& seen = watch(UIDeviceBatteryStateDidChangeNotification);
    // UIDevice announces battery changes only while monitoring is on, so this has to come before
    // the first setBattery, as does the watch.
    send(send<id>(cls("UIDevice"), "currentDevice"_sel), "setBatteryMonitoringEnabled:"_sel, true);
    // 150 is above the scale and must be stored as 100. The state changes from Unplugged too,
    // which is what the notification counts.
    lum::setBattery(150, "Charging");
    EXPECT_DOUBLE_EQ(send<double>(cls("LUMSystem"), "batteryLevel"_sel), 100);
    EXPECT_EQ(classText("LUMSystem", "batteryState"), "Charging");
    EXPECT_EQ(seen.size(), 1u);
    lum::setBattery(90, "Charging");  // the state stays: no state notification
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(savedState()["batteryState"], "Charging");
    EXPECT_EQ(savedState()["batteryLevel"], 90);
}

// ---- power -------------------------------------------------------------------

TEST_F(Lumen, EachPowerActionIsRecordedSavedAndAnnounced) {
    struct Case {
        const char* action;
        bool safeModeAfter;
        bool restartsUptime;
    };
    // The rows are one sequence, not separate cases: safe mode has to be on before respring and
    // again before reboot, or their clearing it would go unseen. Take care when reordering them.
    const Case cases[] = {
        {"safemode", true, false},
        {"respring", false, false},
        {"safemode", true, false},
        {"reboot", false, true},
        {"uicache", false, false},
    };
    auto& seen = watch(lum::kPowerRequestNotification);
    device::state().bootTime = kMoment - 1000;
    double at = kMoment;
    for (const Case& c : cases) {
        // Moves the clock a minute per action, so each record has its own time and a reboot's new
        // boot time cannot be mistaken for the old one, which lies before kMoment.
        device::setNow(at += 60);
        double bootBefore = device::state().bootTime;
        // The action's name doubles as the selector, and is also the text expected in the record,
        // the notification and the saved file.
        send(cls("LUMPowerUtils"), c.action);
        EXPECT_EQ(device::state().safeMode, c.safeModeAfter) << c.action;
        EXPECT_EQ(device::state().bootTime, c.restartsUptime ? at : bootBefore) << c.action;
        ASSERT_FALSE(device::state().powerRequests.empty());
        EXPECT_EQ(device::state().powerRequests.back().action, c.action);
        EXPECT_EQ(device::state().powerRequests.back().time, at);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(text(ns::objectForKey(seen.back().second, "action")), c.action);
        nlohmann::json saved = savedState();
        EXPECT_EQ(saved["safeMode"], c.safeModeAfter) << c.action;
        EXPECT_EQ(saved["powerRequests"].back()["action"], c.action);
    }
    // One notification and one record per action: the checks inside the loop look only at the last
    // entry and would miss a duplicate.
    EXPECT_EQ(seen.size(), std::size(cases));
    EXPECT_EQ(device::state().powerRequests.size(), std::size(cases));
}

TEST_F(Lumen, IconCacheListsTheInstalledApplications) {
    // Clears whatever the test device came with, so the list can be compared in full with the
    // folders made below.
    fs::remove_all(phone.hostPath("/Applications"));
    auto bundle = [&](const char* folder, const char* infoPlist) {
        fs::create_directories(phone.hostPath(folder));
        // With no text given, only the folder is made, which is how the bundle without an
        // Info.plist comes about.
        if (infoPlist) std::ofstream(phone.hostPath(std::string(folder) + "/Info.plist")) << infoPlist;
    };
    // Zephyr is made before Atlas but expected after it, so the list has to be in path order and
    // not order of creation. The two also use different property list syntaxes, the old brace
    // style and XML, and both must be read.
    bundle("/Applications/Zephyr.app", "{ CFBundleIdentifier = com.example.zephyr; }");
    bundle("/Applications/Atlas.app", "<plist><dict><key>CFBundleIdentifier</key><string>com.example.atlas</string>"
                                      "</dict></plist>");
    bundle("/Applications/Broken.app", nullptr);                          // no Info.plist
    bundle("/Applications/Nameless.app", "{ CFBundleName = Nameless; }");  // no identifier
    bundle("/Applications/Notes", "{ CFBundleIdentifier = com.example.notes; }");  // not a bundle folder
    send(cls("LUMPowerUtils"), "uicache"_sel);

    id cache = ns::readPropertyListFile(lum::kIconCachePath);
    ASSERT_TRUE(ns::isDictionary(cache));
    id apps = ns::objectForKey(cache, "applications");
    std::vector<std::pair<std::string, std::string>> listed;
    for (unsigned long i = 0; i < ns::count(apps); ++i) {
        id app = ns::objectAt(apps, i);
        listed.emplace_back(text(ns::objectForKey(app, "bundlePath")), text(ns::objectForKey(app, "bundleIdentifier")));
    }
    const std::vector<std::pair<std::string, std::string>> want = {
        {"/Applications/Atlas.app", "com.example.atlas"},
        {"/Applications/Zephyr.app", "com.example.zephyr"},
    };
    EXPECT_EQ(listed, want);
    EXPECT_DOUBLE_EQ(static_cast<ns::NSDate*>(ns::objectForKey(cache, "rebuilt"))->secondsSince1970, kMoment);
}

// ---- time, date, fonts, weather ------------------------------------------------

// 2026-12-18T15:45:00 in Berlin, as `ardsim --time 2026-12-18T15:45:00` sets it there.
constexpr double kFriday = 1797605100;

// The lock screen's default patterns, the 24-hour one, and the exact-time
// patterns that the Phone module appends on a new line, in a 12-hour and a
// 24-hour locale: the patterns decide the hours, the locale the names.
TEST_F(Lumen, TimeAndDateFormatsInTwelveAndTwentyFourHourLocales) {
    struct Case {
        const char* locale;
        const char* selector;
        const char* pattern;
        const char* want;
    };
    // A leading newline is passed through untouched. In the German short date the dot in "Fr."
    // comes from the locale's abbreviation, since the pattern has none there. In the last row the
    // quotes mark literal text, and the doubled quote inside them gives one apostrophe.
    const Case cases[] = {
        {"en_US", "timeWithFormat:", "h:mm a", "3:45 PM"},
        {"de_DE", "timeWithFormat:", "h:mm a", "3:45 PM"},
        {"en_US", "timeWithFormat:", "HH:mm", "15:45"},
        {"de_DE", "timeWithFormat:", "HH:mm", "15:45"},
        {"en_US", "timeWithFormat:", "\nh:mm a", "\n3:45 PM"},
        {"de_DE", "timeWithFormat:", "\nHH:mm", "\n15:45"},
        {"en_US", "dateWithFormat:", "MMMM d, yyyy", "December 18, 2026"},
        {"de_DE", "dateWithFormat:", "MMMM d, yyyy", "Dezember 18, 2026"},
        {"en_US", "dateWithFormat:", "EEEE, MMMM d", "Friday, December 18"},
        {"de_DE", "dateWithFormat:", "EEEE, d. MMMM", "Freitag, 18. Dezember"},
        {"de_DE", "dateWithFormat:", "EEE d.M.yy", "Fr. 18.12.26"},
        {"en_US", "timeWithFormat:", "", ""},
        {"en_US", "timeWithFormat:", "h:mm 'o''clock'", "3:45 o'clock"},
    };
    device::setNow(kFriday);
    device::state().timeZone = "Europe/Berlin";
    for (const Case& c : cases) {
        device::state().locale = c.locale;
        EXPECT_EQ(text(send<id>(cls("LUMUtilities"), c.selector, ns::str(c.pattern))), c.want)
            << c.locale << " \"" << c.pattern << "\"";
    }
    EXPECT_EQ(text(send<id>(cls("LUMUtilities"), "timeWithFormat:"_sel, static_cast<id>(nullptr))), "");
}

// Each call reads the device clock, locale and zone as they are then, though
// the formatters are kept.
TEST_F(Lumen, TimeFollowsTheDeviceClockZoneAndLocale) {
    auto timeText = [](const char* pattern) {
        return text(send<id>(cls("LUMUtilities"), "timeWithFormat:"_sel, ns::str(pattern)));
    };
    device::setNow(kFriday);
    device::state().locale = "en_US";
    device::state().timeZone = "Europe/Berlin";
    EXPECT_EQ(timeText("h:mm a"), "3:45 PM");
    // The steps build on each other: 15:45 in Berlin plus 15 minutes is 16:00 there, which is 7:00
    // in Los Angeles and 15:00 in UTC. Only the device changes between the calls, so a kept
    // formatter must not hold on to its old zone or locale.
    ns::advanceClock(15 * 60);
    EXPECT_EQ(timeText("h:mm a"), "4:00 PM");
    device::state().timeZone = "America/Los_Angeles";
    EXPECT_EQ(timeText("h:mm a"), "7:00 AM");
    device::state().timeZone = "UTC";
    EXPECT_EQ(timeText("HH:mm"), "15:00");
    device::state().locale = "de_DE";
    EXPECT_EQ(text(send<id>(cls("LUMUtilities"), "dateWithFormat:"_sel, ns::str("EEEE"))), "Freitag");
    device::setNow(kFriday + 10 * 3600);  // 00:45 the next day in UTC
    EXPECT_EQ(text(send<id>(cls("LUMUtilities"), "dateWithFormat:"_sel, ns::str("EEEE"))), "Samstag");
}

// A font of a Debian font package (fonts-inter) dropped into the fonts
// folder, and files that are not fonts beside it.
TEST_F(Lumen, FontFilesGiveANameTheFontLookupKnows) {
    const std::string folder = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Fonts/";
    fs::create_directories(phone.hostPath(folder));
    // The copy is called Chosen.otf, so the name "Inter-Bold" can only come from inside the font.
    // copy_file throws if the host lacks the font, and the test then fails here.
    fs::copy_file("/usr/share/fonts/opentype/inter/Inter-Bold.otf", phone.hostPath(folder + "Chosen.otf"));
    std::ofstream(phone.hostPath(folder + "Notes.ttf")) << "not a font";
    // Starts with the signature of an OpenType font but ends there, so looking at the first bytes
    // is not enough. Its file name matches a font family, so falling back on the file name would
    // wrongly find a font.
    std::ofstream(phone.hostPath(folder + "Inter.ttf")) << "OTTO but no more";  // named like a family
    std::ofstream(phone.hostPath(folder + "Empty.otf"));

    id name = send<id>(cls("LUMUtilities"), "fontWithPath:"_sel, ns::str(folder + "Chosen.otf"));
    EXPECT_EQ(text(name), "Inter-Bold");
    // fontWithPath: gives back a name and not a font, so the file must also have been made known
    // to UIFont for this lookup to succeed.
    id font = send<id>(cls("UIFont"), "fontWithName:size:"_sel, name, 30.0);
    ASSERT_TRUE(font);
    EXPECT_EQ(text(send<id>(font, "fontName"_sel)), "Inter-Bold");
    EXPECT_EQ(send<double>(font, "pointSize"_sel), 30.0);

    // Besides the damaged files, the list has a missing one, a folder, a relative path, and a path
    // that uses ".." to name a font of the host, which must not be found through the device.
    const std::vector<std::string> notFonts = {folder + "Notes.ttf", folder + "Inter.ttf", folder + "Empty.otf",
                                               folder + "Absent.otf", folder, "relative.otf", "",
                                               "/../../usr/share/fonts/opentype/inter/Inter-Regular.otf"};
    for (const std::string& path : notFonts) {
        id none = send<id>(cls("LUMUtilities"), "fontWithPath:"_sel, ns::str(path));
        // The failure answer is still a string, so callers can pass it straight on; it is the font
        // lookup that then returns nil.
        ASSERT_TRUE(ns::isString(none)) << path;
        EXPECT_EQ(send<id>(cls("UIFont"), "fontWithName:size:"_sel, none, 30.0), nullptr) << path;
    }
    id none = send<id>(cls("LUMUtilities"), "fontWithPath:"_sel, static_cast<id>(nullptr));
    EXPECT_EQ(send<id>(cls("UIFont"), "fontWithName:size:"_sel, none, 30.0), nullptr);
}

// Refreshes come every second; the provider is asked at most once per ten
// minutes of device time, so a changed weather shows after the next real fetch.
TEST_F(Lumen, WeatherIsFetchedAtMostOncePerTenMinutesOfDeviceTime) {
    id weather = send<id>(cls("LUMWeather"), "sharedInstance"_sel);
    EXPECT_EQ(send<id>(cls("LUMWeather"), "sharedInstance"_sel), weather);
    // Reads what the last fetch left behind and does not fetch by itself, which is why "--" shows
    // until the first refresh.
    auto shown = [&] { return text(send<id>(weather, "temperature"_sel)); };
    device::state().weather = "21°C";
    EXPECT_EQ(shown(), "--");  // nothing fetched yet
    send(weather, "refreshWeatherData"_sel);
    EXPECT_EQ(shown(), "21°C");

    device::state().weather = "22°C";
    // The provider already says 22, so any fetch in seconds 1 to 599 would show at once. The step
    // after the loop makes it 600 s, and the fetch is due at exactly that point, not one second
    // later.
    for (int second = 1; second < 600; ++second) {
        ns::advanceClock(1);
        send(weather, "refreshWeatherData"_sel);
        ASSERT_EQ(shown(), "21°C") << "fetched again after " << second << " s";
    }
    ns::advanceClock(1);
    send(weather, "refreshWeatherData"_sel);
    EXPECT_EQ(shown(), "22°C");

    // An hour of refreshes every second, the provider changing every second:
    // what shows changes six times.
    int changes = 0;
    std::string last = shown();
    for (int second = 1; second <= 3600; ++second) {
        // A new value every second makes each fetch visible as a change. Counting from the fetch
        // just made, fetches fall at seconds 600, 1200 and so on up to 3600, which makes six.
        device::state().weather = std::to_string(second) + "°C";
        ns::advanceClock(1);
        send(weather, "refreshWeatherData"_sel);
        if (shown() != last) ++changes, last = shown();
    }
    EXPECT_EQ(changes, 6);

    device::state().weather.reset();
    ns::advanceClock(600);
    send(weather, "refreshWeatherData"_sel);
    EXPECT_EQ(shown(), "--");  // the provider knows none
    device::state().weather = "5°C";
    // The time since the last fetch is now -3600 s. A plain "less than 600" test would hold the
    // refresh back until the clock had caught up and passed the old fetch by ten minutes, so a
    // negative age must count as due.
    device::setNow(device::now() - 3600);  // the clock set back: the last fetch is in the future
    send(weather, "refreshWeatherData"_sel);
    EXPECT_EQ(shown(), "5°C");
}

// ---- banner -------------------------------------------------------------------

TEST_F(Lumen, BannerShowsItsImageAcrossItsFrame) {
    std::vector<uint8_t> red(40 * 20 * 4);
    // Sets red and alpha in each four-byte pixel and leaves green and blue at 0: opaque pure red.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    id image = ui::makeImage(40, 20, std::move(red));
    id banner = autorelease(send<id>(send<id>(cls("LUMBannerView"), "alloc"_sel), "initWithFrame:image:"_sel,
                                     CGRectMake(0, 0, 200, 100), image));
    ASSERT_TRUE(isKindOf(banner, lookUpClass("UIView")));
    EXPECT_EQ(send<CGRect>(banner, "frame"_sel).size.width, 200);
    id subviews = send<id>(banner, "subviews"_sel);
    ASSERT_EQ(ns::count(subviews), 1u);
    id imageView = ns::objectAt(subviews, 0);
    EXPECT_EQ(send<id>(imageView, "image"_sel), image);

    send(banner, "setFrame:"_sel, CGRectMake(0, 0, 320, 150));
    // The image view takes the banner's new size during layout, so layout is forced here before
    // its frame is read.
    send(banner, "layoutIfNeeded"_sel);
    EXPECT_EQ(send<CGRect>(imageView, "frame"_sel).size.width, 320);
    EXPECT_EQ(send<CGRect>(imageView, "frame"_sel).size.height, 150);

    fs::path png = phone.root() / "banner.png";
    ASSERT_TRUE(ui::renderToPNG(banner, png.string(), 1));
    std::ifstream in(png, std::ios::binary);
    auto drawn = ui::decodePNG({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    ASSERT_TRUE(drawn);
    // At scale 1 a point is a pixel, so the 320 by 150 banner has its centre at column 160 of row
    // 75, and four bytes per pixel give the offset. The bounds leave a little room for scaling and
    // rounding.
    const uint8_t* centre = &drawn->rgba[(size_t(75) * size_t(drawn->width) + 160) * 4];
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 15);
    // The 40 by 20 image fits a 320 by 150 frame at a scale of 7.5, limited by the height, and
    // covers 300 by 150. That leaves 10 pixels free on each side, and column 5 lies in the left
    // strip. Stretching or filling would turn it red.
    const uint8_t* side = &drawn->rgba[(size_t(75) * size_t(drawn->width) + 5) * 4];  // aspect fit leaves the sides
    EXPECT_LT(side[0], 240);

    // A banner without an image is still a view, so callers need not check the image before making
    // one.
    id empty = autorelease(send<id>(send<id>(cls("LUMBannerView"), "alloc"_sel), "initWithFrame:image:"_sel,
                                    CGRectMake(0, 0, 200, 150), static_cast<id>(nullptr)));
    EXPECT_TRUE(empty);
}

}  // namespace
