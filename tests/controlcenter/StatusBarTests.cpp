// The status bar with the tweak: single indicators kept away, the carrier
// name replaced, the signal views hidden and no breadcrumb back to the
// previous app, in the home screen's status bar and Control Center's.
#include "ControlCenterFixture.h"

namespace controlcenter_tests {
namespace {

const std::vector<std::string> kIndicatorFacts{"airplaneMode", "alarm",        "bluetooth", "carPlay",
                                               "quietMode",    "location",     "rotationLock", "vpn"};

class StatusBarModule : public ControlCenterTest {};

json indicatorStates(id bar) {
    json states = json::object();
    for (const std::string& fact : kIndicatorFacts) states[fact] = indicatorState(bar, fact);
    return states;
}

// With every indicator's fact on, the one whose setting is on never shows,
// not at the status bar's first data nor after its fact goes off and on
// again; every other indicator shows, airplane mode (which has no setting)
// among them.
TEST_F(StatusBarModule, EachHiddenIndicatorStaysAwayWhileTheOthersShow) {
    const std::pair<const char*, const char*> cases[] = {
        {"kARDHideAlarm", "alarm"},       {"kARDHideBluetooth", "bluetooth"},       {"kARDHideCarPlay", "carPlay"},
        {"kARDHideDND", "quietMode"},     {"kARDHideLocation", "location"},         {"kARDHideRotationLock", "rotationLock"},
        {"kARDHideVPN", "vpn"},
    };
    writeFacts(device, kIndicatorFacts);
    for (auto& [setting, fact] : cases) {
        json got = withTweak({{setting, boolean(true)}}, [fact = std::string(fact)] {
            id bar = innerBar(controlcenter::homeStatusBar());
            json first = indicatorStates(bar);
            ui::setStatusBarFact(fact, ns::boolNumber(false));
            ui::setStatusBarFact(fact, ns::boolNumber(true));
            return json{{"first", first}, {"again", indicatorStates(bar)}};
        });
        for (const char* when : {"first", "again"})
            for (const std::string& other : kIndicatorFacts)
                EXPECT_EQ(got[when][other], other == fact ? "hidden" : "shown") << setting << " " << when << " " << other;
    }
}

TEST_F(StatusBarModule, WithTheMasterSwitchOffEveryIndicatorShows) {
    writeFacts(device, kIndicatorFacts);
    Settings all{{"kARDEnabled", boolean(false)}};
    for (const char* key : {"kARDHideAlarm", "kARDHideBluetooth", "kARDHideCarPlay", "kARDHideDND", "kARDHideLocation",
                            "kARDHideRotationLock", "kARDHideVPN"})
        all.emplace_back(key, boolean(true));
    json got = withTweak(all, [] { return indicatorStates(innerBar(controlcenter::homeStatusBar())); });
    for (const std::string& fact : kIndicatorFacts) EXPECT_EQ(got[fact], "shown") << fact;
}

// ---- the carrier --------------------------------------------------------------------------------

// What the carrier label shows at first and after the carrier changes, and
// whether it may shrink its font.
TEST_F(StatusBarModule, CustomCarrierTextReplacesTheNameAfterEveryUpdate) {
    struct Case {
        Settings settings;
        const char* first;
        const char* afterChange;
        bool shrinks;
    };
    const Case cases[] = {
        {{{"kARDCustomCarrier", boolean(true)}, {"kARDCarrierText", text("Ardent")}}, "Ardent", "Ardent", true},
        {{{"kARDCustomCarrier", boolean(false)}, {"kARDCarrierText", text("Ardent")}}, "Tidewater Mobile", "Harbour Net", false},
        {{{"kARDCustomCarrier", boolean(true)}}, "", "", true},  // the empty default leaves the name blank
        {{{"kARDCustomCarrier", boolean(true)}, {"kARDCarrierText", text("Ardent")}, {"kARDEnabled", boolean(false)}},
         "Tidewater Mobile", "Harbour Net", false},
    };
    for (const Case& c : cases) {
        writeFacts(device, {});  // each case starts from the same carrier
        json got = withTweak(c.settings, [] {
            id bar = innerBar(controlcenter::homeStatusBar());
            id label = serviceNameView(bar);
            std::string first = ns::text(send<id>(label, "text"_sel));
            ui::setStatusBarFact("serviceName", ns::str("Harbour Net"));
            return json{{"first", first}, {"after", ns::text(send<id>(label, "text"_sel))},
                        {"shrinks", send<bool>(label, "adjustsFontSizeToFitWidth"_sel)}};
        });
        EXPECT_EQ(got, json({{"first", c.first}, {"after", c.afterChange}, {"shrinks", c.shrinks}})) << c.first;
    }
}

// In airplane mode the signal bars and the carrier step aside, the user's
// own carrier text too, and come back with the radios.
TEST_F(StatusBarModule, AirplaneModeTakesTheCarrierAndTheSignalBarsAway) {
    for (bool custom : {false, true}) {
        json got = withTweak({{"kARDCustomCarrier", boolean(custom)}, {"kARDCarrierText", text("Ardent")}}, [] {
            id bar = innerBar(controlcenter::homeStatusBar());
            auto look = [bar] {
                id signal = nullptr;
                eachView(bar, [&](id v) { signal = classNameOf(v) == "_UIStatusBarCellularSignalView" ? v : signal; });
                return json{{"signal", hiddenWithin(signal, bar)}, {"carrier", hiddenWithin(serviceNameView(bar), bar)},
                            {"airplane", indicatorState(bar, "airplaneMode")}};
            };
            json seen = json::array({look()});
            ui::setStatusBarFact("airplaneMode", ns::boolNumber(true));
            seen.push_back(look());
            ui::setStatusBarFact("airplaneMode", ns::boolNumber(false));
            seen.push_back(look());
            return seen;
        });
        json radios{{"signal", false}, {"carrier", false}, {"airplane", "hidden"}};
        json airplane{{"signal", true}, {"carrier", true}, {"airplane", "shown"}};
        EXPECT_EQ(got, json({radios, airplane, radios})) << (custom ? "custom carrier" : "the device's carrier");
    }
}

// ---- breadcrumbs ---------------------------------------------------------------------------------

TEST_F(StatusBarModule, BreadcrumbsBackToThePreviousAppOnlyWithoutTheSetting) {
    auto road = [] {
        json seen = json::array();
        controlcenter::openApplication("com.apple.MobileSMS");  // from the home screen
        seen.push_back(controlcenter::statusBarBreadcrumb());
        controlcenter::openApplication("com.apple.mobilesafari");  // from Messages
        seen.push_back(controlcenter::statusBarBreadcrumb());
        controlcenter::openApplication("com.apple.mobilesafari");  // from itself
        seen.push_back(controlcenter::statusBarBreadcrumb());
        controlcenter::returnToHomeScreen();
        seen.push_back(controlcenter::statusBarBreadcrumb());
        seen.push_back(controlcenter::openApplication("com.example.missing"));
        return seen;
    };
    EXPECT_EQ(withTweak({{"kARDHideBreadcrumbs", boolean(false)}}, road), json({"", "◀ Messages", "", "", false}));
    EXPECT_EQ(withTweak({{"kARDHideBreadcrumbs", boolean(true)}}, road), json({"", "", "", "", false}));
}

// ---- signal views ---------------------------------------------------------------------------------

// Whether every cellular and every Wi-Fi signal view in a window (the home
// screen's status bar and Control Center's among them) is hidden.
TEST_F(StatusBarModule, SignalViewsHideAsTheyJoinAWindow) {
    struct Case {
        bool hideSignal, hideWifi;
    };
    for (Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        json got = withTweak({{"kARDHideSignal", boolean(c.hideSignal)}, {"kARDHideWifi", boolean(c.hideWifi)}}, [] {
            controlcenter::homeStatusBar();
            controlcenter::presentControlCenter();
            json states = json::object();
            for (const char* cls : {"_UIStatusBarCellularSignalView", "_UIStatusBarWifiSignalView"}) {
                json views = json::array();
                for (id view : liveInstances(lookUpClass(cls)))
                    views.push_back({{"inWindow", send<id>(view, "window"_sel) != nullptr}, {"hidden", hidden(view)}});
                states[cls] = views;
            }
            return states;
        });
        for (auto& [cls, hide] : {std::pair{"_UIStatusBarCellularSignalView", c.hideSignal},
                                  std::pair{"_UIStatusBarWifiSignalView", c.hideWifi}}) {
            long inWindow = 0;
            for (const json& view : got[cls]) {
                if (!view["inWindow"]) continue;
                ++inWindow;
                EXPECT_EQ(view["hidden"], hide) << cls;
            }
            EXPECT_GE(inWindow, 2) << cls;
        }
    }
}

}  // namespace
}  // namespace controlcenter_tests
