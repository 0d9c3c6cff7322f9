// The pane's page definitions held against the tweak's key catalogue: every
// key that has an effect is offered on some page, once, by a row that edits its type and shows
// its default; nothing else is offered but the master switch and the power
// menu's per-mode keys; every page of the table is reachable from the root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Catalogue.h"
#include "Foundation.h"
#include "PropertyList.h"
#include "Registration.h"
#include "Values.h"

namespace {

using namespace rt;
namespace fs = std::filesystem;

const fs::path kResources = fs::path(ARD_SOURCE) / "prefs" / "resources";

id readPlist(const fs::path& file) {
    // The extra parentheses make this a vector built from two iterators; without them the line
    // could be parsed as a function declaration. A file that cannot be opened gives an empty
    // vector rather than an error, so callers check the parsed value with ns::isDictionary before
    // using it.
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return ns::readPropertyList(bytes);
}

id field(id dictionary, const char* key) { return ns::objectForKey(dictionary, key); }
std::string text(id dictionary, const char* key) { return ns::text(field(dictionary, key)); }

bool isKind(id value, ns::NSNumber::Kind kind) {
    // The kind is read after the class check has passed, since the cast itself verifies nothing.
    return ns::isNumber(value) && static_cast<ns::NSNumber*>(value)->kind == kind;
}
bool isBoolean(id v) { return isKind(v, ns::NSNumber::Kind::boolean); }
bool isInteger(id v) { return isKind(v, ns::NSNumber::Kind::integer); }
// Integer numbers do not count as real, so a definition that writes a real default as a plain
// integer fails the type check.
bool isReal(id v) { return isKind(v, ns::NSNumber::Kind::doubleFloat) || isKind(v, ns::NSNumber::Kind::floating); }
// Neither this nor integer() looks at the kind; mismatch() tests it first in the same condition
// and relies on short-circuiting.
double real(id v) { return static_cast<ns::NSNumber*>(v)->real; }
long long integer(id v) { return static_cast<ns::NSNumber*>(v)->integer; }

struct Row {
    std::string page;
    Ref<> item;
};

class PageDefinitions : public ::testing::Test {
protected:
    void SetUp() override {
        ns::registerFoundation();
        // Directory order is unspecified, so when two pages offer the same key, which of them
        // comes first in its vector can differ between systems.
        for (const auto& entry : fs::directory_iterator(kResources)) {
            if (entry.path().extension() != ".plist") continue;
            std::string page = entry.path().stem().string();
            id plist = readPlist(entry.path());
            // A fatal failure in SetUp makes googletest skip the test body, so the tests can take
            // it that each loaded page is a dictionary.
            ASSERT_TRUE(ns::isDictionary(plist)) << page;
            pages[page] = plist;
            id items = field(plist, "items");
            for (unsigned long i = 0; i < ns::count(items); ++i) {
                id item = ns::objectAt(items, i);
                // Items with no key, such as plain links, stay out of this index and are seen just
                // by the test that walks the pages.
                if (!text(item, "key").empty()) rows[text(item, "key")].push_back({page, item});
            }
        }
    }
    // Keyed by file name without its extension, the form in which the controllers table names its
    // pages.
    std::map<std::string, Ref<>> pages;
    std::map<std::string, std::vector<Row>> rows;  // by key
    // Members are destroyed in reverse order of declaration, so the pool goes before the maps
    // above it.
    AutoreleasePool pool;
};

// Whether a row edits a key of this type and shows the catalogue's default.
std::string mismatch(const core::KeySpec& spec, id item) {
    // The result is an empty string when the row fits, otherwise the first reason it does not;
    // comparing it with "" puts that reason into the test's failure text.
    std::string cell = text(item, "cell");
    id given = field(item, "default");
    id values = field(item, "validValues");
    // An absent or empty list counts as a failure, because a row with no choices could not be used
    // to set anything.
    auto allValues = [&](bool (*kind)(id)) {
        if (!ns::isArray(values) || ns::count(values) == 0) return false;
        for (unsigned long i = 0; i < ns::count(values); ++i)
            if (!kind(ns::objectAt(values, i))) return false;
        return true;
    };
    // Does not check that the choices are an array; callers run allValues first.
    auto valuesHold = [&](id value) {
        for (unsigned long i = 0; i < ns::count(values); ++i)
            if (ns::equal(ns::objectAt(values, i), value)) return true;
        return false;
    };
    // Tested before the type, since a row that writes to another domain would change nothing the
    // catalogue describes, however well its cell fits.
    if (text(item, "defaults") != "com.quillworks.ardent4.prefs") return "not in the settings domain";
    switch (spec.type) {
        case core::KeyType::boolean:
            if (cell != "PSSwitchCell") return "a Boolean needs a switch, not " + cell;
            // Both sides are reduced to true or false before comparing: a stored 1 becomes true,
            // and against a catalogue default of false it is reported as wrong.
            if (!isBoolean(given) || (integer(given) != 0) != std::get<bool>(spec.defaultValue)) return "wrong default";
            return "";
        case core::KeyType::integer:
            if (cell != "PSLinkListCell" && cell != "PSSegmentCell") return "an integer needs a list, not " + cell;
            if (!allValues(isInteger)) return "choices that are not integers";
            if (!isInteger(given) || integer(given) != std::get<long>(spec.defaultValue)) return "wrong default";
            if (!valuesHold(given)) return "the default is not among the choices";
            return "";
        case core::KeyType::floating:
        case core::KeyType::doubleFloat:
            // Both widths keep their catalogue default as a double, and the comparison is exact: a
            // default of 0.5 is not matched by 0.51.
            if (!isReal(given) || real(given) != std::get<double>(spec.defaultValue)) return "wrong default";
            if (cell == "PSSliderCell") {
                id lo = field(item, "min"), hi = field(item, "max");
                // Both ends are inclusive. With min 0 and max 1 a default of 1 passes, while 1.5
                // is reported.
                if (!isReal(lo) || !isReal(hi) || real(lo) > real(given) || real(given) > real(hi))
                    return "a slider whose range misses its default";
                return "";
            }
            if (cell == "PSLinkListCell") return allValues(isReal) && valuesHold(given) ? "" : "choices that are not reals";
            return "a real needs a slider or a list, not " + cell;
        case core::KeyType::string:
            if (!ns::isString(given) || ns::stringValue(given) != std::get<const char*>(spec.defaultValue))
                return "wrong default";
            if (cell == "PSEditTextCell") return "";
            // This list takes its choices from getData: while running, so there are no fixed
            // validValues to hold the default against.
            if (cell == "PSLinkListCell" && text(item, "titlesDataSource") == "getData:") return "";
            return "a string needs a text field or the font list, not " + cell;
        case core::KeyType::list:
            if (cell != "PSLinkCell" || text(item, "detail") != "ARDAppListController") return "a list needs the app picker";
            // The expected default is an empty array whatever the catalogue holds;
            // spec.defaultValue is not consulted for lists.
            return ns::isArray(given) && ns::count(given) == 0 ? "" : "wrong default";
    }
    return "unknown type";
}

TEST_F(PageDefinitions, TheTwentyEightPagesAreThere) {
    // The same total is expected by the link walk below, so adding a page means changing both
    // numbers and the controllers table.
    EXPECT_EQ(pages.size(), 28u);
    for (const char* name : {"Root", "LockScreen", "AppOptions-Messages", "AppOptions-Phone", "AppOptions-Safari",
                             "AppOptions-Settings", "SpecialThanks", "WeatherOptions"})
        EXPECT_TRUE(pages.count(name)) << name;
}

// Every key a module acts on once, by a row of its type with its default;
// a key of the vocabulary that nothing acts on by no row, since its switch
// would change nothing.
TEST_F(PageDefinitions, EveryCatalogueKeyIsOfferedWithItsType) {
    for (const core::KeySpec& spec : core::catalogue()) {
        SCOPED_TRACE(spec.key);
        auto found = rows.find(spec.key);
        if (!spec.hasEffect) {
            // The message reads found->second, which is valid here because googletest builds it
            // just when the expectation fails, and then found is not the end.
            EXPECT_EQ(found, rows.end()) << "offered on page " << found->second.front().page << ", without effect";
            continue;
        }
        // Fatal, because the lines below dereference the iterator.
        ASSERT_NE(found, rows.end()) << "no page offers it";
        EXPECT_EQ(found->second.size(), 1u) << "offered on more than one row";
        EXPECT_EQ(mismatch(spec, found->second.front().item), "") << "on page " << found->second.front().page;
    }
}

// Besides the catalogue: the master switch, and a toggle and a text for
// each mode of the power menu's table.
TEST_F(PageDefinitions, NothingElseIsOffered) {
    std::set<std::string> allowed = {"kARDEnabled"};
    id modes = readPlist(fs::path(ARD_SOURCE) / "support" / "ZuzedOde.plist");
    ASSERT_TRUE(ns::isDictionary(modes));
    for (auto& [name, mode] : static_cast<ns::NSDictionary*>(modes)->entries) {
        // A mode called X in the table allows the keys X-Toggle and X-String.
        allowed.insert(ns::stringValue(name) + "-Toggle");
        allowed.insert(ns::stringValue(name) + "-String");
    }
    for (auto& [key, offered] : rows) {
        // Catalogue keys were judged by the previous test; what remains must be in the allowed
        // set.
        if (core::keySpec(key)) continue;
        EXPECT_TRUE(allowed.count(key)) << key << " on page " << offered.front().page;
        // The braces keep the macro's own if and else from pairing with this if.
        if (key.ends_with("-Toggle")) { EXPECT_EQ(text(offered.front().item, "cell"), "PSSwitchCell") << key; }
        if (key.ends_with("-String")) { EXPECT_EQ(text(offered.front().item, "cell"), "PSEditTextCell") << key; }
    }
    // Fatal, so that the next line does not insert an empty vector and call front() on it.
    ASSERT_TRUE(rows.count("kARDEnabled"));
    EXPECT_EQ(rows["kARDEnabled"].front().page, "Root");
}

// Link rows name the page controllers; following them from the root reaches
// every page; the root offers restore defaults, the lock-screen page the font list.
TEST_F(PageDefinitions, LinksReachEveryPageFromTheRoot) {
    // Written out rather than derived, since the names do not follow one rule: ARDMessagesAppVC
    // shows AppOptions-Messages, ARDDockOptionsVC shows DockOptions.
    const std::map<std::string, std::string> controllers = {
        {"ARDRootVC", "Root"}, {"ARDAnimationsVC", "Animations"}, {"ARDAppLibraryVC", "AppLibrary"},
        {"ARDAppOptionsVC", "AppOptions"}, {"ARDAppSwitcherVC", "AppSwitcher"}, {"ARDControlCenterVC", "ControlCenter"},
        {"ARDCustomizeVC", "Customize"}, {"ARDDateOptionsVC", "DateOptions"}, {"ARDDesignVC", "Design"},
        {"ARDDockOptionsVC", "DockOptions"}, {"ARDFaceIDOptionsVC", "FaceIDOptions"},
        {"ARDFolderOptionsVC", "FolderOptions"}, {"ARDForceTouchOptionsVC", "ForceTouchOptions"},
        {"ARDIconOptionsVC", "IconOptions"}, {"ARDIndicatorOptionsVC", "IndicatorOptions"},
        {"ARDLayoutOptionsVC", "LayoutOptions"}, {"ARDLockScreenVC", "LockScreen"},
        {"ARDMessagesAppVC", "AppOptions-Messages"}, {"ARDPhoneAppVC", "AppOptions-Phone"},
        {"ARDPowerMenuVC", "PowerMenu"}, {"ARDSafariAppVC", "AppOptions-Safari"},
        {"ARDSettingsAppVC", "AppOptions-Settings"}, {"ARDSpecialThanksVC", "SpecialThanks"},
        {"ARDSpringBoardVC", "SpringBoard"}, {"ARDStatusBarVC", "StatusBar"}, {"ARDSystemWideVC", "SystemWide"},
        {"ARDTimeOptionsVC", "TimeOptions"}, {"ARDWeatherOptionsVC", "WeatherOptions"}};
    // Root is entered beforehand, so a link back to it would not queue it again.
    std::set<std::string> reached = {"Root"};
    std::vector<std::string> queue = {"Root"};
    bool restore = false, fonts = false, picker = false;
    while (!queue.empty()) {
        std::string page = queue.back();
        queue.pop_back();
        id items = field(pages[page], "items");
        for (unsigned long i = 0; i < ns::count(items); ++i) {
            id item = ns::objectAt(items, i);
            std::string detail = text(item, "detail"), cell = text(item, "cell");
            // The comparison is evaluated before the |=, so a restore button on another page
            // leaves the flag as it was.
            if (cell == "PSButtonCell" && text(item, "action") == "restoreDefaults") restore |= page == "Root";
            if (text(item, "titlesDataSource") == "getData:") fonts |= page == "LockScreen";
            // Noted before the next line skips it: the picker has no page definition and is
            // missing from the table on purpose of that skip.
            if (detail == "ARDAppListController") picker = true;
            if (cell != "PSLinkCell" || detail == "ARDAppListController") continue;
            auto target = controllers.find(detail);
            ASSERT_NE(target, controllers.end()) << page << " links to " << detail;
            // The insert reports true just the first time a page is met, so pages that link to
            // each other are walked once and the loop ends.
            if (reached.insert(target->second).second) queue.push_back(target->second);
        }
    }
    EXPECT_EQ(reached.size(), 28u);
    EXPECT_TRUE(restore);
    EXPECT_TRUE(fonts);
    EXPECT_TRUE(picker);
}

}  // namespace
