// The Settings app's extras with the tweak: the Respring button and its
// confirmation, the UDID and uptime rows of the About page, the account
// row's own texts, and no follow-up suggestions or search bar.
#include "AppsFixture.h"
#include "Device.h"
#include "RunLoop.h"
#include "preferences/Preferences.h"

namespace settingsapp_tests {
namespace {

using testing_device::text;

id root() { return preferences::rootListController(); }

class SettingsExtras : public AppTest {
protected:
    // Fixes the process to Preferences; look runs inside it, and only the json it returns comes
    // back to the test.
    json inSettings(Settings settings, const std::function<json()>& look) const {
        return inApp("Preferences", std::move(settings), look);
    }
};

// ---- the Respring button ------------------------------------------------------------------------

json respringRequests() {
    // Copies the actions recorded by the simulated device, in order, so a request can be checked
    // without anything restarting.
    json actions = json::array();
    for (const auto& request : device::state().powerRequests) actions.push_back(request.action);
    return actions;
}

TEST_F(SettingsExtras, RespringButtonAsksFirstAndRestartsTheHomeScreenOnYes) {
    json got = inSettings({{"kARDRespringButton", boolean(true)}}, [] {
        id item = send<id>(send<id>(root(), "navigationItem"_sel), "rightBarButtonItem"_sel);
        json out = {{"title", ns::text(send<id>(item, "title"_sel))},
                    {"style", send<long>(item, "style"_sel)},
                    {"targetIsRoot", send<id>(item, "target"_sel) == root()},
                    {"action", selectorName(send<SEL>(item, "action"_sel))}};
        ui::pressBarButtonItem(item);
        // The newest alert is the last in the list. Alerts already answered stay in it, which is
        // why two presses count as two alerts at the end.
        id alert = ui::presentedAlerts().back();
        json actions = json::array();
        id list = send<id>(alert, "actions"_sel);
        for (unsigned long i = 0; i < ns::count(list); ++i)
            actions.push_back({ns::text(send<id>(ns::objectAt(list, i), "title"_sel)), send<long>(ns::objectAt(list, i), "style"_sel)});
        out["alert"] = {{"title", ns::text(send<id>(alert, "title"_sel))},
                        {"message", ns::text(send<id>(alert, "message"_sel))},
                        {"style", send<long>(alert, "preferredStyle"_sel)},
                        {"actions", actions}};
        // "No" comes first, and the requests are recorded before the second press, so a restart
        // asked for too early would show in "afterNo" and not be mistaken for the effect of "Yes".
        ui::chooseAlertAction(alert, "No");
        out["afterNo"] = respringRequests();
        ui::pressBarButtonItem(item);
        // Fetches the last alert anew, because the second press presents another one; the variable
        // alert still refers to the one answered with "No".
        ui::chooseAlertAction(ui::presentedAlerts().back(), "Yes");
        out["afterYes"] = respringRequests();
        out["alerts"] = ui::presentedAlerts().size();
        return out;
    });
    EXPECT_EQ(got["title"], "Respring");
    // UIKit's plain bar button style.
    EXPECT_EQ(got["style"], 0);
    EXPECT_TRUE(got["targetIsRoot"]);
    EXPECT_EQ(got["action"], "respring:");
    // Style 1 is UIKit's centred alert, as opposed to an action sheet. Both actions have the
    // default style 0, so "No" is not marked as a cancel action.
    EXPECT_EQ(got["alert"], json({{"title", "Are You Sure?"}, {"message", "Are you sure you want to respring?"}, {"style", 1},
                                  {"actions", json::array({json::array({"No", 0}), json::array({"Yes", 0})})}}));
    EXPECT_EQ(got["afterNo"], json::array());
    // One entry only: the "No" before it left nothing behind.
    EXPECT_EQ(got["afterYes"], json({"respring"}));
    EXPECT_EQ(got["alerts"], 2);
}

TEST_F(SettingsExtras, WithoutTheSettingTheRootPageHasNoRightButton) {
    // The second settings keep the button's own switch on, so there it is the master switch alone
    // that removes the button.
    for (Settings settings : {Settings{}, Settings{{"kARDEnabled", boolean(false)}, {"kARDRespringButton", boolean(true)}}}) {
        json got = inSettings(settings, [] {
            return json(bool(send<id>(send<id>(root(), "navigationItem"_sel), "rightBarButtonItem"_sel)));
        });
        EXPECT_FALSE(got);
    }
}

// Drawn: the navigation bar's right end carries the button's title.
TEST_F(SettingsExtras, RenderedRootPageShowsTheRespringButton) {
    // Returns the number of ink bands near the bar's right end: none for an empty bar, one for a
    // title on a single line.
    auto inkAtRightOfBar = [&](Settings settings) {
        std::string path = pngPath("settings");
        json bar = inSettings(std::move(settings), [&] {
            id navigationBar = send<id>(preferences::settingsNavigationController(), "navigationBar"_sel);
            CGRect f = send<CGRect>(navigationBar, "frame"_sel);
            EXPECT_TRUE(preferences::renderSettings(path));
            return json{f.origin.x, f.origin.y, f.size.width, f.size.height};
        });
        Picture picture(path, device::screenForProfile("iphone")->scale);
        EXPECT_TRUE(picture.ok());
        double x = bar[0], y = bar[1], w = bar[2], h = bar[3];
        // The background is sampled from the bar itself, close to its top right corner, so the
        // search does not depend on a fixed bar colour. The spot must stay clear of the title. On
        // a bar 390 points wide starting at 0, the sample is taken at x 386 and the strip searched
        // runs from 280 to 382.
        Colour background = picture.at(x + w - 4, y + 4);
        return picture.inkBands(x + w - 110, x + w - 8, y + 4, y + h - 4, background).size();
    };
    EXPECT_EQ(inkAtRightOfBar({}), 0u);
    EXPECT_EQ(inkAtRightOfBar({{"kARDRespringButton", boolean(true)}}), 1u);
}

// ---- the About page ----------------------------------------------------------------------------------

id openAbout() {
    // Opens two pages, one on top of the other, so leaving About for the root page takes two steps
    // back. The controller returned is that of About.
    preferences::openRowWithIdentifier("General");
    return preferences::openRowWithIdentifier("About");
}

// The identifiers that follow the serial number, up to the next group.
json afterSerialNumber(id about) {
    std::vector<std::string> ids = settingsIdentifiers(about);
    json after = json::array();
    auto at = std::find(ids.begin(), ids.end(), "SerialNumber");
    // The serial number's own row is stepped over before the first test, so the page must contain
    // that row. For SerialNumber, UniqueDeviceID, DeviceUptime, MEDIA_GROUP the result is the
    // middle two.
    for (++at; at != ids.end() && *at != "MEDIA_GROUP"; ++at) after.push_back(*at);
    return after;
}

// Shown twice: the page is left and opened again.
json aboutRowsTwice() {
    // The two openings happen in one process, so rows inserted again on a later visit would appear
    // twice in the second list.
    json first = afterSerialNumber(openAbout());
    preferences::goBack();
    preferences::goBack();
    json second = afterSerialNumber(openAbout());
    return {{"first", first}, {"second", second}};
}

TEST_F(SettingsExtras, AboutPageGainsTheUDIDAndUptimeRowsAfterTheSerialNumberOnce) {
    struct Case {
        const char* name;
        Settings settings;
        json after;
    };
    // The lists are compared whole and in order: with both settings on, the UDID row must come
    // before the uptime row, and nothing else may stand between the serial number and the next
    // group.
    const std::vector<Case> cases = {
        {"both", {{"kARDShowUDID", boolean(true)}, {"kARDShowUptime", boolean(true)}}, {"UniqueDeviceID", "DeviceUptime"}},
        {"UDID alone", {{"kARDShowUDID", boolean(true)}}, {"UniqueDeviceID"}},
        {"uptime alone", {{"kARDShowUptime", boolean(true)}}, {"DeviceUptime"}},
        {"neither", {}, json::array()},
    };
    for (const Case& c : cases) {
        json got = inSettings(c.settings, aboutRowsTwice);
        EXPECT_EQ(got["first"], c.after) << c.name;
        EXPECT_EQ(got["second"], c.after) << c.name;
    }
}

TEST_F(SettingsExtras, AboutRowsShowTheDevicesUDIDAndUptimeAndCannotBeSelected) {
    json got = inSettings({{"kARDShowUDID", boolean(true)}, {"kARDShowUptime", boolean(true)}}, [] {
        id about = openAbout();
        json out;
        // The serial number is read along with the two added rows as a control, to show that the
        // hooked cell method leaves other rows' titles alone.
        for (const char* row : {"UniqueDeviceID", "DeviceUptime", "SerialNumber"}) {
            id cell = preferences::cellForRow(about, row);
            id s = send<id>(about, "specifierForID:"_sel, ns::str(row));
            out[row] = {{"title", ns::text(send<id>(send<id>(cell, "textLabel"_sel), "text"_sel))},
                        {"detail", ns::text(send<id>(send<id>(cell, "detailTextLabel"_sel), "text"_sel))},
                        {"selection", send<long>(cell, "selectionStyle"_sel)},
                        {"copyable", describe(send<id>(s, "propertyForKey:"_sel, ns::str("isCopyable")))},
                        {"cell", send<long>(s, "cellType"_sel)},
                        {"targetIsPage", send<id>(s, "target"_sel) == about}};
        }
        // The expected values are asked of LUMDevice in the same run as the rows, as no fixed text
        // for them is known to the test.
        out["udid"] = ns::text(send<id>(lookUpClass("LUMDevice"), "deviceUDID"_sel));
        out["uptime"] = ns::text(send<id>(lookUpClass("LUMDevice"), "deviceUptime"_sel));
        return out;
    });
    EXPECT_EQ(got["UniqueDeviceID"]["title"], "UDID");
    EXPECT_EQ(got["UniqueDeviceID"]["detail"], got["udid"]);
    // Without this check, an empty UDID would match an equally empty row.
    EXPECT_FALSE(got["udid"].get<std::string>().empty());
    // UIKit's selection style for a cell that shows no highlight when tapped.
    EXPECT_EQ(got["UniqueDeviceID"]["selection"], 0);
    // The property is described as a number: "1" for the UDID, which can be copied, and "0" for
    // the uptime.
    EXPECT_EQ(got["UniqueDeviceID"]["copyable"], "1");
    EXPECT_EQ(got["DeviceUptime"]["title"], "Uptime");
    EXPECT_EQ(got["DeviceUptime"]["detail"], got["uptime"]);
    EXPECT_EQ(got["DeviceUptime"]["copyable"], "0");
    for (const char* row : {"UniqueDeviceID", "DeviceUptime"}) {
        EXPECT_EQ(got[row]["cell"], 3) << row;
        EXPECT_TRUE(got[row]["targetIsPage"]) << row;
    }
    EXPECT_EQ(got["SerialNumber"]["title"], "Serial Number") << "other rows keep the platform's texts";
}

// The platform measures storage a second after the page appears and hands
// the rows over in an update; either About setting drops it.
TEST_F(SettingsExtras, AboutUpdatesAreDroppedWhileEitherRowIsShown) {
    auto available = [] {
        id about = openAbout();
        // Moves the simulated clock past the one second the measurement takes, so the update has
        // had its chance to arrive before the text is read.
        ns::advanceClock(1.5);
        id detail = send<id>(preferences::cellForRow(about, "AVAILABLE"), "detailTextLabel"_sel);
        return json(ns::text(send<id>(detail, "text"_sel)));
    };
    EXPECT_EQ(inSettings({}, available), "86.4 GB");
    // The placeholder stays because the update carrying the measured size never reached the row.
    // Each setting is tried alone, since either is enough.
    EXPECT_EQ(inSettings({{"kARDShowUDID", boolean(true)}}, available), "Calculating\u2026");
    EXPECT_EQ(inSettings({{"kARDShowUptime", boolean(true)}}, available), "Calculating\u2026");
}

// ---- the account row ---------------------------------------------------------------------------------------

json accountTexts() {
    id cell = preferences::cellForRow(root(), "APPLE_ACCOUNT");
    // layoutIfNeeded does nothing unless a layout is pending, so one is requested first. This
    // makes the cell's layoutSubviews, where the module has its hook, run before the texts are
    // read.
    send(cell, "setNeedsLayout"_sel);
    send(cell, "layoutIfNeeded"_sel);
    id parts = send<id>(send<id>(cell, "contentView"_sel), "subviews"_sel);
    // Relies on the order of the content view's subviews: the top label first, the bottom label
    // second.
    return {ns::text(send<id>(ns::objectAt(parts, 0), "text"_sel)), ns::text(send<id>(ns::objectAt(parts, 1), "text"_sel))};
}

TEST_F(SettingsExtras, AccountRowShowsItsOwnTextsWhileCustomAccountIsOn) {
    struct Case {
        const char* name;
        Settings settings;
        json texts;
    };
    // With the switch on and no texts set, both labels go blank and do not fall back to the
    // account's name. With the switch off, a stored text has no effect.
    const std::vector<Case> cases = {
        {"own texts", {{"kARDCustomAccountCell", boolean(true)}, {"kARDAccountTopLabel", text("Ardent")},
                       {"kARDAccountBottomLabel", text("Tweaked by me")}}, {"Ardent", "Tweaked by me"}},
        {"empty texts", {{"kARDCustomAccountCell", boolean(true)}}, {"", ""}},
        {"switch off", {{"kARDAccountTopLabel", text("Ardent")}}, {"Sam Rivers", "Apple ID, iCloud, Media & Purchases"}},
    };
    for (const Case& c : cases) EXPECT_EQ(inSettings(c.settings, accountTexts), c.texts) << c.name;
}

// ---- follow-ups and the search bar ----------------------------------------------------------------------------

TEST_F(SettingsExtras, HiddenFollowupsAreNeitherUpdatedNorCompleted) {
    auto look = [] {
        // The block captures the pointer, so its write reaches the flag read below. The completion
        // has to run before the message returns, because the flag is read and freed right after
        // it.
        bool* called = new bool(false);
        send(root(), "updateFollowupSpecifiersWithCompletion:"_sel,
             static_cast<BlockObject*>(makeBlock<void()>([called] { *called = true; })));
        json out = {{"completed", *called}, {"ids", settingsIdentifiers(root())}};
        delete called;
        return out;
    };
    json hidden = inSettings({{"kARDHideFollowupCells", boolean(true)}}, look);
    // Hiding swallows the whole call: the caller's completion does not run either, so code waiting
    // for it would not go on.
    EXPECT_FALSE(hidden["completed"]);
    EXPECT_TRUE(std::find(hidden["ids"].begin(), hidden["ids"].end(), "FOLLOWUP_SETUP") == hidden["ids"].end());
    json shown = inSettings({}, look);
    // The same call with default settings proves that the completion does run and the row does
    // appear, so the two checks above cannot pass merely because the page never has them.
    EXPECT_TRUE(shown["completed"]);
    EXPECT_TRUE(std::find(shown["ids"].begin(), shown["ids"].end(), "FOLLOWUP_SETUP") != shown["ids"].end());
}

TEST_F(SettingsExtras, HiddenSearchBarNeverReachesTheSearchController) {
    auto look = [] {
        id search = send<id>(root(), "searchController"_sel);
        // "new" returns an object the caller owns, so it is autoreleased; after that only the
        // search controller's own hold, if it takes the bar, keeps it in use.
        id bar = autorelease(send<id>(lookUpClass("UISearchBar"), "new"_sel));
        // Sets a bar by hand, so the setter is exercised even if the page has not set one itself.
        send(search, "setSearchBar:"_sel, bar);
        return json{{"bar", className(send<id>(search, "searchBar"_sel))},
                    {"header", className(send<id>(send<id>(root(), "table"_sel), "tableHeaderView"_sel))}};
    };
    // An empty class name stands for nil. The table's header is empty as well, so no bar arrives
    // there by another path.
    EXPECT_EQ(inSettings({{"kARDHideSearchBar", boolean(true)}}, look), json({{"bar", ""}, {"header", ""}}));
    EXPECT_EQ(inSettings({}, look), json({{"bar", "UISearchBar"}, {"header", "UISearchBar"}}));
}

}  // namespace
}  // namespace settingsapp_tests
