// Badges coloured after their app icon, their rounded shape, and the labels
// and label dots that can be hidden, as the home screen shows them.
#include "HomeModuleFixture.h"

#include <cmath>

#include "SpringBoard.h"
#include "UIKitPlatform.h"

namespace home_modules {
namespace {

using testing_device::boolean;
using testing_device::integer;

// Each test hands withTweak a set of settings and a function. The child process boots the home
// screen, runs that function against live views, and sends back only JSON, so colours cross as
// description texts and assertions run in the parent. Expected colours are computed in the same
// child as the looks they are compared with, from the icon the platform hands out there. Stock
// looks need a separate boot, with the master switch off.
constexpr const char* kMail = "com.apple.mobilemail";  // badged on the first page
constexpr const char* kPhone = "com.apple.mobilephone";  // badged in the dock

// A missing colour becomes the text "nil", so an absent background or tint can be compared like
// any other value.
std::string describe(id object) { return object ? ns::text(ns::description(object)) : "nil"; }

// The badge is read from the icon view's own variable, so the result is whatever object the view
// holds now. The tests pass apps that carry a badge, because badgeLook goes on to read the badge's
// parts.
id badgeOf(id iconView) { return ns::ivar(iconView, "_accessoryView"); }

// How a badge looks: its shape's image mode, tint, background and corners,
// and its number's image mode and tint.
json badgeLook(id iconView) {
    id badge = badgeOf(iconView);
    id shape = ns::ivar(badge, "_backgroundView");
    id number = ns::ivar(badge, "_textView");
    id layer = send<id>(shape, "layer"_sel);
    // Rendering mode 2 is UIKit's always-template mode: the image's own colours are ignored and
    // the view's tint is painted through its alpha. A tint therefore proves visible colouring only
    // together with mode 2, which is why both are recorded.
    return {{"class", springboard_tests::className(badge)},
            {"shapeMode", send<long>(send<id>(shape, "image"_sel), "renderingMode"_sel)},
            {"shapeTint", describe(send<id>(shape, "tintColor"_sel))},
            {"shapeBackground", describe(send<id>(shape, "backgroundColor"_sel))},
            {"cornerRadius", send<double>(layer, "cornerRadius"_sel)},
            {"clips", send<bool>(layer, "masksToBounds"_sel)},
            {"numberMode", send<long>(send<id>(number, "image"_sel), "renderingMode"_sel)},
            {"numberTint", describe(send<id>(number, "tintColor"_sel))}};
}

// The colours the support library gives for an app's icon and text on it.
json expectedColours(const char* bundle) {
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    // This is the class method that the icon theme test hooks, so the colours returned here follow
    // a themed icon while one is set.
    id icon = send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel, ns::str(bundle), 2,
                       scale);
    // The text colour is derived from the dominant colour, not from the icon, so both expected
    // values hang on this one result.
    id colour = send<id>(lookUpClass("LUMColor"), "dominantColor:"_sel, icon);
    return {{"shape", describe(colour)}, {"number", describe(send<id>(lookUpClass("LUMColor"), "textColor:"_sel, colour))}};
}

json badgesOfMailAndPhone() {
    return {{"mail", badgeLook(iconViewFor(kMail))}, {"phone", badgeLook(iconViewFor(kPhone))},
            {"mailColours", expectedColours(kMail)}, {"phoneColours", expectedColours(kPhone)}};
}

class Badges : public HomeModules {};

TEST_F(Badges, ColouringTintsTheShapeAndNumberAfterTheIcon) {
    // The badge looks and their expected colours come out of one boot, under the keys "mail" and
    // "mailColours", "phone" and "phoneColours", which the loop joins by name.
    json got = withTweak({{"kARDColorizeBadges", boolean(true)}}, badgesOfMailAndPhone);
    for (const char* app : {"mail", "phone"}) {
        const json& look = got[app];
        const json& colours = got[std::string(app) + "Colours"];
        EXPECT_EQ(look["class"], "SBIconBadgeView") << app;
        EXPECT_EQ(look["shapeMode"], 2) << app;
        EXPECT_EQ(look["shapeTint"], colours["shape"]) << app;
        EXPECT_EQ(look["numberMode"], 2) << app;
        EXPECT_EQ(look["numberTint"], colours["number"]) << app;
        // Without the custom radius setting the colour sits in the tint alone; a filled background
        // or a corner radius belongs to the custom shape.
        EXPECT_EQ(look["shapeBackground"], "nil") << app;
        EXPECT_EQ(look["cornerRadius"], 0.0) << app;
    }
    // Two icons with the same dominant colour would let one fixed tint pass the loop above, so the
    // expected colours must differ.
    EXPECT_NE(got["mailColours"]["shape"], got["phoneColours"]["shape"]);
}

TEST_F(Badges, WithColouringOffTheRadiusSettingChangesNothing) {
    json stock = withTweak({{"kARDEnabled", boolean(false)}}, badgesOfMailAndPhone);
    json radiusAlone = withTweak({{"kARDCustomBadgeRadius", boolean(true)}, {"kARDBadgeRadius", integer(3)}}, badgesOfMailAndPhone);
    EXPECT_EQ(radiusAlone["mail"], stock["mail"]);
    EXPECT_EQ(radiusAlone["phone"], stock["phone"]);
    // The stock shape is not a template image. If it were, the equalities above could not tell an
    // untouched badge from a coloured one.
    EXPECT_NE(stock["mail"]["shapeMode"], 2);
}

// The rounded shape on a badge 24 points high: step 3 gives 0.35 of the
// height; a step outside 0 to 5 sets no radius but still fills and clips.
TEST_F(Badges, TheCustomShapeIsAFilledRectangleRoundedByItsStep) {
    struct Case { long step; double radius; };
    // The radius is the height times 0.20 plus 0.05 per step: at height 24, step 0 gives 24 * 0.20
    // = 4.8, step 3 gives 24 * 0.35 = 8.4 and step 5 gives 24 * 0.45 = 10.8. Steps 7 and -1 lie
    // outside the range and leave the radius at 0.
    for (Case c : {Case{3, 8.4}, Case{0, 4.8}, Case{5, 10.8}, Case{7, 0.0}, Case{-1, 0.0}}) {
        json got = withTweak({{"kARDColorizeBadges", boolean(true)}, {"kARDCustomBadgeRadius", boolean(true)},
                              {"kARDBadgeRadius", integer(c.step)}},
                             [] {
                                 id mail = iconViewFor(kMail);
                                 id shape = ns::ivar(badgeOf(mail), "_backgroundView");
                                 CGRect frame = send<CGRect>(shape, "frame"_sel);
                                 frame.size.height = 24;
                                 send(shape, "setFrame:"_sel, frame);
                                 // The radius depends on the shape's height, so the badge is set
                                 // up again by hand after the height is fixed at 24; the radius
                                 // from the boot would belong to another height.
                                 send(rootFolderView(), "setupBadgeView:"_sel, mail);
                                 json look = badgeLook(mail);
                                 look["shapeSize"] = send<CGSize>(send<id>(shape, "image"_sel), "size"_sel).width;
                                 look["colours"] = expectedColours(kMail);
                                 return look;
                             });
        EXPECT_NEAR(got["cornerRadius"].get<double>(), c.radius, 1e-9) << "step " << c.step;
        EXPECT_EQ(got["shapeBackground"], got["colours"]["shape"]) << "step " << c.step;
        EXPECT_EQ(got["clips"], true) << "step " << c.step;
        EXPECT_EQ(got["shapeMode"], 2) << "step " << c.step;
        EXPECT_EQ(got["shapeSize"], 0.0) << "the shape is an empty image, step " << c.step;
    }
}

// A scroll step restyles every badge of every page, also one the platform
// has just reset.
TEST_F(Badges, AScrollStepRestylesTheBadgesOfEveryPage) {
    json got = withTweak({{"kARDColorizeBadges", boolean(true)}}, [] {
        id mail = iconViewFor(kMail);
        id shape = ns::ivar(badgeOf(mail), "_backgroundView");
        // Red plays the part of a platform reset. The tint is read back before scrolling, so the
        // test can show that the colour really was lost.
        send(shape, "setTintColor:"_sel, send<id>(lookUpClass("UIColor"), "redColor"_sel));
        json before = describe(send<id>(shape, "tintColor"_sel));
        springboard::scrollHomeScreen(0.5);
        return json{{"before", before}, {"after", describe(send<id>(shape, "tintColor"_sel))},
                    {"expected", expectedColours(kMail)["shape"]}};
    });
    EXPECT_NE(got["before"], got["expected"]);
    EXPECT_EQ(got["after"], got["expected"]);
}

// Mail's icon as another tweak (an icon theme, say) may hand it out: its own
// image while one is set, else the platform's.
Orig<id(id, int, double)> iconImageOrig;
// The hook is a plain function and cannot capture, so the current icon is kept here. It is set
// only in the child process, and the test's own references keep the images alive while it points
// at them.
id themedMailIcon = nullptr;
id themedIconImage(id self, SEL cmd, id bundle, int format, double scale) {
    if (themedMailIcon && ns::text(bundle) == kMail) return themedMailIcon;
    return iconImageOrig(self, cmd, bundle, format, scale);
}

// Builds 60 by 60 opaque pixels, 14400 bytes of RGBA, in one single colour, so the dominant colour
// has nothing else to choose from.
Ref<> solidImage(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 60 * 60; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return Ref<>(ui::makeImage(60, 60, std::move(rgba)));
}

// A badge follows its icon's image: each time the image changes, the next
// restyle (a scroll step) tints the badge in the new image's colour.
TEST_F(Badges, ABadgeFollowsAChangedIconImageAtOnce) {
    json got = withTweak({{"kARDColorizeBadges", boolean(true)}}, [] {
        // The hook goes in after the boot and ends with the child process. Its success is reported
        // back, because a failed hook would leave stock tints throughout.
        bool hooked = hookClassMethod("UIImage", "_applicationIconImageForBundleIdentifier:format:scale:", themedIconImage,
                                      iconImageOrig);
        id shape = ns::ivar(badgeOf(iconViewFor(kMail)), "_backgroundView");
        Ref<> green = solidImage(40, 200, 60), blue = solidImage(30, 60, 220);
        json tints = json::array();
        double position = 0;
        // The run starts and ends with the platform's icon, so a tint remembered per app would
        // fail on the way back as well as on the way out.
        for (id icon : {static_cast<id>(nullptr), green.get(), blue.get(), static_cast<id>(nullptr)}) {
            themedMailIcon = icon;
            // The position moves through 0.25, 0.5, 0.75 and 1.0, so every pass scrolls to a new
            // place.
            springboard::scrollHomeScreen(position += 0.25);
            tints.push_back(describe(send<id>(shape, "tintColor"_sel)));
        }
        auto colourOf = [](id image) { return describe(send<id>(lookUpClass("LUMColor"), "dominantColor:"_sel, image)); };
        // By now the loop has set the themed icon back to null, so the hooked method falls through
        // and the stock colour is the platform's.
        return json{{"hooked", hooked}, {"tints", tints}, {"stock", expectedColours(kMail)["shape"]},
                    {"green", colourOf(green)}, {"blue", colourOf(blue)}};
    });
    ASSERT_EQ(got["hooked"], true);
    EXPECT_NE(got["green"], got["blue"]);
    EXPECT_EQ(got["tints"], json({got["stock"], got["green"], got["blue"], got["stock"]}));
}

// Label texts of every icon view on the first page, and the dots that exist
// once both pages have shown (the beta and updated apps are on the second).
json labelsAndDots() {
    {
        AutoreleasePool pool;  // so that dots an init refused are gone before they are counted
        shownPage(1);
        shownPage(0);
    }
    json texts = json::array();
    id views = send<id>(page(0), "iconViews"_sel);
    for (unsigned long i = 0; i < ns::count(views); ++i) {
        id label = ns::ivar(ns::objectAt(views, i), "_labelView");
        texts.push_back(ns::text(send<id>(label, "text"_sel)));
    }
    return {{"labels", texts},
            {"betaDots", liveInstances(lookUpClass("SBIconBetaLabelAccessoryView")).size()},
            {"updateDots", liveInstances(lookUpClass("SBIconRecentlyUpdatedLabelAccessoryView")).size()}};
}

class IconLabels : public HomeModules {};

TEST_F(IconLabels, LabelsAndDotsHideEachOnItsOwnSetting) {
    // The baseline here has the tweak on with no other setting, so each later difference comes
    // from the one setting added.
    json stock = withTweak({}, labelsAndDots);
    // Without dots and texts to begin with, the checks for zero dots and empty labels would pass
    // for nothing.
    ASSERT_GT(stock["betaDots"].get<int>(), 0);
    ASSERT_GT(stock["updateDots"].get<int>(), 0);
    for (const json& text : stock["labels"]) EXPECT_FALSE(text.get<std::string>().empty());

    json noLabels = withTweak({{"kARDHideIconLabels", boolean(true)}}, labelsAndDots);
    for (const json& text : noLabels["labels"]) EXPECT_EQ(text, "");
    EXPECT_EQ(noLabels["betaDots"], stock["betaDots"]);

    json noBeta = withTweak({{"kARDHideBetaDots", boolean(true)}}, labelsAndDots);
    EXPECT_EQ(noBeta["betaDots"], 0);
    EXPECT_EQ(noBeta["updateDots"], stock["updateDots"]);
    EXPECT_EQ(noBeta["labels"], stock["labels"]);

    json noUpdates = withTweak({{"kARDHideUpdateDots", boolean(true)}}, labelsAndDots);
    EXPECT_EQ(noUpdates["updateDots"], 0);
    EXPECT_EQ(noUpdates["betaDots"], stock["betaDots"]);
}

}  // namespace
}  // namespace home_modules
