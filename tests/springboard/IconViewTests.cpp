// Icon views: the badge and its two image views, the label dots made by
// alloc and init, the label text taken from SBIconLabelImageParameters, the
// accessory updates the platform sends, how icon views describe
// themselves, and the Calendar's icon, which shows the device's day, on the
// home screen and in small inside a folder's icon.
#include <fstream>
#include <regex>

#include "HomeScreenTest.h"
#include "HomeSurfaces.h"
#include "RunLoop.h"
#include "UIKitPlatform.h"

using namespace springboard_tests;

namespace {

// Reads the private accessory view by key, on the page or dock view that iconViewFor finds first.
// An icon without an accessory gives nil here, which className turns into "", so the tests below
// compare with "" to mean no badge and no dot.
id accessoryOf(const std::string& bundleIdentifier) {
    return ns::valueForKey(iconViewFor(bundleIdentifier), "_accessoryView");
}

// Gives the model's icon, not a view. A change sent to it reaches the page and the App Library
// alike, which the badge test counts.
id iconFor(const std::string& bundleIdentifier) {
    return send<id>(iconModel(), "applicationIconForBundleIdentifier:"_sel, ns::str(bundleIdentifier));
}

class BadgeTest : public HomeScreenTest {};

// Mail's badge of 12: a badge view whose shape and number are image views
// showing images, over the icon's top-right corner.
TEST_F(BadgeTest, ABadgeViewHoldsItsShapeAndNumberAsImageViews) {
    // The work runs in a child process and only JSON comes back, so objects are reduced there to
    // class names, texts, numbers and nil checks.
    json r = onHomeScreen([] {
        id badge = accessoryOf("com.apple.mobilemail");
        id shape = ivarObject(badge, "_backgroundView");
        id number = ivarObject(badge, "_textView");
        CGRect frame = send<CGRect>(badge, "frame"_sel);
        CGRect image = send<CGRect>(iconViewFor("com.apple.mobilemail"), "iconImageFrame"_sel);
        return json{{"class", className(badge)},
                    {"shape", className(shape)},
                    {"number", className(number)},
                    {"shapeImage", send<id>(shape, "image"_sel) != nullptr},
                    {"numberImage", send<id>(number, "image"_sel) != nullptr},
                    {"text", ns::text(send<id>(badge, "text"_sel))},
                    {"badgeCentreX", CGRectGetMidX(frame)},
                    {"imageRight", CGRectGetMaxX(image)},
                    {"badgeTop", frame.origin.y}};
    });
    EXPECT_EQ(r["class"], "SBIconBadgeView");
    EXPECT_EQ(r["shape"], "UIImageView");
    EXPECT_EQ(r["number"], "UIImageView");
    EXPECT_TRUE(r["shapeImage"]);
    EXPECT_TRUE(r["numberImage"]);
    EXPECT_EQ(r["text"], "12");
    // The badge's centre may lie up to 12 points to either side of the icon image's right edge.
    EXPECT_NEAR(r["badgeCentreX"].get<double>(), r["imageRight"].get<double>(), 12.0);
    // A negative y puts the badge's top above the top edge of the view holding it.
    EXPECT_LT(r["badgeTop"].get<double>(), 0);
}

// The hook counts in the child process, and the test process never sees that copy change. The
// count therefore has to travel back in the JSON.
int accessoryUpdates = 0;
Orig<void(bool)> updateAccessoryOrig;
// Counts, then calls through to the platform's method, because the badge view still has to be made
// or removed for the checks on it to hold.
void countAccessoryUpdates(id self, SEL cmd, bool animated) {
    ++accessoryUpdates;
    updateAccessoryOrig(self, cmd, animated);
}

// A badge that changes reaches each icon view showing the icon through
// _updateAccessoryViewAnimated:;
// a badge taken away leaves no badge view.
TEST_F(BadgeTest, BadgeChangesUpdateTheAccessoryByMessage) {
    json r = onHomeScreen(
        [] {
            springboard::showAppLibrary();
            accessoryUpdates = 0;
            id icon = iconFor("com.apple.Maps");
            json out{{"before", className(accessoryOf("com.apple.Maps"))}};
            send(icon, "setBadge:"_sel, ns::integerNumber(7));
            out["updates"] = accessoryUpdates;
            out["badge"] = className(accessoryOf("com.apple.Maps"));
            out["text"] = ns::text(send<id>(accessoryOf("com.apple.Maps"), "text"_sel));
            send(icon, "setBadge:"_sel, static_cast<id>(nullptr));
            out["after"] = className(accessoryOf("com.apple.Maps"));
            return out;
        },
        [] { hook("SBIconView", "_updateAccessoryViewAnimated:", countAccessoryUpdates, updateAccessoryOrig); });
    EXPECT_EQ(r["before"], "");
    EXPECT_EQ(r["updates"], 2) << "the page's icon view and the App Library's";
    EXPECT_EQ(r["badge"], "SBIconBadgeView");
    EXPECT_EQ(r["text"], "7");
    EXPECT_EQ(r["after"], "");
}

// ---- label dots --------------------------------------------------------------------------

class LabelDotTest : public HomeScreenTest {};

// Filled in because hook needs somewhere to put the original, though noBetaDot does not call it.
Orig<id()> betaInitOrig;
id noBetaDot(id, SEL) { return nullptr; }

// Lumina is a beta build, Tidewater recently updated, Kestrel both updated and badged.
TEST_F(LabelDotTest, DotsMarkBetaAndUpdatedAppsUnlessABadgeShows) {
    json r = onHomeScreen([] {
        // Each icon view has one accessory slot, so Kestrel, which qualifies for both a dot and a
        // badge, shows which of them wins.
        return json{{"beta", className(accessoryOf("io.fernhill.lumina"))},
                    {"updated", className(accessoryOf("net.northgate.tidewater"))},
                    {"badged", className(accessoryOf("io.fernhill.kestrel"))},
                    {"plain", className(accessoryOf("com.apple.camera"))}};
    });
    EXPECT_EQ(r["beta"], "SBIconBetaLabelAccessoryView");
    EXPECT_EQ(r["updated"], "SBIconRecentlyUpdatedLabelAccessoryView");
    EXPECT_EQ(r["badged"], "SBIconBadgeView");
    EXPECT_EQ(r["plain"], "");
}

// Dots are made with alloc and init by message: an init that gives nothing
// means no dot, and the other kind is untouched.
TEST_F(LabelDotTest, AnInitGivingNothingMeansNoDot) {
    // Only the beta class's init is hooked. Tidewater's dot comes from another class and so serves
    // as the control.
    json r = onHomeScreen(
        [] {
            return json{{"beta", className(accessoryOf("io.fernhill.lumina"))},
                        {"updated", className(accessoryOf("net.northgate.tidewater"))}};
        },
        [] { hook("SBIconBetaLabelAccessoryView", "init", noBetaDot, betaInitOrig); });
    EXPECT_EQ(r["beta"], "");
    EXPECT_EQ(r["updated"], "SBIconRecentlyUpdatedLabelAccessoryView");
}

// ---- labels -----------------------------------------------------------------------------------

class LabelTest : public HomeScreenTest {};

// Shared by both replacements below. Each onHomeScreen call hooks in a child of its own, so the
// two never stack on each other.
Orig<id()> textOrig;
// Upper-cases what the original gives and passes nil through, so an icon without text stays
// without text.
id shouting(id self, SEL cmd) {
    id text = textOrig(self, cmd);
    return text ? send<id>(text, "uppercaseString"_sel) : nullptr;
}
id silent(id, SEL) { return nullptr; }

// Gives one [text, hidden] pair for each app, keyed by bundle identifier. Maps stands for the
// pages and the phone app for the dock.
json labels() {
    json out;
    for (const char* app : {"com.apple.Maps", "com.apple.mobilephone"}) {
        id label = send<id>(iconViewFor(app), "labelView"_sel);
        out[app] = {ns::text(send<id>(label, "text"_sel)), send<bool>(label, "isHidden"_sel)};
    }
    return out;
}

// A label shows what its parameters' text gives; the dock shows no labels.
TEST_F(LabelTest, LabelsShowTheTextTheirParametersGive) {
    // Three separate launches: the first has no hook and gives the baseline for the other two.
    json stock = onHomeScreen(labels);
    json shouted = onHomeScreen(labels, [] { hook("SBIconLabelImageParameters", "text", shouting, textOrig); });
    json none = onHomeScreen(labels, [] { hook("SBIconLabelImageParameters", "text", silent, textOrig); });
    EXPECT_EQ(stock["com.apple.Maps"], json({"Maps", false}));
    EXPECT_EQ(stock["com.apple.mobilephone"][1], true) << "dock icons have no visible label";
    EXPECT_EQ(shouted["com.apple.Maps"], json({"MAPS", false}));
    // A nil text leaves an empty label that still counts as shown, so hiding does not depend on
    // the text.
    EXPECT_EQ(none["com.apple.Maps"], json({"", false}));
}

// ---- descriptions, folders and editing ---------------------------------------------------------

class IconViewTest : public HomeScreenTest {};

TEST_F(IconViewTest, IconViewsSayWhereTheyAreAndWhatTheyShow) {
    json r = onHomeScreen([] {
        id folderView = ns::objectAt(iconViews(shownPage(1)), 6);
        return json{{"maps", ns::text(ns::description(iconViewFor("com.apple.Maps")))},
                    {"mapsBundle", ns::text(send<id>(iconViewFor("com.apple.Maps"), "applicationBundleIdentifier"_sel))},
                    {"folder", ns::text(ns::description(folderView))},
                    {"folderBundle", send<id>(folderView, "applicationBundleIdentifier"_sel) != nullptr},
                    {"folderImage", className(send<id>(folderView, "iconImageView"_sel))},
                    {"dockLocation", ns::text(send<id>(iconViewFor("com.apple.mobilephone"), "location"_sel))}};
    });
    EXPECT_TRUE(std::regex_match(r["maps"].get<std::string>(),
                                 std::regex("<SBIconView: 0x[0-9a-f]+; location=SBIconLocationRoot; bundle=com.apple.Maps>")))
        << r["maps"];
    EXPECT_EQ(r["mapsBundle"], "com.apple.Maps");
    EXPECT_NE(r["folder"].get<std::string>().find("location=SBIconLocationRoot; folder=Utilities"), std::string::npos);
    EXPECT_FALSE(r["folderBundle"]) << "a folder has no bundle";
    EXPECT_EQ(r["folderImage"], "SBFolderIconImageView");
    EXPECT_EQ(r["dockLocation"], "SBIconLocationDock");
}

int editingCalls = 0;
Orig<void(bool, bool)> setEditingOrig;
void countEditing(id self, SEL cmd, bool editing, bool animated) {
    ++editingCalls;
    setEditingOrig(self, cmd, editing, animated);
}

// Editing the home screen tells every icon view, pages and dock alike; a
// page first shown while editing makes its icon views editing.
TEST_F(IconViewTest, EditingReachesEveryIconView) {
    json r = onHomeScreen(
        [] {
            editingCalls = 0;
            send(rootFolderView(), "setEditing:animated:"_sel, true, false);
            json out{{"calls", editingCalls}};
            id closeBox = ivarObject(iconViewFor("com.apple.Maps"), "_closeBox");
            out["editing"] = send<bool>(iconViewFor("com.apple.mobilephone"), "isEditing"_sel);
            out["closeBoxShown"] = !send<bool>(closeBox, "isHidden"_sel);
            json secondPage = json::array();
            id views = iconViews(shownPage(1));
            for (unsigned long i = 0; i < ns::count(views); ++i) secondPage.push_back(send<bool>(ns::objectAt(views, i), "isEditing"_sel));
            out["secondPage"] = secondPage;
            return out;
        },
        [] { hook("SBIconView", "setEditing:animated:", countEditing, setEditingOrig); });
    EXPECT_EQ(r["calls"], 24 + 4) << "the first page and the dock; the second page has no icon views yet";
    EXPECT_TRUE(r["editing"]);
    EXPECT_TRUE(r["closeBoxShown"]);
    EXPECT_EQ(r["secondPage"], json(std::vector<bool>(14, true)));
}

// ---- the Calendar's icon ----------------------------------------------------------------

// Noon (UTC) of a few days.
constexpr double kSunday3 = 1798977600;     // 2027-01-03
constexpr double kSunday3Of2021 = 1609675200;
constexpr double kMonday3 = 1830513600;     // 2028-01-03
constexpr double kMonday4 = 1799064000;     // 2027-01-04
constexpr double kTuesday18 = 1787054400;   // 2026-08-18
constexpr double kSunday3Late = 1799020740;  // 2027-01-03 23:59

struct Moment {
    double time;
    const char* zone = "UTC";
    const char* locale = "en_US";
};

// An image as a fingerprint of its pixels.
std::string faceOf(id image) {
    std::optional<ui::ImagePixels> pixels = ui::imagePixels(image);
    if (!pixels) return "no image";
    std::string_view bytes(reinterpret_cast<const char*>(pixels->rgba), size_t(pixels->width) * size_t(pixels->height) * 4);
    return std::to_string(pixels->width) + ":" + std::to_string(std::hash<std::string_view>{}(bytes));
}

// The Calendar's icon as its icon view shows it.
std::string calendarFace() {
    return faceOf(send<id>(send<id>(iconViewFor("com.apple.mobilecal"), "iconImageView"_sel), "image"_sel));
}

// The first miniature inside the icon of the folder first on the first page.
std::string folderMiniatureFace() {
    id folderImage = send<id>(ns::objectAt(iconViews(shownPage(0)), 0), "iconImageView"_sel);
    id subviews = send<id>(folderImage, "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(subviews); ++i)
        if (className(ns::objectAt(subviews, i)) == "UIImageView") return faceOf(send<id>(ns::objectAt(subviews, i), "image"_sel));
    return "no miniature";
}

class CalendarIconTest : public HomeScreenTest {
protected:
    // The face on a home screen booted at that moment, then after each step on it.
    json faces(Moment at, const std::vector<std::function<void()>>& steps = {},
               const std::function<std::string()>& look = calendarFace) const {
        return json::parse(device.inChild([&] {
            device::state().timeZone = at.zone;
            device::state().locale = at.locale;
            device::setNow(at.time);
            springboard::registerSpringBoard();
            springboard::launchHomeScreen();
            AutoreleasePool pool;
            json seen{look()};
            for (const auto& step : steps) {
                step();
                seen.push_back(look());
            }
            return seen.dump();
        }));
    }

    std::string face(Moment at) const { return faces(at)[0]; }

    // The steps of a day: past midnight, then to a zone where it is still the day before.
    static std::vector<std::function<void()>> midnightThenHonolulu() {
        return {
            [] { ns::advanceClock(120); },
            [] {
                device::state().timeZone = "Pacific/Honolulu";
                send(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel), "postNotificationName:object:"_sel,
                     ns::str("NSSystemTimeZoneDidChangeNotification"), static_cast<id>(nullptr));
            },
        };
    }
};

// The face is the day of the week and of the month in the device's locale
// and zone: the same on another Sunday the 3rd, another on any other day.
TEST_F(CalendarIconTest, TheIconShowsTheDayOfTheDeviceClock) {
    const std::string sunday = face({kSunday3});
    EXPECT_EQ(face({kSunday3Of2021}), sunday);
    EXPECT_NE(face({kTuesday18}), sunday);
    EXPECT_NE(face({kMonday3}), sunday) << "the day of the week counts";
    EXPECT_NE(face({kSunday3, "UTC", "de_DE"}), sunday) << "the day is named in the device's language";
    EXPECT_EQ(face({kSunday3Late, "Asia/Tokyo"}), face({kMonday4})) << "late on Sunday in UTC is Monday in Tokyo";
}

// On the running home screen the icon turns to the next day at midnight, and
// to the day of a new time zone at once.
TEST_F(CalendarIconTest, TheIconFollowsMidnightAndANewTimeZone) {
    json seen = faces({kSunday3Late}, midnightThenHonolulu());
    EXPECT_EQ(seen[0], face({kSunday3}));
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_EQ(seen[1], face({kMonday4})) << "two minutes on, past midnight";
    EXPECT_EQ(seen[2], face({kSunday3})) << "in Honolulu it is still Sunday afternoon";
}

// A folder holding the Calendar shows its day in small, and turns with it.
TEST_F(CalendarIconTest, TheCalendarInAFolderFollowsMidnightAndANewTimeZone) {
    const std::string sunday = face({kSunday3}), monday = face({kMonday4});
    std::ofstream(device.hostPath(springboard::kIconStatePath))
        << "<plist version=\"1.0\"><dict><key>iconLists</key><array><array><dict>"
           "<key>displayName</key><string>Days</string><key>listType</key><string>folder</string>"
           "<key>iconLists</key><array><array><string>com.apple.mobilecal</string></array></array>"
           "</dict></array></array></dict></plist>";
    json seen = faces({kSunday3Late}, midnightThenHonolulu(), folderMiniatureFace);
    EXPECT_EQ(seen[0], sunday);
    EXPECT_EQ(seen[1], monday) << "two minutes on, past midnight";
    EXPECT_EQ(seen[2], sunday) << "in Honolulu it is still Sunday afternoon";
}

}  // namespace
