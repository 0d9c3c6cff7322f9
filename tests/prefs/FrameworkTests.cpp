// The preferences framework in the Settings app: real page definitions of
// public packages (XML, old-style and binary) load as the device reads them,
// rows show their values, and switches, sliders, text fields, segments and
// list pages write what they change into the row's suite.
#include <fstream>

#include "Device.h"
#include "PrefsTest.h"

namespace prefs_tests {
namespace {

// Drives preference pages through Objective-C messages and compares what they show and store with
// fixed expectations. Tests that need a definition first put it into one bundle folder on the
// simulated device, and the lambda that then runs in the Settings app opens the page by bundle
// path and name. The lambda works on live objects there and hands back plain JSON, and the
// expectations run on that JSON once it has returned. Stored values are read from the suite itself
// and not from the page, so a control that merely looks right does not pass.
constexpr const char* kCorpusBundle = "/var/jb/Library/PreferenceBundles/Corpus.bundle";

class Framework : public SettingsAppTest {
protected:
    // The corpus page `file` as "<name>.plist" of a bundle folder.
    void installPage(const std::string& file, const std::string& name) const {
        // The target path keeps its leading slash because install takes a path as the device sees
        // it, while writePage below builds a host path itself.
        install(corpus("specifier-plists/" + file), std::string(kCorpusBundle) + "/" + name + ".plist");
    }
    void writePage(const std::string& name, const std::string& xml) const {
        makeFolder(kCorpusBundle);
        // substr(1) drops the leading slash: appending an absolute path to a std::filesystem path
        // replaces the left side, so the file would land outside the device root. The stream is a
        // temporary, so it is flushed and closed when the statement ends and the page can be
        // loaded right after.
        std::ofstream(device.root() / (std::string(kCorpusBundle).substr(1) + "/" + name + ".plist")) << xml;
    }
};

// Has to run inside the app, since it reads live objects. The index counts the flat specifier
// list, in which groups take a place too: on the Banners page index 4 is a group with cell 0. A
// missing class or selector becomes "", so an expectation can state that a row has none.
json rowFacts(id page, unsigned long index) {
    // Takes the list from the instance variable, so this read does not itself make the page load
    // anything; the page must have its rows by now.
    id s = ns::objectAt(ivarObject(page, "_specifiers"), index);
    Class detail = send<Class>(s, "detailControllerClass"_sel);
    SEL setter = send<SEL>(s, "setter"_sel), action = send<SEL>(s, "buttonAction"_sel);
    return {{"id", ns::text(send<id>(s, "identifier"_sel))},
            {"name", ns::text(send<id>(s, "name"_sel))},
            {"cell", send<long>(s, "cellType"_sel)},
            {"detail", detail ? className(detail) : ""},
            {"setter", setter ? selectorName(setter) : ""},
            {"action", action ? selectorName(action) : ""},
            {"values", valueJSON(send<id>(s, "values"_sel))},
            {"default", valueJSON(send<id>(s, "propertyForKey:"_sel, ns::str("default")))}};
}

// Expectations for one definition. The row count includes groups, and each JSON object names just
// the facts worth checking, so a fact left out of it is not compared.
struct CorpusPage {
    const char* file;
    const char* title;  // "" when the page names none
    unsigned long rows;
    std::vector<std::pair<unsigned long, json>> expected;  // row index, facts that must match
};

// Each page keeps every item as a row, in order, with the facts the device
// reads from it; a link row whose detail class this process lacks opens nothing,
// a list row whose list class it lacks opens the framework's own.
TEST_F(Framework, CorpusPagesLoadAsTheDeviceReadsThem) {
    // Value types matter here: an integer is a bare number, a real is wrapped as {"real": 1.0},
    // and the old-style file gives texts such as "1". The wrapper is needed because nlohmann's
    // json holds 1 and 1.0 to be equal, which would hide a real read as an integer.
    const std::vector<CorpusPage> pages = {
        {"hbang-TypeStatus-Root.plist", "TypeStatus", 8,
         {{2, {{"name", "MESSAGES"}, {"cell", 1}}},  // its filter asks for a system this device passes
          {1, {{"name", "ALERTS"}, {"detail", ""}}},
          {4, {{"id", "TypeStatusPlus"}, {"cell", 1}}},
          {5, {{"id", "TypeStatusPlusPromo"}, {"cell", 1}, {"name", "TYPESTATUS_PLUS"}}}}},
        {"hbang-TypeStatus-Alerts.plist", "ALERTS", 22,
         {{1, {{"cell", 2}, {"detail", "PSListItemsController"}, {"values", {0, 1, 2}}, {"default", 0}}},
          {5, {{"id", "TypingAlertTypeClassic"}, {"cell", 9}, {"values", {0, 2, 1}}}},
          {8, {{"values", {false, true}}, {"default", false}}},
          {9, {{"cell", 13}, {"action", "testTyping"}}}}},
        {"PoomSmart-FrontFlash-FrontFlash.plist", "FrontFlash", 10,
         {{3, {{"name", "Select"}, {"cell", 2}, {"values", {1, 2, 3, 4}}}},
          {4, {{"cell", 13}, {"action", "showColorPicker:"}}},
          {5, {{"cell", 5}, {"default", {{"real", 1.0}}}, {"setter", "setPreferenceValue:specifier:"}}}}},
        {"andrewwiik-Tweaks-Banners.plist", "Banners", 16,
         {{0, {{"name", "Enabled"}, {"cell", 6}, {"default", "1"}}},  // the old-style form holds only texts
          {3, {{"id", "CUSTOM_COLOR_MINUS_ONE"}, {"setter", "setBannerConstantColorsEnabled:forSpecifier:"}}},
          {4, {{"id", "CUSTOM_COLOR_GROUP"}, {"cell", 0}, {"name", "Constant Colors"}}},
          {7, {{"cell", 5}, {"default", "0.7"}}}}},
        {"andrewwiik-Tweaks-Hoppin.plist", "Hoppin", 23,
         {{3, {{"cell", 2}, {"values", {{{"real", 1.0}}, {{"real", 5.0}}, {{"real", 2.0}}, {{"real", 3.0}}, {{"real", 4.0}}}}}},
          {14, {{"cell", 8}, {"name", "Max Shortcuts:"}, {"default", "11"}}}}},
        {"LacertosusRepo-Open-Source-Tweaks-Root.plist", "", 19,
         {{4, {{"id", "ModeCell"}, {"cell", 9}, {"values", {"0", "1", "2", "3"}}}},
          {14, {{"cell", 13}, {"action", "respring"}}}}},
        {"LacertosusRepo-Open-Source-Tweaks-SPCDateSettings.plist", "", 12,
         {{4, {{"name", "Date Font Size & Weight"}, {"cell", 0}}},
          {9, {{"name", "Time/Date Formatting Help"}, {"cell", 1}}}}},
    };
    for (const CorpusPage& page : pages) {
        SCOPED_TRACE(page.file);
        // The same page name is used on each turn, so this turn's definition has to be in place
        // before pageFrom asks for "Page".
        installPage(page.file, "Page");
        json seen = inSettings([&] {
            id shown = pageFrom(kCorpusBundle, "Page");
            json facts = json::array();
            // Facts are gathered in the order of the expected list, not by row number. For the
            // TypeStatus root page facts[0] is row 2 and facts[1] is row 1, and the comparison
            // below pairs them by that position.
            for (auto& [index, expected] : page.expected) facts.push_back(rowFacts(shown, index));
            return json{{"title", ns::text(send<id>(shown, "title"_sel))},
                        {"rows", ns::count(ivarObject(shown, "_specifiers"))},
                        {"facts", facts}};
        });
        EXPECT_EQ(seen["title"], page.title);
        EXPECT_EQ(seen["rows"], page.rows);
        // Walks the expected fields, not the seen ones, so further facts in the report do no harm.
        // The message gives the row's own index, because i is merely the place in the
        // expectations.
        for (size_t i = 0; i < page.expected.size(); ++i)
            for (auto& [field, value] : page.expected[i].second.items())
                EXPECT_EQ(seen["facts"][i][field], value) << "row " << page.expected[i].first << " " << field;
    }
}

// A row whose filter asks for a later system, or for a bundle this process
// has not loaded, is left out; one whose filter this device meets stays.
TEST_F(Framework, RowsTheirFiltersRuleOutAreLeftOut) {
    // One number is a lower bound and two are a range: this device's version meets 1665, falls
    // short of 2500 and lies outside 800 to 1200. The two Bundles rows differ in that UIKit is
    // loaded in the Settings process and com.example.absent is not.
    writePage("Filtered", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>items</key><array>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Later</string>
    <key>pl_filter</key><dict><key>CoreFoundationVersion</key><array><real>2500</real></array></dict></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Earlier</string>
    <key>pl_filter</key><dict><key>CoreFoundationVersion</key><array><real>800</real><real>1200</real></array></dict></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Now</string>
    <key>pl_filter</key><dict><key>CoreFoundationVersion</key><array><real>1665</real></array></dict></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Elsewhere</string>
    <key>pl_filter</key><dict><key>Bundles</key><array><string>com.example.absent</string></array></dict></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Here</string>
    <key>pl_filter</key><dict><key>Bundles</key><array><string>com.apple.UIKit</string></array></dict></dict>
</array></dict></plist>)");
    // Collecting the labels in row order lets one comparison catch a row wrongly kept, a row
    // wrongly dropped and a change of order.
    json names = inSettings([] {
        json out = json::array();
        for (auto& r : rowsOf(pageFrom(kCorpusBundle, "Filtered"))) out.push_back(r["name"]);
        return out;
    });
    EXPECT_EQ(names, json({"Now", "Here"}));
}

// A switch shows its default until its key is stored; flipping it stores a
// Boolean in the row's suite and posts the row's notification.
TEST_F(Framework, ASwitchRowWritesItsKeyAndPostsItsNotification) {
    installPage("andrewwiik-Tweaks-Banners.plist", "Banners");
    json seen = inSettings([] {
        id page = pageFrom(kCorpusBundle, "Banners");
        // The block captures by value, so the count lives behind a shared pointer: the block's
        // copy and this lambda then see the same number, and it stays valid for as long as the
        // notification center holds the block.
        auto heard = std::make_shared<int>(0);
        send<id>(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel),
                 "addObserverForName:object:queue:usingBlock:"_sel, ns::str("com.golddavid.colorbanners/reloadprefs-main"),
                 static_cast<id>(nullptr), static_cast<id>(nullptr),
                 static_cast<BlockObject*>(makeBlock<void(id)>([heard](id) { ++*heard; })));
        id control = send<id>(preferences::cellForRow(page, "Enabled"), "control"_sel);
        // Read before the tap, while the suite has no value for the key, so this is the
        // definition's default.
        bool before = send<bool>(control, "isOn"_sel);
        tap(control);
        // Covering the page and coming back makes it appear again and read its rows anew. Without
        // this the last reading below could just be the state the tap left in the control.
        push(autorelease(send<id>(lookUpClass("PSListController"), "new"_sel)));
        preferences::goBack();
        return json{{"before", before},
                    {"stored", valueJSON(suiteValue("com.golddavid.colorbanners", "BannersEnabled"))},
                    {"heard", *heard},
                    {"shown", send<bool>(send<id>(preferences::cellForRow(page, "Enabled"), "control"_sel), "isOn"_sel)}};
    });
    EXPECT_EQ(seen["before"], true) << "the old-style default \"1\" reads as on";
    // json does not hold false equal to 0, so this also fails if the switch stored a number
    // instead of a Boolean.
    EXPECT_EQ(seen["stored"], false);
    EXPECT_EQ(seen["heard"], 1);
    EXPECT_EQ(seen["shown"], false) << "coming back to the page, the row shows the stored value";
}

// A row naming a setter its page does not have changes nothing, and the
// switch can still be flipped.
TEST_F(Framework, ARowWhosePageLacksItsSetterStoresNothing) {
    installPage("andrewwiik-Tweaks-Banners.plist", "Banners");
    json stored = inSettings([] {
        id page = pageFrom(kCorpusBundle, "Banners");
        // This row's setter is setBannerConstantColorsEnabled:forSpecifier:, as the corpus test
        // above records, and a page loaded by pageFrom does not implement it. The tap must come
        // back without raising for the lambda to reach its return.
        tap(send<id>(preferences::cellForRow(page, "CUSTOM_COLOR_MINUS_ONE"), "control"_sel));
        return valueJSON(suiteValue("com.golddavid.colorbanners", "BannerUseConstant"));
    });
    // Null means the key is absent, which is different from a stored false.
    EXPECT_EQ(stored, nullptr);
}

// Sliders store a real, text fields the text they end editing with,
// segments the value of the chosen segment (in the definition's own order).
TEST_F(Framework, SlidersTextFieldsAndSegmentsWriteTheirValues) {
    // The three pages get names of their own because they are opened one after another within a
    // single run of the app.
    installPage("andrewwiik-Tweaks-Banners.plist", "Banners");
    installPage("andrewwiik-Tweaks-Hoppin.plist", "Hoppin");
    installPage("hbang-TypeStatus-Alerts.plist", "Alerts");
    json seen = inSettings([] {
        json out;
        id banners = pageFrom(kCorpusBundle, "Banners");
        id slider = send<id>(cellWithKey(banners, "BannerAlpha"), "control"_sel);
        out["sliderShown"] = send<float>(slider, "value"_sel);
        // Setting the value from code does not fire a control's actions in UIKit, so the next line
        // sends the value-changed event that a finger would cause. Without it nothing would be
        // written.
        send(slider, "setValue:"_sel, 0.25f);
        send(slider, "sendActionsForControlEvents:"_sel, static_cast<unsigned long>(UIControlEventValueChanged));
        out["slider"] = valueJSON(suiteValue("com.golddavid.colorbanners", "BannerAlpha"));

        id hoppin = pageFrom(kCorpusBundle, "Hoppin");
        id field = send<id>(preferences::cellForRow(hoppin, "Max Shortcuts:"), "control"_sel);
        out["fieldShown"] = textOf(field);
        // Writing is tied to the end of editing, so the field has to become first responder before
        // the text changes. The suite is read once during the edit and once after the field
        // resigns.
        send<bool>(field, "becomeFirstResponder"_sel);
        send(field, "setText:"_sel, ns::str("12"));
        out["beforeEnd"] = valueJSON(suiteValue("com.creatix.hoppin", "maxItems"));
        send<bool>(field, "resignFirstResponder"_sel);
        out["field"] = valueJSON(suiteValue("com.creatix.hoppin", "maxItems"));

        id alerts = pageFrom(kCorpusBundle, "Alerts");
        id segments = send<id>(preferences::cellForRow(alerts, "TypingAlertTypeClassic"), "control"_sel);
        out["segmentShown"] = send<long>(segments, "selectedSegmentIndex"_sel);
        // Index 1 holds the value 2 in this row's order 0, 2, 1. As index and value differ, a
        // stored 2 proves that the value is written and not the position.
        send(segments, "setSelectedSegmentIndex:"_sel, 1l);
        send(segments, "sendActionsForControlEvents:"_sel, static_cast<unsigned long>(UIControlEventValueChanged));
        out["segment"] = valueJSON(suiteValue("ws.hbang.typestatus", "TypingAlertType"));
        // Leaves the page and returns, so that the other row with the key TypingAlertType is
        // refreshed from the suite; it was never touched itself.
        push(autorelease(send<id>(lookUpClass("PSListController"), "new"_sel)));
        preferences::goBack();
        id twin = send<id>(preferences::cellForRow(alerts, "TypingAlertTypeX"), "control"_sel);
        out["twinShown"] = send<long>(twin, "selectedSegmentIndex"_sel);
        return out;
    });
    // The text "0.7" becomes a float of about 0.69999999, so an exact comparison with the double
    // 0.7 would fail.
    EXPECT_NEAR(double(seen["sliderShown"]), 0.7, 1e-6);
    EXPECT_NEAR(double(seen["slider"]["real"]), 0.25, 1e-6);
    EXPECT_EQ(seen["fieldShown"], "11");
    EXPECT_EQ(seen["beforeEnd"], nullptr) << "nothing is written while the text is being edited";
    // A text and not the number 12: the field stores what was typed without converting it.
    EXPECT_EQ(seen["field"], "12");
    EXPECT_EQ(seen["segmentShown"], 2) << "the default 1 is the third of the values 0, 2, 1";
    EXPECT_EQ(seen["segment"], 2);
    EXPECT_EQ(seen["twinShown"], 1) << "coming back to the page, a row sharing the key shows the stored value";
}

// A list row opens its choices; the current one is ticked, a tap stores the
// chosen value and the list row then shows its title.
TEST_F(Framework, ListRowsOpenTheirChoicesAndStoreTheOneTapped) {
    installPage("PoomSmart-FrontFlash-FrontFlash.plist", "FrontFlash");
    installPage("LacertosusRepo-Open-Source-Tweaks-SPCDateSettings.plist", "Date");
    json seen = inSettings([] {
        json out;
        id date = pageFrom(kCorpusBundle, "Date");
        // No value is stored for this row, so its detail text must come from matching the default
        // against the row's values and taking the title at the same place.
        out["weightShown"] = textOf(send<id>(preferences::cellForRow(date, "Font Weight"), "detailTextLabel"_sel));

        id page = pageFrom(kCorpusBundle, "FrontFlash");
        id items = preferences::openRowNamed("Select");
        out["opened"] = className(classOf(items));
        out["title"] = ns::text(send<id>(items, "title"_sel));
        json names = json::array();
        // Group rows have cell 0 and are no choices, so they are left out of the names.
        for (auto& r : rowsOf(items))
            if (r["cell"] != 0) names.push_back(r["name"]);
        out["choices"] = names;
        // Cool is the third of White, Warm, Cool and Custom, and the row's values are 1, 2, 3, 4,
        // so the tap must store 3.
        preferences::openRowNamed("Cool");
        out["stored"] = valueJSON(suiteValue("com.PS.FrontFlash", "colorProfile"));
        // The choices page is still open after the tap, so its ticks can be read from it. Checking
        // White as well shows that the tick is not simply on each row.
        out["ticked"] = send<id>(preferences::cellForRow(items, "Cool"), "accessoryView"_sel) != nullptr;
        out["unticked"] = send<id>(preferences::cellForRow(items, "White"), "accessoryView"_sel) == nullptr;
        // The list row takes up the new title when its page appears again, so its text is read
        // after going back.
        preferences::goBack();
        out["listShows"] = textOf(send<id>(preferences::cellForRow(page, "Select"), "detailTextLabel"_sel));
        return out;
    });
    EXPECT_EQ(seen["weightShown"], "Light") << "the default \"-0.400000\" is the title Light";
    EXPECT_EQ(seen["opened"], "PSListItemsController");
    EXPECT_EQ(seen["title"], "Select");
    EXPECT_EQ(seen["choices"], json({"White", "Warm", "Cool", "Custom"}));
    EXPECT_EQ(seen["stored"], 3);
    EXPECT_EQ(seen["ticked"], true);
    EXPECT_EQ(seen["unticked"], true);
    EXPECT_EQ(seen["listShows"], "Cool");
}

// The support library's list controller drops, in place, the rows meant
// for another kind of device.
TEST_F(Framework, SupportListControllerKeepsTheRowsOfThisDevice) {
    writePage("Devices", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>items</key><array>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Everywhere</string></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Tablet</string><key>lumDeviceType</key><string>iPad</string></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Phone</string><key>lumDeviceType</key><string>iPhone</string></dict>
</array></dict></plist>)");
    // Each profile gets a child process of its own, because the kind of device must be settled
    // before the app boots. The child can return just text, hence the dump inside and the parse
    // outside.
    for (auto [profile, kept] : {std::pair{"iphone", json({"Everywhere", "Phone"})}, std::pair{"ipad", json({"Everywhere", "Tablet"})}}) {
        SCOPED_TRACE(profile);
        json names = json::parse(device.inChild([profile = std::string(profile)] {
            // Must come before bootProcess, so that the process starts up as the chosen device.
            device::state().profile = profile;
            sim::bootProcess(*sim::presetProcess("Preferences"), {false});
            AutoreleasePool pool;
            id page = autorelease(send<id>(lookUpClass("LUMListController"), "new"_sel));
            id bundle = send<id>(lookUpClass("NSBundle"), "bundleWithPath:"_sel, ns::str(kCorpusBundle));
            id rows = send<id>(page, "loadSpecifiersFromPlistName:target:bundle:"_sel, ns::str("Devices"), page, bundle);
            // The result is read from the same rows array afterwards, so the controller has to
            // change this very object; a filtered copy would leave all three rows here and fail.
            send(page, "applyModificationsToSpecifiers:"_sel, rows);
            json out = json::array();
            for (unsigned long i = 0; i < ns::count(rows); ++i) out.push_back(ns::text(send<id>(ns::objectAt(rows, i), "name"_sel)));
            return out.dump();
        }));
        EXPECT_EQ(names, kept);
    }
}

// The application picker lists the installed applications and stores the
// identifiers switched on, in the order they were picked, under its row's key.
TEST_F(Framework, ApplicationPickerStoresThePickedIdentifiers) {
    json seen = inSettings([] {
        id opener = send<id>(lookUpClass("PSSpecifier"), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:"_sel,
                             ns::str("Hidden Apps"), static_cast<id>(nullptr), static_cast<SEL>(nullptr),
                             static_cast<SEL>(nullptr), lookUpClass("LUMAppListController"), long(1),
                             static_cast<Class>(nullptr));
        // The picker learns where to store from the row that opened it. Suite and key are
        // therefore set on the specifier before setSpecifier: hands it over, and the picker is
        // pushed last.
        send(opener, "setProperty:forKey:"_sel, ns::str("com.example.picker"), ns::str("defaults"));
        send(opener, "setProperty:forKey:"_sel, ns::str("hidden"), ns::str("key"));
        id picker = autorelease(send<id>(lookUpClass("LUMAppListController"), "new"_sel));
        send(picker, "setSpecifier:"_sel, opener);
        push(picker);
        json out;
        json rows = rowsOf(picker);
        out["apps"] = rows.size() - 1;
        out["title"] = ns::text(send<id>(picker, "title"_sel));
        // Starts as a Boolean because the loop converts it to bool, and nlohmann's json throws
        // when null is converted.
        out["notes"] = false;
        for (auto& r : rows) out["notes"] = out["notes"] || r["id"] == "com.apple.mobilenotes";
        // Notes is switched on before Calculator, the reverse of alphabetical order, so the stored
        // list shows whether the order of picking is kept.
        tap(send<id>(preferences::cellForRow(picker, "com.apple.mobilenotes"), "control"_sel));
        tap(send<id>(preferences::cellForRow(picker, "com.apple.calculator"), "control"_sel));
        out["picked"] = valueJSON(suiteValue("com.example.picker", "hidden"));
        // Switching Notes off again must take out that one identifier and leave Calculator both in
        // the list and switched on.
        tap(send<id>(preferences::cellForRow(picker, "com.apple.mobilenotes"), "control"_sel));
        out["afterUnpick"] = valueJSON(suiteValue("com.example.picker", "hidden"));
        out["calculatorShown"] = send<bool>(send<id>(preferences::cellForRow(picker, "com.apple.calculator"), "control"_sel), "isOn"_sel);
        return out;
    });
    EXPECT_GT(seen["apps"], 20u);
    EXPECT_EQ(seen["title"], "Hidden Apps");
    EXPECT_EQ(seen["notes"], true);
    EXPECT_EQ(seen["picked"], json({"com.apple.mobilenotes", "com.apple.calculator"}));
    EXPECT_EQ(seen["afterUnpick"], json({"com.apple.calculator"}));
    EXPECT_EQ(seen["calculatorShown"], true);
}

}  // namespace
}  // namespace prefs_tests
