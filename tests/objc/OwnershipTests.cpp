// The tweak library lets go of what it makes on the GNU Objective-C runtime,
// where alloc, new and copy hand their caller an owned reference as on the
// device: each module's settings reader is released once, whatever the
// master switch says and whatever a read raises, a C++ exception or an
// Objective-C one (which stops that module alone), and once loaded the
// library keeps alive only what it keeps for the life of the process.
#include <stdexcept>

#include "TweakProcess.h"

using namespace objc_tests;

extern "C" void raiseObjectiveCException();  // the fixture's @throw

namespace {

void raiseCxxException() { throw std::runtime_error("the store went away"); }

std::function<void()> raiseFromFirstReads(int readers, void (*raise)()) {
    return [=] { send(lookUpClass("LUMPreferences"), "raiseFromFirstReadsOf:by:"_sel, readers, raise); };
}

// Whether a later module than the first loaded: the icon labels' module hides a label.
bool labelsHidden() {
    id view = autorelease(send<id>(send<id>(lookUpClass("SBIconView"), "alloc"_sel), "initWithName:beta:updated:"_sel, "Mail",
                                   false, false));
    return send<id>(view, "labelText"_sel) == nullptr;
}

int readersOpened() { return send<int>(lookUpClass("LUMPreferences"), "opened"_sel); }
int readersReleased() { return send<int>(lookUpClass("LUMPreferences"), "released"_sel); }
unsigned long liveObjects() { return liveInstances("NSObject"); }

json readers() { return {{"opened", readersOpened()}, {"released", readersReleased()}, {"labelsHidden", labelsHidden()}}; }

struct ReaderRun {
    const char* name;
    Settings settings;
    std::function<void()> beforeLoading;
    json want;
};

TEST(SettingsReadersOnObjc, EachModuleReleasesItsReaderOnceWhateverTheSwitchAndWhateverARaise) {
    static json byHand;
    auto all = [](bool laterModulesLoaded) { return json{{"opened", 16}, {"released", 16}, {"labelsHidden", laterModulesLoaded}}; };
    const Settings on{{"kARDEnabled", true}, {"kARDHideIconLabels", true}};
    const ReaderRun runs[] = {
        {"one reader made and released by hand", {},
         [] {
             AutoreleasePool pool;
             id name = send<id>(lookUpClass("NSString"), "stringWithUTF8String:"_sel, core::kSettingsDomain);
             release(send<id>(send<id>(lookUpClass("LUMPreferences"), "alloc"_sel), "initWithIdentifier:"_sel, name));
             byHand = {{"opened", readersOpened()}, {"released", readersReleased()}};
         },
         {{"opened", 1}, {"released", 1}}},
        {"master switch on", on, [] {}, all(true)},
        {"master switch off", {{"kARDEnabled", false}, {"kARDHideIconLabels", true}}, [] {}, all(false)},
        {"a C++ exception from every first read", on, raiseFromFirstReads(16, raiseCxxException), all(false)},
        {"an Objective-C exception (@throw) from every first read", on, raiseFromFirstReads(16, raiseObjectiveCException),
         all(false)},
        {"a C++ exception from the first module's first read", on, raiseFromFirstReads(1, raiseCxxException), all(true)},
        {"an Objective-C exception from the first module's first read", on, raiseFromFirstReads(1, raiseObjectiveCException),
         all(true)},
    };
    for (const ReaderRun& r : runs) {
        TweakRun got = runTweak(r.settings, r.beforeLoading, [&] { return byHand.is_null() ? readers() : byHand; });
        EXPECT_EQ(got.seen, r.want) << r.name;
        EXPECT_EQ(got.ending, "exit 0") << r.name;
    }
}

// The texts and lists module state holds: each read is an object kept.
unsigned long objectSettings() {
    unsigned long n = 0;
    for (const core::KeySpec& key : core::catalogue())
        n += key.type == core::KeyType::string || key.type == core::KeyType::list;
    return n;
}

// Loading makes the shared power-menu preferences and specifiers objects and
// keeps them, with the settings that are objects; everything else it made is
// gone once the load returns.
TEST(ObjectsTheTweakMakesOnObjc, LoadingKeepsOnlyTheSharedObjectsAndTheSettingsObjects) {
    static unsigned long before;
    for (bool on : {true, false}) {
        auto countBefore = [] {
            send<id>(lookUpClass("NSProcessInfo"), "processInfo"_sel);  // the process's own, made on first use
            before = liveObjects();
        };
        json got = runTweak({{"kARDEnabled", on}}, countBefore, [] {
            return json{{"made", liveObjects() - before},
                        {"preferences", liveInstances("ARDPreferences")},
                        {"specifiers", liveInstances("ARDSpecifiers")}};
        }).seen;
        EXPECT_EQ(got, json({{"made", 2 + objectSettings()}, {"preferences", 1}, {"specifiers", 1}})) << "master switch " << on;
    }
}

// Live objects after the path ran once, and again after three more runs.
json steadiness(const std::function<void()>& path) {
    auto runOnce = [&] {
        AutoreleasePool pool;
        path();
    };
    runOnce();
    unsigned long settled = liveObjects();
    for (int i = 0; i < 3; ++i) runOnce();
    return {settled, liveObjects()};
}

struct Path {
    const char* name;
    Settings settings;
    std::function<void()> take;
};

const Path kPaths[] = {
    {"dots never made (icon labels)", {{"kARDHideBetaDots", true}, {"kARDHideUpdateDots", true}},
     [] {
         for (const char* dot : {"SBIconBetaLabelAccessoryView", "SBIconRecentlyUpdatedLabelAccessoryView"})
             release(send<id>(send<id>(lookUpClass(dot), "alloc"_sel), "init"_sel));
     }},
    {"a knob tap's animations (power menu)", {{"kARDZuzedOde", true}},
     [] { send(make("_UIActionSlider"), "knobTapped"_sel); }},
    {"the Respring button and its alert (Settings app)", {{"kARDRespringButton", true}},
     [] {
         id root = make("PSUIPrefsListController");
         send(root, "loadView"_sel);
         send(send<id>(send<id>(root, "navigationItem"_sel), "rightBarButtonItem"_sel), "tap"_sel);
         send(send<id>(send<id>(root, "presentedViewController"_sel), "actionAtIndex:"_sel, 1ul), "tap"_sel);
     }},
};

TEST(ObjectsTheTweakMakesOnObjc, EveryPathReleasesWhatItMakes) {
    for (const Path& p : kPaths) {
        json got = run(p.settings, [&] { return steadiness(p.take); });
        ASSERT_TRUE(got.is_array()) << p.name << ": " << got;
        EXPECT_EQ(got[1], got[0]) << p.name << ": live objects before and after three more runs";
    }
}

}  // namespace
