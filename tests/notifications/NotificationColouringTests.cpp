// Notifications coloured after their icon: banners, long looks and the action
// buttons of list cells take the icon's dominant colour as their background
// and a readable text colour, as the home screen shows them.
#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "NotificationTest.h"

namespace notification_tests {
namespace {

using testing_device::springBoard;

json moduleNamed(const json& report, const std::string& code) {
    for (const json& m : report["modules"])
        if (m["code"] == code) return m;
    return {};
}

// The three surfaces at once, each as a tree of everything a pass may change.
json lookOfAllThree() {
    Notification n = note(kMail);
    n.timeSensitive = true;
    return {{"banner", lookOf(notifications::presentBanner(n))},
            {"expanded", lookOf(notifications::presentExpanded(n))},
            {"cell", lookOf(notifications::presentNotificationCell(n))}};
}

// What the colouring touches in a banner, and what it must leave alone.
json bannerLook(id banner) {
    id content = shortLookContent(banner);
    id container = textContainerOf(content);
    id material = materialOf(banner);
    id important = ns::ivar(content, "_importantTextLabel");
    return {{"material", describe(send<id>(material, "backgroundColor"_sel))},
            {"clips", send<bool>(material, "clipsToBounds"_sel)},
            {"title", describe(send<id>(subviewAt(container, 0), "textColor"_sel))},
            {"message", describe(send<id>(subviewAt(container, 1), "textColor"_sel))},
            {"date", textLook(ns::ivar(content, "_dateLabel"))},
            {"icon", lookOf(ns::ivar(content, "_badgedIconView"))},
            {"important", important ? describe(send<id>(important, "textColor"_sel)) : "none"}};
}

json buttonLook(id button) {
    id background = send<id>(button, "backgroundView"_sel);
    return {{"background", describe(send<id>(background, "backgroundColor"_sel))},
            {"clips", send<bool>(background, "clipsToBounds"_sel)},
            {"radius", send<double>(send<id>(background, "layer"_sel), "cornerRadius"_sel)},
            {"title", textLook(send<id>(button, "titleLabel"_sel))}};
}

json buttonsOf(id cell) {
    id buttons = send<id>(send<id>(send<id>(cell, "rightActionButtonsView"_sel), "buttonsStackView"_sel), "arrangedSubviews"_sel);
    json looks = json::array();
    for (unsigned long i = 0; i < ns::count(buttons); ++i) looks.push_back(buttonLook(ns::objectAt(buttons, i)));
    return looks;
}

double luminance(id colour) {
    double c[4] = {};
    send<bool>(colour, "getRed:green:blue:alpha:"_sel, &c[0], &c[1], &c[2], &c[3]);
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

double contrast(id a, id b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class NotificationColouring : public NotificationTest {};

// The hooks are in place whatever the colouring says, in their order, and
// only where the notification classes exist.
TEST_F(NotificationColouring, HooksInstalledInOrderInTheHomeScreenOnly) {
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDColorizeBanners", boolean(false)}});
    json home = moduleNamed(device.bootAndReport(springBoard()), "NO");
    ASSERT_EQ(home["hooks"].size(), 3u);
    const char* classes[] = {"NCNotificationShortLookView", "NCExpandedPlatterView",
                             "NCNotificationListCellActionButtonsView"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(home["hooks"][i]["class"], classes[i]);
        EXPECT_EQ(home["hooks"][i]["method"], "layoutSubviews");
        EXPECT_EQ(home["hooks"][i]["installed"], true);
    }
    json app = moduleNamed(device.bootAndReport(testing_device::app("MobileSMS", "/Applications/MobileSMS.app/MobileSMS")), "NO");
    EXPECT_EQ(app["loaded"], true);
    for (const json& hook : app["hooks"]) EXPECT_EQ(hook["installed"], false) << hook["class"];
}

TEST_F(NotificationColouring, OffEveryViewLooksAsThePlatformDrawsIt) {
    json off = withColouring(false, lookOfAllThree);
    EXPECT_EQ(off, stock(lookOfAllThree));
    EXPECT_NE(withColouring(true, lookOfAllThree), off);
}

// Banners of apps with different icons: the material takes the icon's colour
// and clips, the texts and the date the text colour (the date without the
// material's styling); the badged icon keeps its look.
TEST_F(NotificationColouring, BannersTakeTheirIconsColour) {
    auto banners = [] {
        json looks;
        for (const char* app : {kMail, kMessages})
            looks[app] = {{"look", bannerLook(notifications::presentBanner(note(app)))}, {"colours", coloursFor(appIcon(app))}};
        return looks;
    };
    json coloured = withColouring(true, banners);
    json plain = stock(banners);
    for (const char* app : {kMail, kMessages}) {
        const json& look = coloured[app]["look"];
        const json& colours = coloured[app]["colours"];
        EXPECT_EQ(look["material"], colours["background"]) << app;
        EXPECT_EQ(look["clips"], true) << app;
        EXPECT_EQ(look["title"], colours["text"]) << app;
        EXPECT_EQ(look["message"], colours["text"]) << app;
        EXPECT_EQ(look["date"]["colour"], colours["text"]) << app;
        EXPECT_EQ(look["date"]["filter"], "nil") << app;
        EXPECT_EQ(look["date"]["opacity"], 1.0) << app;
        EXPECT_EQ(look["icon"], plain[app]["look"]["icon"]) << app;
        EXPECT_NE(look["material"], plain[app]["look"]["material"]) << app;
    }
    EXPECT_NE(coloured[kMail]["colours"]["background"], coloured[kMessages]["colours"]["background"]);
}

// A label directly in the content view is passed over by both passes; a text
// view inside a child of the content is coloured in the long look.
TEST_F(NotificationColouring, TheLongLookColoursItsContainerAndTextViews) {
    json got = withColouring(true, [] {
        Notification n = note(kMessages);
        n.timeSensitive = true;
        id banner = notifications::presentBanner(n);
        json bannerMark = describe(send<id>(ns::ivar(shortLookContent(banner), "_importantTextLabel"), "textColor"_sel));
        id platter = notifications::presentExpanded(n);
        id content = ns::ivar(platter, "_notificationContentView");
        id container = send<id>(content, "superview"_sel);
        id texts = textContainerOf(content);
        return json{{"colours", coloursFor(appIcon(kMessages))},
                    {"container", describe(send<id>(container, "backgroundColor"_sel))},
                    {"clips", send<bool>(container, "clipsToBounds"_sel)},
                    {"title", describe(send<id>(subviewAt(texts, 0), "textColor"_sel))},
                    {"messageClass", classNameOf(subviewAt(texts, 1))},
                    {"message", describe(send<id>(subviewAt(texts, 1), "textColor"_sel))},
                    {"date", textLook(ns::ivar(content, "_dateLabel"))},
                    {"mark", describe(send<id>(ns::ivar(content, "_importantTextLabel"), "textColor"_sel))},
                    {"bannerMark", bannerMark},
                    {"orange", describe(send<id>(lookUpClass("UIColor"), "systemOrangeColor"_sel))}};
    });
    EXPECT_EQ(got["container"], got["colours"]["background"]);
    EXPECT_EQ(got["clips"], true);
    EXPECT_EQ(got["title"], got["colours"]["text"]);
    EXPECT_EQ(got["messageClass"], "UITextView");
    EXPECT_EQ(got["message"], got["colours"]["text"]);
    EXPECT_EQ(got["date"]["colour"], got["colours"]["text"]);
    EXPECT_EQ(got["date"]["filter"], "nil");
    EXPECT_EQ(got["mark"], got["orange"]);
    EXPECT_EQ(got["bannerMark"], got["orange"]);
}

// Every action button of a list cell: the background in the icon's colour,
// rounded to 12 points and clipped, the title unstyled in the text colour.
TEST_F(NotificationColouring, ActionButtonsTakeTheIconsColour) {
    json got = withColouring(true, [] {
        return json{{"buttons", buttonsOf(notifications::presentNotificationCell(note(kMessages)))},
                    {"colours", coloursFor(appIcon(kMessages))}};
    });
    ASSERT_EQ(got["buttons"].size(), 3u);
    for (const json& button : got["buttons"]) {
        EXPECT_EQ(button["background"], got["colours"]["background"]);
        EXPECT_EQ(button["clips"], true);
        EXPECT_EQ(button["radius"], 12.0);
        EXPECT_EQ(button["title"]["colour"], got["colours"]["text"]);
        EXPECT_EQ(button["title"]["filter"], "nil");
        EXPECT_EQ(button["title"]["opacity"], 1.0);
    }
}

// A button without a background ends the pass: the first is coloured, the
// second and third keep the platform's look.
TEST_F(NotificationColouring, AButtonWithoutBackgroundEndsThePass) {
    auto cellWithBareSecondButton = [] {
        id cell = notifications::makeNotificationCell(note(kMessages), 358);
        id buttons = send<id>(send<id>(send<id>(cell, "rightActionButtonsView"_sel), "buttonsStackView"_sel), "arrangedSubviews"_sel);
        send(ns::objectAt(buttons, 1), "setBackgroundView:"_sel, static_cast<id>(nullptr));
        id window = autorelease(send<id>(send<id>(lookUpClass("UIWindow"), "alloc"_sel), "init"_sel));
        send(window, "addSubview:"_sel, cell);
        send(window, "setHidden:"_sel, false);
        send(window, "layoutIfNeeded"_sel);
        json looks = json::array();
        for (unsigned long i = 0; i < ns::count(buttons); ++i) {
            id button = ns::objectAt(buttons, i);
            looks.push_back(i == 1 ? json{{"title", textLook(send<id>(button, "titleLabel"_sel))}} : buttonLook(button));
        }
        return json{{"buttons", looks}, {"colours", coloursFor(appIcon(kMessages))}};
    };
    json got = withColouring(true, cellWithBareSecondButton);
    json plain = stock(cellWithBareSecondButton);
    EXPECT_EQ(got["buttons"][0]["background"], got["colours"]["background"]);
    EXPECT_EQ(got["buttons"][0]["radius"], 12.0);
    EXPECT_EQ(got["buttons"][1], plain["buttons"][1]);
    EXPECT_EQ(got["buttons"][2], plain["buttons"][2]);
    EXPECT_EQ(plain["buttons"][2]["radius"], 20.0);
}

// A person's picture outranks the app's icon; without the picture the
// subordinate icon gives the colour.
TEST_F(NotificationColouring, TheProminentIconWinsOverTheSubordinateOne) {
    json got = withColouring(true, [] {
        Notification n = note(kMail);
        n.senderImagePath = kMessagesIcon;
        id banner = notifications::presentBanner(n);
        json withPicture = {{"material", describe(send<id>(materialOf(banner), "backgroundColor"_sel))},
                            {"expected", coloursFor(send<id>(banner, "prominentIcon"_sel))}};
        send(banner, "setProminentIcon:"_sel, static_cast<id>(nullptr));
        send(send<id>(banner, "window"_sel), "layoutIfNeeded"_sel);
        return json{{"withPicture", withPicture},
                    {"withoutPicture", describe(send<id>(materialOf(banner), "backgroundColor"_sel))},
                    {"mail", coloursFor(appIcon(kMail))}};
    });
    EXPECT_EQ(got["withPicture"]["material"], got["withPicture"]["expected"]["background"]);
    EXPECT_NE(got["withPicture"]["material"], got["mail"]["background"]);
    EXPECT_EQ(got["withoutPicture"], got["mail"]["background"]);
}

// No icon at all (a bundle that is not installed, an app whose icon is
// gone): the colours are those the support library gives for no image, and
// the placeholder's initial keeps its own colour.
TEST_F(NotificationColouring, WithoutAnIconTheSupportLibrarysColoursApply) {
    std::filesystem::remove(device.hostPath("/Applications/Fieldnote.app/AppIcon60x60@3x.png"));
    json got = withColouring(true, [] {
        json looks;
        for (const char* bundle : {kNotInstalled, "com.saltmarsh.fieldnote"}) {
            id banner = notifications::presentBanner(note(bundle));
            id icon = ns::ivar(shortLookContent(banner), "_badgedIconView");
            looks[bundle] = {{"look", bannerLook(banner)},
                             {"initial", describe(send<id>(ns::ivar(icon, "_placeholderLabel"), "textColor"_sel))}};
        }
        looks["colours"] = coloursFor(nullptr);
        looks["white"] = describe(send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
        return looks;
    });
    for (const char* bundle : {kNotInstalled, "com.saltmarsh.fieldnote"}) {
        EXPECT_EQ(got[bundle]["look"]["material"], got["colours"]["background"]) << bundle;
        EXPECT_EQ(got[bundle]["look"]["title"], got["colours"]["text"]) << bundle;
        EXPECT_EQ(got[bundle]["initial"], got["white"]) << bundle;
    }
}

// On icons light and dark, the texts stand out from the background by at
// least the contrast ratio readable text needs.
TEST_F(NotificationColouring, TextStaysReadableOnEveryIconsColour) {
    json got = withColouring(true, [] {
        json ratios;
        for (const char* app : {kMail, kMessages, "com.apple.mobilenotes", "com.apple.stocks", "com.apple.weather",
                                "com.apple.calculator", "com.apple.mobileslideshow", "com.apple.Passbook"}) {
            id banner = notifications::presentBanner(note(app));
            id title = subviewAt(textContainerOf(shortLookContent(banner)), 0);
            ratios[app] = contrast(send<id>(title, "textColor"_sel), send<id>(materialOf(banner), "backgroundColor"_sel));
        }
        return ratios;
    });
    for (auto& [app, ratio] : got.items()) EXPECT_GE(ratio.get<double>(), 4.5) << app;
}

// The colours are worked out anew at every layout pass: what the platform
// changed in between is coloured again at the next one.
TEST_F(NotificationColouring, TheNextLayoutPassColoursAgain) {
    json got = withColouring(true, [] {
        id banner = notifications::presentBanner(note(kMail));
        id material = materialOf(banner);
        id title = subviewAt(textContainerOf(shortLookContent(banner)), 0);
        send(material, "setBackgroundColor:"_sel, send<id>(lookUpClass("UIColor"), "redColor"_sel));
        send(title, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "redColor"_sel));
        send(banner, "setNeedsLayout"_sel);
        send(banner, "layoutIfNeeded"_sel);
        return json{{"material", describe(send<id>(material, "backgroundColor"_sel))},
                    {"title", describe(send<id>(title, "textColor"_sel))},
                    {"colours", coloursFor(appIcon(kMail))}};
    });
    EXPECT_EQ(got["material"], got["colours"]["background"]);
    EXPECT_EQ(got["title"], got["colours"]["text"]);
}

// Action buttons laid out away from any cell find no notification: they take
// the colours of no icon, and nothing fails.
TEST_F(NotificationColouring, ActionButtonsOutsideACellTakeTheColoursOfNoIcon) {
    json got = withColouring(true, [] {
        id buttonsView = send<id>(notifications::makeNotificationCell(note(kMail), 358), "rightActionButtonsView"_sel);
        id window = autorelease(send<id>(send<id>(lookUpClass("UIWindow"), "alloc"_sel), "init"_sel));
        id outer = autorelease(send<id>(lookUpClass("UIView"), "new"_sel));
        id inner = autorelease(send<id>(lookUpClass("UIView"), "new"_sel));
        send(window, "addSubview:"_sel, outer);
        send(outer, "addSubview:"_sel, inner);
        send(inner, "addSubview:"_sel, buttonsView);
        send(buttonsView, "setFrame:"_sel, CGRectMake(0, 0, 244, 70));
        send(window, "setHidden:"_sel, false);
        send(window, "layoutIfNeeded"_sel);
        id buttons = send<id>(send<id>(buttonsView, "buttonsStackView"_sel), "arrangedSubviews"_sel);
        json looks = json::array();
        for (unsigned long i = 0; i < ns::count(buttons); ++i) looks.push_back(buttonLook(ns::objectAt(buttons, i)));
        return json{{"buttons", looks}, {"colours", coloursFor(nullptr)}};
    });
    ASSERT_EQ(got["buttons"].size(), 3u);
    for (const json& button : got["buttons"]) {
        EXPECT_EQ(button["background"], got["colours"]["background"]);
        EXPECT_EQ(button["radius"], 12.0);
    }
}

// The rendered banner: inside its rounded platter, away from its texts and
// icon, the pixels are the icon's colour; the platform's own material is not.
TEST_F(NotificationColouring, TheRenderedBannerShowsTheIconsColour) {
    std::string out = (device.root() / "banner.png").string();
    auto render = [&] {
        id banner = notifications::presentBanner(note(kMessages));
        CGRect f = send<CGRect>(banner, "convertRect:toView:"_sel, send<CGRect>(banner, "bounds"_sel), static_cast<id>(nullptr));
        double c[4] = {};
        id colour = send<id>(lookUpClass("LUMColor"), "dominantColor:"_sel, appIcon(kMessages));
        send<bool>(colour, "getRed:green:blue:alpha:"_sel, &c[0], &c[1], &c[2], &c[3]);
        return json{{"drawn", notifications::renderBanner(out)},
                    {"points", {{CGRectGetMaxX(f) - 24, CGRectGetMaxY(f) - 6}, {f.origin.x + 30, f.origin.y + 5}}},
                    {"colour", {c[0] * 255, c[1] * 255, c[2] * 255}}};
    };
    auto pixelsAt = [&](const json& points) {
        cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
        const unsigned char* data = cairo_image_surface_get_data(png);
        int stride = cairo_image_surface_get_stride(png);
        json pixels = json::array();
        for (const json& p : points) {
            int x = int(p[0].get<double>() * 3), y = int(p[1].get<double>() * 3);
            uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            pixels.push_back({(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF});
        }
        cairo_surface_destroy(png);
        return pixels;
    };
    json coloured = withColouring(true, render);
    ASSERT_EQ(coloured["drawn"], true);
    json pixels = pixelsAt(coloured["points"]);
    for (const json& pixel : pixels)
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(pixel[ch].get<double>(), coloured["colour"][ch].get<double>(), 1.5) << pixel;

    json plain = stock(render);
    ASSERT_EQ(plain["drawn"], true);
    json stockPixels = pixelsAt(plain["points"]);
    double difference = 0;
    for (int ch = 0; ch < 3; ++ch) difference += std::abs(stockPixels[0][ch].get<double>() - plain["colour"][ch].get<double>());
    EXPECT_GT(difference, 60.0) << stockPixels;
}

}  // namespace
}  // namespace notification_tests
