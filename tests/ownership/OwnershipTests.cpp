// The tweak library lets go of everything it makes, as the device's rule of
// ownership asks: each module's settings reader is released once, whether
// the master switch is on or off and whatever a read raises (which stops
// that module alone), and the objects its replacements make on the paths a
// user takes are all released again, so no path grows the process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Device.h"
#include "Journal.h"
#include "RunLoop.h"
#include "TestDevice.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "preferences/Preferences.h"
#include "springboard/HomeScreenTest.h"
#include "system/SystemSurfaces.h"

namespace {

using namespace rt;
using json = nlohmann::json;
using testing_device::boolean;
using testing_device::TestDevice;

constexpr const char* kTweak = "/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.dylib";

using Settings = std::vector<std::pair<std::string, TestDevice::Value>>;

// ---- settings readers -------------------------------------------------------------

// How a read raises: nothing, the platform's own exception (an Objective-C
// exception on the device), or a C++ value of no exception class at all.
enum class Raise { nothing, platformException, foreignValue };

struct NotAnException {};

Raise raising = Raise::nothing;
int readersToRaise = 0;     // the first this many readers opened raise on their first read
std::set<id> unreadReaders;  // opened and not read yet

Orig<id(id)> initWithIdentifierOrig;
id initWithIdentifier(id self, SEL cmd, id identifier) {
    self = initWithIdentifierOrig(self, cmd, identifier);
    if (readersToRaise-- > 0) unreadReaders.insert(self);
    return self;
}

void raiseOnFirstRead(id reader) {
    if (!unreadReaders.erase(reader)) return;
    if (raising == Raise::platformException) raise("NSInternalInconsistencyException", "the store went away");
    if (raising == Raise::foreignValue) throw NotAnException{};
}

template <class T>
struct TypedRead {
    static inline Orig<T(id, T)> orig;
    static T read(id self, SEL cmd, id key, T fallback) {
        raiseOnFirstRead(self);
        return orig(self, cmd, key, fallback);
    }
};

Orig<bool(id)> boolForKeyOrig;
bool boolForKey(id self, SEL cmd, id key) {
    raiseOnFirstRead(self);
    return boolForKeyOrig(self, cmd, key);
}

void raiseFromFirstReads(Raise how, int readers) {
    raising = how;
    readersToRaise = readers;
    hook("LUMPreferences", "initWithIdentifier:", initWithIdentifier, initWithIdentifierOrig);
    hook("LUMPreferences", "boolForKey:default:", TypedRead<bool>::read, TypedRead<bool>::orig);
    hook("LUMPreferences", "integerForKey:default:", TypedRead<long>::read, TypedRead<long>::orig);
    hook("LUMPreferences", "floatForKey:default:", TypedRead<float>::read, TypedRead<float>::orig);
    hook("LUMPreferences", "doubleForKey:default:", TypedRead<double>::read, TypedRead<double>::orig);
    hook("LUMPreferences", "objectForKey:default:", TypedRead<id>::read, TypedRead<id>::orig);
    hook("LUMPreferences", "boolForKey:", boolForKey, boolForKeyOrig);
}

size_t journalled(JournalEntry::Kind kind) {
    size_t n = 0;
    for (const JournalEntry& e : journalEntries()) n += e.kind == kind;
    return n;
}

bool hooked(const char* cls) {
    for (const JournalEntry& e : journalEntries())
        if (e.kind == JournalEntry::Kind::hook && e.className == cls && e.done) return true;
    return false;
}

// The home screen, with the library loaded after the platform came up so
// that what the test hooks is in place before the first loader runs.
json loadTheTweak(const std::function<void()>& beforeLoading) {
    sim::bootProcess(testing_device::springBoard(), {.inject = false});
    beforeLoading();
    {
        AutoreleasePool pool;
        if (!dlopen(device::hostPath(kTweak)->c_str(), RTLD_NOW | RTLD_GLOBAL)) return {{"error", dlerror()}};
    }
    return {{"opened", journalled(JournalEntry::Kind::readerOpened)},
            {"released", journalled(JournalEntry::Kind::readerClosed)},
            {"alive", liveInstances(lookUpClass("LUMPreferences")).size()},
            {"animationHooked", hooked("SBFluidSwitcherAnimationSettings")},  // the first module's
            {"labelsHooked", hooked("SBIconLabelImageParameters")}};          // a later module's
}

struct ReaderRun {
    const char* name;
    bool masterSwitch;
    std::function<json()> run;
    json want;
};

TEST(SettingsReaders, EachModuleReleasesItsReaderOnceWhateverTheSwitchAndWhateverARaise) {
    json none = {{"opened", 16}, {"released", 16}, {"alive", 0}};
    auto loaded = [](bool first, bool later) { return json{{"animationHooked", first}, {"labelsHooked", later}}; };
    const ReaderRun runs[] = {
        {"one reader made and released by hand", true,
         [] {
             sim::bootProcess(testing_device::springBoard(), {.inject = false});
             AutoreleasePool pool;
             Class cls = lookUpClass("LUMPreferences");
             release(send<id>(send<id>(cls, "alloc"_sel), "initWithIdentifier:"_sel, ns::str("com.quillworks.ardent4.prefs")));
             return json{{"opened", journalled(JournalEntry::Kind::readerOpened)},
                         {"released", journalled(JournalEntry::Kind::readerClosed)}};
         },
         {{"opened", 1}, {"released", 1}}},
        {"master switch on", true, [] { return loadTheTweak([] {}); }, loaded(true, true)},
        {"master switch off", false, [] { return loadTheTweak([] {}); }, loaded(false, false)},
        {"a C++ exception from every first read", true,
         [] { return loadTheTweak([] { raiseFromFirstReads(Raise::foreignValue, 16); }); }, loaded(false, false)},
        {"the platform's exception from every first read", true,
         [] { return loadTheTweak([] { raiseFromFirstReads(Raise::platformException, 16); }); }, loaded(false, false)},
        {"a C++ exception from the first module's first read", true,
         [] { return loadTheTweak([] { raiseFromFirstReads(Raise::foreignValue, 1); }); }, loaded(false, true)},
        {"the platform's exception from the first module's first read", true,
         [] { return loadTheTweak([] { raiseFromFirstReads(Raise::platformException, 1); }); }, loaded(false, true)},
    };
    for (const ReaderRun& r : runs) {
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(r.masterSwitch)}, {"kARDHideIconLabels", boolean(true)}});
        json got;
        try {
            got = json::parse(device.inChild([&] { return r.run().dump(); }));
        } catch (const std::exception& e) {
            got = {{"error", e.what()}};
        }
        json want = r.want;
        if (!want.contains("opened")) want.update(none);
        EXPECT_EQ(got, want) << r.name;
    }
}

// ---- objects the replacements make ------------------------------------------------

// Every object alive in the process.
size_t liveObjects() { return liveInstances(lookUpClass("NSObject")).size(); }

// Live objects after the path ran once (so that what it makes once and
// keeps is made), and again after it ran three more times.
json steadiness(const std::function<void()>& path) {
    auto runOnce = [&] {
        AutoreleasePool pool;
        path();
    };
    runOnce();
    size_t settled = liveObjects();
    for (int i = 0; i < 3; ++i) runOnce();
    return {settled, liveObjects()};
}

id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

// Made and released at once: an initialiser a setting refuses must let the instance go.
void makeAndLetGo(const char* cls, const char* init = "init") {
    release(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), selector(init)));
}

id rowWithKey(id page, const char* key) {
    id rows = ivarObject(page, "_specifiers");
    for (unsigned long i = 0; i < ns::count(rows); ++i)
        if (ns::text(send<id>(ns::objectAt(rows, i), "propertyForKey:"_sel, ns::str("key"))) == key) return ns::objectAt(rows, i);
    return nullptr;
}

struct Path {
    const char* name;
    const char* process;
    Settings settings;
    std::function<void()> take;
};

const Path kPaths[] = {
    {"a page laid out anew (layout)", "SpringBoard", {{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", testing_device::integer(5)}},
     [] { send(springboard_tests::page(0), "layoutIconsNow"_sel); }},
    {"the layout state kept aside (layout)", "SpringBoard", {{"kARDPreserveLayout", boolean(true)}},
     [] {
         id store = send<id>(lookUpClass("SBDefaultIconModelStore"), "sharedInstance"_sel);
         id state = send<id>(store, "loadCurrentIconState:"_sel, static_cast<id*>(nullptr));
         send<bool>(store, "saveCurrentIconState:error:"_sel, state, static_cast<id*>(nullptr));
     }},
    {"the icon menu's items (icon menu)", "SpringBoard", {{"kARDFTCopyBundleID", boolean(true)}, {"kARDFTHideShare", boolean(true)}},
     [] { send<id>(springboard_tests::iconViewFor("com.apple.mobilemail"), "applicationShortcutItems"_sel); }},
    {"a badge styled on layout (badges)", "SpringBoard",
     {{"kARDColorizeBadges", boolean(true)}, {"kARDCustomBadgeRadius", boolean(true)}},
     [] { send(springboard_tests::iconViewFor("com.apple.mobilemail"), "layoutSubviews"_sel); }},
    {"dots never made (icon labels)", "SpringBoard", {{"kARDHideBetaDots", boolean(true)}, {"kARDHideUpdateDots", boolean(true)}},
     [] {
         makeAndLetGo("SBIconBetaLabelAccessoryView");
         makeAndLetGo("SBIconRecentlyUpdatedLabelAccessoryView");
     }},
    {"a motion analyser never made (motion)", "SpringBoard", {{"kARDDisableParallax", boolean(true)}},
     [] {
         release(send<id>(send<id>(lookUpClass("_UIMotionAnalyzer"), "alloc"_sel), "initWithSettings:"_sel,
                          static_cast<id>(nullptr)));
     }},
    {"a timer view never made (lock screen)", "SpringBoard", {{"kARDHideTimerLS", boolean(true)}},
     [] { make("CSTimerView"); }},
    {"a slider with its percentage (Control Center)", "SpringBoard", {{"kARDShowPercentageCC", boolean(true)}},
     [] { make("CCUIContinuousSliderView", CGRectMake(0, 0, 68, 150)); }},
    {"the power menu's table, texts and knob (power menu)", "SpringBoard", {{"kARDZuzedOde", boolean(true)}},
     [] {
         release(send<id>(send<id>(lookUpClass("ARDPreferences"), "alloc"_sel), "init"_sel));
         systemsurfaces::presentPowerDown();
         ui::simulateTap(send<id>(systemsurfaces::powerDownSlider(), "_knobView"_sel));
         ns::advanceClock(1.0);
         systemsurfaces::dismissPowerDown();
         ns::advanceClock(1.0);
     }},
    {"the About page's rows (Settings)", "Preferences",
     {{"kARDShowUDID", boolean(true)}, {"kARDShowUptime", boolean(true)}},
     [] {
         preferences::openRowWithIdentifier("General");
         preferences::openRowWithIdentifier("About");
         preferences::goBack();
         preferences::goBack();
     }},
    {"the pane's pages, banner and a change (pane)", "Preferences", {},
     [] {
         id root = preferences::openRowWithIdentifier("Ardent");
         send(root, "setPreferenceValue:specifier:"_sel, ns::boolNumber(true), rowWithKey(root, "kARDEnabled"));
         preferences::openRowNamed("Home Screen");
         preferences::openRowNamed("Layout");
         for (int i = 0; i < 3; ++i) preferences::goBack();
     }},
    {"a call's exact time (Phone)", "MobilePhone", {{"kARDShowExactTime", boolean(true)}},
     [] {
         id cell = autorelease(send<id>(send<id>(lookUpClass("MPRecentsTableViewCell"), "alloc"_sel),
                                        "initWithStyle:reuseIdentifier:"_sel, 0l, static_cast<id>(nullptr)));
         send(cell, "layoutSubviews"_sel);
     }},
};

TEST(ObjectsTheTweakMakes, EveryPathReleasesWhatItMakes) {
    for (const Path& p : kPaths) {
        TestDevice device;
        Settings settings = p.settings;
        settings.emplace_back("kARDEnabled", boolean(true));
        device.writeSettings(settings);
        json got = json::parse(device.inChild([&] {
            sim::bootProcess(*sim::presetProcess(p.process));
            return steadiness(p.take).dump();
        }), nullptr, false);
        ASSERT_TRUE(got.is_array()) << p.name << ": " << got;
        EXPECT_GT(got[0].get<size_t>(), 0u) << p.name;
        EXPECT_EQ(got[1], got[0]) << p.name << ": live objects before and after three more runs";
    }
}

}  // namespace
