// The icon context menu with the tweak: the platform's delete, remove,
// rearrange and share items dropped on their settings, an added "Copy
// Bundle ID" item that puts the app's identifier on the general pasteboard,
// and the preview with its cut-out shadow hidden.
#include "HomeExtrasFixture.h"

namespace home_extras {
namespace {

constexpr const char* kMail = "com.apple.mobilemail";
constexpr const char* kFolder = "Utilities";
constexpr const char* kCopyType = "com.quillworks.ardent4.app-bundleid";
constexpr const char* kItemPrefix = "com.apple.springboardhome.application-shortcut-item.";

class ContextMenu : public HomeExtras {};

id shownMenu() { return send<id>(iconManager(), "contextMenuView"_sel); }

// The shown menu's items: the platform's by the end of their type, others whole.
json menuItems() {
    json out = json::array();
    id items = send<id>(shownMenu(), "items"_sel);
    for (unsigned long i = 0; i < ns::count(items); ++i) {
        id item = ns::objectAt(items, i);
        std::string type = ns::text(send<id>(item, "type"_sel));
        if (type.starts_with(kItemPrefix)) type = type.substr(std::string(kItemPrefix).size());
        id subtitle = send<id>(item, "localizedSubtitle"_sel);
        out.push_back({type, ns::text(send<id>(item, "localizedTitle"_sel)), subtitle ? ns::text(subtitle) : "-"});
    }
    return out;
}

// The menus of an app on a page, the same app in the App Library, and a folder.
json threeMenus() {
    json out;
    springboard::pressAndHoldIcon(kMail);
    out["page"] = menuItems();
    springboard::dismissContextMenu();
    springboard::scrollHomeScreen(1);
    springboard::pressAndHoldIcon(kFolder);
    out["folder"] = menuItems();
    springboard::dismissContextMenu();
    springboard::showAppLibrary();
    springboard::pressAndHoldIcon(kMail);
    out["library"] = menuItems();
    return out;
}

json item(const char* type, const char* title) { return {type, title, "-"}; }
const json kShare = item("share", "Share App"), kRearrange = item("rearrange-icons", "Edit Home Screen"),
           kRemove = item("remove-app", "Remove App"), kDelete = item("delete-app", "Delete App");
const json kCopy = {kCopyType, "Copy Bundle ID", kMail};

TEST_F(ContextMenu, EachSettingDropsItsItemsAndKeepsThePlatformsOrder) {
    json stock = withTweak(kStock, threeMenus);
    ASSERT_EQ(stock, json({{"page", json::array({kShare, kRearrange, kRemove})}, {"folder", json::array({kRearrange})}, {"library", json::array({kShare, kDelete})}}));
    EXPECT_EQ(withTweak({{"kARDFTHideWidgets", boolean(true)}}, threeMenus), stock) << "no list setting on: the platform's menu";
    struct Case {
        const char* key;
        json expected;
    };
    const Case cases[] = {
        {"kARDFTHideDelete", {{"page", json::array({kShare, kRearrange})}, {"folder", json::array({kRearrange})}, {"library", json::array({kShare})}}},
        {"kARDFTHideRearrange", {{"page", json::array({kShare, kRemove})}, {"folder", json::array()}, {"library", json::array({kShare, kDelete})}}},
        {"kARDFTHideShare", {{"page", json::array({kRearrange, kRemove})}, {"folder", json::array({kRearrange})}, {"library", json::array({kDelete})}}},
        {"kARDFTCopyBundleID", {{"page", json::array({kShare, kRearrange, kRemove, kCopy})}, {"folder", json::array({kRearrange})},
                                {"library", json::array({kShare, kDelete, kCopy})}}},
    };
    for (const Case& c : cases) EXPECT_EQ(withTweak({{c.key, boolean(true)}}, threeMenus), c.expected) << c.key;
    EXPECT_EQ(withTweak({{"kARDFTHideDelete", boolean(true)}, {"kARDFTHideShare", boolean(true)},
                         {"kARDFTHideRearrange", boolean(true)}, {"kARDFTCopyBundleID", boolean(true)}},
                        threeMenus),
              json({{"page", json::array({kCopy})}, {"folder", json::array()}, {"library", json::array({kCopy})}}))
        << "a folder gives no identifier: nothing is added, its items are still filtered";
}

// Choosing "Copy Bundle ID" leaves the identifier on the general pasteboard,
// and the platform is told not to act on the item: the app is not launched.
TEST_F(ContextMenu, CopyBundleIDPutsTheIdentifierOnThePasteboard) {
    json got = withTweak({{"kARDFTCopyBundleID", boolean(true)}}, [] {
        id board = send<id>(lookUpClass("UIPasteboard"), "generalPasteboard"_sel);
        send(board, "setString:"_sel, ns::str("before"));
        springboard::pressAndHoldIcon(kMail);
        bool chosen = springboard::chooseContextMenuItem("Copy Bundle ID");
        id launched = send<id>(iconManager(), "lastLaunchedBundleIdentifier"_sel);
        return json{{"chosen", chosen},
                    {"pasteboard", ns::text(send<id>(board, "string"_sel))},
                    {"menuGone", shownMenu() == nullptr},
                    {"launched", launched ? ns::text(launched) : "-"}};
    });
    EXPECT_EQ(got, json({{"chosen", true}, {"pasteboard", kMail}, {"menuGone", true}, {"launched", "-"}}));
}

// An item of the added type reaching the activation question: with the
// setting on it is copied and refused; off, the platform decides, as for
// any item (and activates it, launching the app).
TEST_F(ContextMenu, TheActivationQuestionPassesTheAddedTypeOnWhenCopyingIsOff) {
    auto ask = [] {
        id board = send<id>(lookUpClass("UIPasteboard"), "generalPasteboard"_sel);
        send(board, "setString:"_sel, ns::str("before"));
        id made = autorelease(send<id>(send<id>(lookUpClass("SBSApplicationShortcutItem"), "alloc"_sel), "init"_sel));
        send(made, "setType:"_sel, ns::str(kCopyType));
        send(made, "setLocalizedSubtitle:"_sel, ns::str("com.example.app"));
        id view = iconViewFor(kMail);
        bool activate = send<bool>(iconController(), "iconManager:shouldActivateApplicationShortcutItem:atIndex:forIconView:"_sel,
                                   iconManager(), made, 3ul, view);
        return json{{"activate", activate}, {"pasteboard", ns::text(send<id>(board, "string"_sel))}};
    };
    EXPECT_EQ(withTweak({{"kARDFTCopyBundleID", boolean(true)}}, ask), json({{"activate", false}, {"pasteboard", "com.example.app"}}));
    for (const Settings& off : {Settings{{"kARDFTHideShare", boolean(true)}}, kStock})
        EXPECT_EQ(withTweak(off, ask), json({{"activate", true}, {"pasteboard", "before"}}));
}

// The platform's own items still act when chosen: removing asks first and
// takes the icon off its page, keeping the app in the App Library.
TEST_F(ContextMenu, ThePlatformsItemsActWhenChosen) {
    json got = withTweak({{"kARDFTCopyBundleID", boolean(true)}}, [] {
        json out;
        springboard::pressAndHoldIcon(kMail);
        springboard::chooseContextMenuItem("Edit Home Screen");
        out["editing"] = send<bool>(iconViewFor(kMail), "isEditing"_sel);
        springboard::pressAndHoldIcon(kMail);
        springboard::chooseContextMenuItem("Remove App");
        std::vector<id> alerts = ui::presentedAlerts();
        out["alert"] = alerts.empty() ? "-" : ns::text(send<id>(alerts.back(), "title"_sel));
        out["removed"] = !alerts.empty() && ui::chooseAlertAction(alerts.back(), "Remove from Home Screen");
        id mail = send<id>(send<id>(iconController(), "model"_sel), "applicationIconForBundleIdentifier:"_sel, ns::str(kMail));
        out["onPage"] = send<bool>(send<id>(page(0), "model"_sel), "containsIcon:"_sel, mail);
        bool inLibrary = false;
        id pods = send<id>(libraryController(), "iconListViews"_sel);
        for (unsigned long i = 0; i < ns::count(pods); ++i)
            inLibrary |= send<bool>(send<id>(ns::objectAt(pods, i), "model"_sel), "containsIcon:"_sel, mail);
        out["inLibrary"] = inLibrary;
        return out;
    });
    EXPECT_EQ(got, json({{"editing", true}, {"alert", "Remove \u201CMail\u201D?"}, {"removed", true}, {"onPage", false},
                         {"inLibrary", true}}));
}

// Hidden widgets: the preview is hidden before it would appear (and never
// filled), every cut-out shadow is hidden on its next layout pass, also one
// outside any menu; the items stay.
TEST_F(ContextMenu, HiddenWidgetsTakeThePreviewAndEveryCutoutShadow) {
    auto look = [] {
        id elsewhere = autorelease(send<id>(send<id>(lookUpClass("_UICutoutShadowView"), "alloc"_sel), "initWithFrame:"_sel,
                                            CGRectMake(10, 10, 50, 50)));
        id window = send<id>(iconController(), "window"_sel);
        send(window, "addSubview:"_sel, elsewhere);
        send(window, "layoutIfNeeded"_sel);
        springboard::pressAndHoldIcon(kMail);
        id menu = shownMenu();
        id wrapper = send<id>(menu, "wrapperViewController"_sel);
        id name = ns::ivar(wrapper, "_nameLabel");
        return json{{"preview", hidden(send<id>(wrapper, "view"_sel))},
                    {"filled", name && send<id>(name, "text"_sel) != nullptr},
                    {"shadow", hidden(send<id>(menu, "shadowView"_sel))},
                    {"elsewhere", hidden(elsewhere)},
                    {"items", hidden(send<id>(menu, "menuView"_sel))},
                    {"count", ns::count(send<id>(menu, "items"_sel))}};
    };
    EXPECT_EQ(withTweak({{"kARDFTHideWidgets", boolean(true)}}, look),
              json({{"preview", true}, {"filled", false}, {"shadow", true}, {"elsewhere", true}, {"items", false}, {"count", 3}}));
    EXPECT_EQ(withTweak(kStock, look),
              json({{"preview", false}, {"filled", true}, {"shadow", false}, {"elsewhere", false}, {"items", false}, {"count", 3}}));
}

// Drawn, the light preview panel is gone: the dimmed home screen shows where it stood.
TEST_F(ContextMenu, RenderedWithHiddenWidgetsThereIsNoPreviewPanel) {
    std::string out = pathFor("menu.png");
    auto scenario = [&] {
        springboard::pressAndHoldIcon(kMail);
        springboard::renderIconContextMenu(out);
        id menu = shownMenu();
        return json{{"preview", frameOf(send<id>(send<id>(menu, "wrapperViewController"_sel), "view"_sel))},
                    {"items", frameOf(send<id>(menu, "menuView"_sel))}};
    };
    for (bool tweaked : {true, false}) {
        json got = withTweak(tweaked ? Settings{{"kARDFTHideWidgets", boolean(true)}} : kStock, scenario);
        Screen screen(out);
        ASSERT_TRUE(screen.ok());
        const json& p = got["preview"];
        // The panel's lower right, clear of its text.
        int brightness = screen.at(p[0].get<double>() + p[2].get<double>() - 20, p[1].get<double>() + p[3].get<double>() - 12).brightness();
        if (tweaked) EXPECT_LT(brightness, 120);
        else EXPECT_GT(brightness, 220);
        const json& m = got["items"];
        EXPECT_GT(screen.at(m[0].get<double>() + m[2].get<double>() - 60, m[1].get<double>() + 8).brightness(), 220)
            << "the items are drawn either way";
    }
}

}  // namespace
}  // namespace home_extras
