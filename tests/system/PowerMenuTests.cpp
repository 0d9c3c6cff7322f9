// The power menu through the power-down screen: knob taps cycling the modes
// of the mode table, what a completed slide then does, what brings the cycle
// back to its first mode, and the mode table's own lookups.
#include "SystemFixture.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>

#include "support/HostileFiles.h"

namespace system_tests {
namespace {

constexpr double kFadeOut = 0.45;
constexpr double kTapAnimation = 0.45 + 0.1 + 0.45;  // fade out, step, fade in

const Settings kPowerMenuOn{{"kARDZuzedOde", boolean(true)}};

id slider() { return systemsurfaces::powerDownSlider(); }
id knob() { return send<id>(slider(), "_knobView"_sel); }
json look() { return sliderLook(slider()); }

// Taps the knob and lets the tap animation run to its end.
void tapKnob() {
    ui::simulateTap(knob());
    ns::advanceClock(kTapAnimation);
}

void tapKnob(int times) {
    for (int i = 0; i < times; ++i) tapKnob();
}

// The support file's table: PowerDown, Reboot, Respring, SafeMode, UICache at 0 to 4.
class PowerMenu : public SystemModules {};

TEST_F(PowerMenu, ThreeTapsOnAThreeModeTableShowTheSecondThirdAndFirstMode) {
    writeModeTable(modeTableXML({{"Reboot", 1, "arrow.clockwise", "orange", "slide to reboot"},
                                 {"PowerDown", 0, "power", "red", "slide to power off"},
                                 {"Respring", 2, "arrow.triangle.2.circlepath", "blue", "slide to respring"}}));
    json got = run(kPowerMenuOn, [] {
        systemsurfaces::presentPowerDown();
        json looks = json::array({look()});
        for (int i = 0; i < 3; ++i) {
            tapKnob();
            looks.push_back(look());
        }
        return json{{"looks", looks},
                    {"recognisers", ns::count(send<id>(knob(), "gestureRecognizers"_sel))},
                    {"colours", {colourNamed("systemRedColor"), colourNamed("systemOrangeColor"), colourNamed("systemBlueColor")}}};
    });
    const json& looks = got["looks"];
    ASSERT_EQ(looks.size(), 4u);
    const char* texts[] = {"slide to power off", "slide to reboot", "slide to respring", "slide to power off"};
    const char* symbols[] = {"power", "arrow.clockwise", "arrow.triangle.2.circlepath", "power"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(looks[i]["text"], texts[i]) << "after " << i << " taps";
        EXPECT_EQ(looks[i]["symbol"], symbols[i]) << "after " << i << " taps";
        EXPECT_EQ(looks[i]["mode"], 2) << "after " << i << " taps";
        EXPECT_EQ(looks[i]["tint"], got["colours"][i % 3]) << "after " << i << " taps";
        EXPECT_EQ(looks[i]["alpha"], 1.0) << "after " << i << " taps";
    }
    // Every layout pass of the screen attaches the tap, but the knob keeps one.
    EXPECT_EQ(got["recognisers"], 1);
}

// The slider fades out at once, changes mode when the fade-out ends, and is
// back at full alpha when the fade-in ends.
TEST_F(PowerMenu, ATapFadesTheSliderOutAndInAroundTheStep) {
    json got = run(kPowerMenuOn, [] {
        systemsurfaces::presentPowerDown();
        ui::simulateTap(knob());
        json atTap = look();
        ns::advanceClock(kFadeOut - 0.01);
        json beforeStep = look();
        ns::advanceClock(0.02);
        json afterStep = look();
        ns::advanceClock(kTapAnimation);
        return json{{"atTap", atTap}, {"beforeStep", beforeStep}, {"afterStep", afterStep}, {"end", look()}};
    });
    EXPECT_EQ(got["atTap"]["alpha"], 0.0);
    EXPECT_EQ(got["beforeStep"]["text"], "slide to power off");
    EXPECT_EQ(got["afterStep"]["text"], "slide to reboot");
    EXPECT_EQ(got["afterStep"]["alpha"], 0.0);
    EXPECT_EQ(got["end"]["alpha"], 1.0);
    EXPECT_EQ(got["end"]["text"], "slide to reboot");
}

TEST_F(PowerMenu, ASingleModeTableFadesOutAndInOnTheSameMode) {
    writeModeTable(modeTableXML({{"Respring", 0, "arrow.triangle.2.circlepath", "blue", "slide to respring"}}));
    json got = run(kPowerMenuOn, [] {
        systemsurfaces::presentPowerDown();
        json before = look();
        ui::simulateTap(knob());
        double faded = send<double>(slider(), "alpha"_sel);
        ns::advanceClock(kTapAnimation);
        return json{{"before", before}, {"faded", faded}, {"after", look()}};
    });
    EXPECT_EQ(got["faded"], 0.0);
    EXPECT_EQ(got["before"]["text"], "slide to respring");
    EXPECT_EQ(got["after"], got["before"]);
}

// A completed slide performs the selected mode's action, and only it: the
// stock power-off (which closes the screen) runs for "PowerDown" alone.
TEST_F(PowerMenu, ACompletedSlidePerformsTheSelectedModesAction) {
    json got = run(kPowerMenuOn, [] {
        json out = json::array();
        for (int index = 0; index < 5; ++index) {
            device::state().powerRequests.clear();
            systemsurfaces::presentPowerDown();
            if (index > 0) tapKnob();
            std::string text = look()["text"];
            ui::completeActionSlide(slider());
            out.push_back({{"text", text}, {"requests", powerRequests()}, {"open", bool(systemsurfaces::powerDownController())}});
        }
        return out;
    });
    struct Case {
        const char* text;
        const char* request;
        bool stillOpen;
    } cases[] = {{"slide to power off", "poweroff", false},
                 {"slide to reboot", "reboot", true},
                 {"slide to respring", "respring", true},
                 {"slide to enter safe mode", "safemode", true},
                 {"slide to refresh icons", "uicache", true}};
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got[i]["text"], cases[i].text);
        EXPECT_EQ(got[i]["requests"], json::array({cases[i].request})) << cases[i].text;
        EXPECT_EQ(got[i]["open"], cases[i].stillOpen) << cases[i].text;
    }
}

// The idle timer and the cancel button bring the cycle back to the first
// mode; closing the screen any other way keeps the mode for the next showing.
TEST_F(PowerMenu, IdleTimeoutAndCancelStartTheNextShowingOnTheFirstMode) {
    json got = run(kPowerMenuOn, [] {
        json out;
        auto reopened = [](const std::function<void()>& close) {
            systemsurfaces::presentPowerDown();
            tapKnob(2);
            close();
            bool closed = !systemsurfaces::powerDownController();
            systemsurfaces::presentPowerDown();
            json shown = look();
            systemsurfaces::dismissPowerDown();
            return json{{"closed", closed}, {"text", shown["text"]}};
        };
        out["idle"] = reopened([] { ns::advanceClock(systemsurfaces::kPowerDownIdleTimeout); });
        out["cancel"] = reopened([] { ui::simulateTap(systemsurfaces::powerDownCancelButton()); });
        out["other"] = reopened([] { systemsurfaces::dismissPowerDown(); });
        return out;
    });
    EXPECT_EQ(got["idle"], json({{"closed", true}, {"text", "slide to power off"}}));
    EXPECT_EQ(got["cancel"], json({{"closed", true}, {"text", "slide to power off"}}));
    // Two taps from index 0 stand on Respring, and closing the screen kept it.
    EXPECT_EQ(got["other"], json({{"closed", true}, {"text", "slide to respring"}}));
}

// The track text of a mode comes from "<mode>-String" unless that is empty.
TEST_F(PowerMenu, ATrackTextFromTheSettingsReplacesTheFilesUnlessItIsEmpty) {
    struct Case {
        const char* setting;
        const char* shown;
    } cases[] = {{"", "slide to reboot"}, {"swipe to restart", "swipe to restart"}};
    for (const Case& c : cases) {
        json got = run({{"kARDZuzedOde", boolean(true)}, {"Reboot-String", text(c.setting)}}, [] {
            systemsurfaces::presentPowerDown();
            tapKnob();
            return look();
        });
        EXPECT_EQ(got["text"], c.shown) << "setting \"" << c.setting << "\"";
    }
}

// A track text that is not text (a number in the table or in the settings)
// shows no text, as a mode without one does.
TEST_F(PowerMenu, ATrackTextThatIsNotTextShowsNoText) {
    std::string table = modeTableXML({{"PowerDown", 0, "power", "red", "slide to power off"},
                                      {"Reboot", 1, "arrow.clockwise", "orange", "slide to reboot"},
                                      {"Respring", 2, "arrow.triangle.2.circlepath", "blue", "slide to respring"}});
    std::string numeric = "<string>slide to reboot</string>";
    table.replace(table.find(numeric), numeric.size(), "<integer>42</integer>");
    writeModeTable(table);
    json got = run({{"kARDZuzedOde", boolean(true)}, {"Respring-String", integer(7)}}, [] {
        systemsurfaces::presentPowerDown();
        json texts = json::array();
        for (int i = 0; i < 3; ++i) {
            id shown = send<id>(slider(), "trackText"_sel);
            texts.push_back(shown ? className(classOf(shown)) + std::string(" ") + ns::text(shown) : "none");
            tapKnob();
        }
        return texts;
    });
    EXPECT_EQ(got, json({"NSString slide to power off", "none", "none"}));
}

// With the module's switch off the hooks are in place, and everything behaves as stock.
TEST_F(PowerMenu, WithItsSwitchOffUnderTheMasterSwitchTheSliderIsStock) {
    Settings off{{"kARDZuzedOde", boolean(false)}};
    auto scenario = [] {
        systemsurfaces::presentPowerDown();
        json before = look();
        bool tapTaken = ui::simulateTap(knob());
        ns::advanceClock(kTapAnimation);
        json after = look();
        json out{{"before", before},
                 {"after", after},
                 {"tapTaken", tapTaken},
                 {"knobTapped", respondsTo(slider(), "knobTapped"_sel)},
                 {"recognisers", ns::count(send<id>(knob(), "gestureRecognizers"_sel))}};
        ui::completeActionSlide(slider());
        out["requests"] = powerRequests();
        return out;
    };
    json got = run(off, scenario);
    json stock = run({{"kARDEnabled", boolean(false)}}, scenario);
    EXPECT_EQ(got["knobTapped"], true);
    EXPECT_EQ(got["recognisers"], 0);
    EXPECT_EQ(got["before"], stock["before"]);
    EXPECT_EQ(got["after"], stock["after"]);
    EXPECT_EQ(got["after"]["text"], "slide to power off");
    EXPECT_EQ(got["after"]["symbol"], "power");
    EXPECT_EQ(got["requests"], json::array({"poweroff"}));
}

// A mode table that cannot be read is no table: the slider looks as it does
// without one, and the home screen lives on.
TEST_F(PowerMenu, AModeTableThatCannotBeReadCountsAsNone) {
    auto lookNow = [this] {
        return run(kPowerMenuOn, [] {
            systemsurfaces::presentPowerDown();
            tapKnob();
            return look();
        });
    };
    removeModeTable();
    json withoutTable = lookNow();
    std::filesystem::path table = device.hostPath(kModeTablePath);
    const std::pair<const char*, std::function<void()>> hostile[] = {
        {"XML 100000 deep", [&] { writeModeTable(testing_device::nestedXml(100000)); }},
        {"binary 100000 deep", [&] { writeModeTable(testing_device::nestedBinary(100000)); }},
        {"a FIFO", [&] { mkfifo(table.c_str(), 0644); }},
        {"a folder", [&] { std::filesystem::create_directories(table); }},
    };
    for (const auto& [name, place] : hostile) {
        std::filesystem::remove_all(table);
        place();
        EXPECT_EQ(lookNow(), withoutTable) << name;
    }
}

// No mode table: no text and no knob image; a tap only fades; a slide powers off.
TEST_F(PowerMenu, WithoutAModeTableTheSliderIsBlankAndASlidePowersOff) {
    removeModeTable();
    json got = run(kPowerMenuOn, [] {
        systemsurfaces::presentPowerDown();
        json before = look();
        ui::simulateTap(knob());
        double faded = send<double>(slider(), "alpha"_sel);
        ns::advanceClock(kTapAnimation);
        json after = look();
        ui::completeActionSlide(slider());
        return json{{"before", before}, {"faded", faded}, {"after", after}, {"requests", powerRequests()}};
    });
    for (const char* when : {"before", "after"}) {
        EXPECT_EQ(got[when]["text"], "") << when;
        EXPECT_EQ(got[when]["symbol"], "") << when;
        EXPECT_EQ(got[when]["mode"], -1) << when;
        EXPECT_EQ(got[when]["alpha"], 1.0) << when;
    }
    EXPECT_EQ(got["faded"], 0.0);
    EXPECT_EQ(got["requests"], json::array({"poweroff"}));
}

// A gap in the indices shows nothing and powers off; the cycle still counts
// every entry of the table. A colour or symbol the platform does not know
// leaves the knob image untinted or empty.
TEST_F(PowerMenu, AGapAnUnknownColourAndAnUnknownSymbolShowNothingOfTheirOwn) {
    writeModeTable(modeTableXML({{"Reboot", 2, "arrow.clockwise", "green", "slide to reboot"},
                                 {"PowerDown", 0, "no.such.symbol", "red", "slide to power off"},
                                 {"UICache", 3, "square.grid.2x2", "teal", "slide to refresh icons"}}));
    json got = run(kPowerMenuOn, [] {
        json out;
        systemsurfaces::presentPowerDown();
        out["first"] = look();
        tapKnob();
        out["gap"] = look();
        ui::completeActionSlide(slider());
        out["gapRequests"] = powerRequests();
        systemsurfaces::presentPowerDown();
        tapKnob();
        out["unknownColour"] = look();
        out["inherited"] = describe(send<id>(knob(), "tintColor"_sel));
        tapKnob();
        out["wrapped"] = look();
        return out;
    });
    EXPECT_EQ(got["first"]["text"], "slide to power off");
    EXPECT_EQ(got["first"]["symbol"], "");
    EXPECT_EQ(got["first"]["mode"], -1);
    EXPECT_EQ(got["gap"]["text"], "");
    EXPECT_EQ(got["gap"]["mode"], -1);
    EXPECT_EQ(got["gapRequests"], json::array({"poweroff"}));
    EXPECT_EQ(got["unknownColour"]["symbol"], "arrow.clockwise");
    EXPECT_EQ(got["unknownColour"]["tint"], got["inherited"]);
    // Three entries: from index 2 the next step wraps to 0, never reaching 3.
    EXPECT_EQ(got["wrapped"]["text"], "slide to power off");
}

// The mode table's lookups, as other callers of the class use them.
TEST_F(PowerMenu, TheModeTableAnswersItsLookups) {
    writeModeTable(modeTableXML({{"Reboot", 1, "arrow.clockwise", "orange", "slide to reboot"},
                                 {"PowerDown", 0, "power", "red", "slide to power off"},
                                 {"UICache", 3, "square.grid.2x2", "violet", "slide to refresh icons"}}));
    json got = run({{"kARDEnabled", boolean(false)}}, [] {
        id table = liveInstances(lookUpClass("ARDPreferences")).front();
        auto mode = [&](int index) { return ns::text(send<id>(table, "modeForIndex:"_sel, index)); };
        auto texts = [&] {
            json out = json::array();
            id list = send<id>(table, "trackTexts"_sel);
            for (unsigned long i = 0; i < ns::count(list); ++i) out.push_back(ns::text(ns::objectAt(list, i)));
            return out;
        };
        json out;
        out["modes"] = {mode(0), mode(1), mode(2), mode(3), mode(-1)};
        out["field"] = ns::text(send<id>(table, "valueForSpecifier:mode:"_sel, ns::str("string"), ns::str("Reboot")));
        out["missingField"] = describe(send<id>(table, "valueForSpecifier:mode:"_sel, ns::str("nothing"), ns::str("Reboot")));
        out["missingMode"] = describe(send<id>(table, "valueForSpecifier:mode:"_sel, ns::str("string"), ns::str("Nope")));
        out["icon"] = symbolOf(send<id>(table, "iconForMode:"_sel, ns::str("Reboot")));
        out["tints"] = {describe(send<id>(table, "tintColorForMode:"_sel, ns::str("PowerDown"))),
                        describe(send<id>(table, "tintColorForMode:"_sel, ns::str("Reboot"))),
                        describe(send<id>(table, "tintColorForMode:"_sel, ns::str("UICache")))};
        out["colours"] = {colourNamed("systemRedColor"), colourNamed("systemOrangeColor")};
        out["texts"] = texts();
        id before = send<id>(table, "preferences"_sel);
        send(table, "setPowerDownTrackText:"_sel, ns::str("hold to power off"));
        out["replaced"] = send<id>(table, "preferences"_sel) != before;
        out["textsAfter"] = texts();
        return out;
    });
    EXPECT_EQ(got["modes"], json({"PowerDown", "Reboot", "", "UICache", ""}));
    EXPECT_EQ(got["field"], "slide to reboot");
    EXPECT_EQ(got["missingField"], "nil");
    EXPECT_EQ(got["missingMode"], "nil");
    EXPECT_EQ(got["icon"], "arrow.clockwise");
    EXPECT_EQ(got["tints"], json({got["colours"][0], got["colours"][1], "nil"}));
    // Index 2 has no mode: its place in the list stays, empty.
    EXPECT_EQ(got["texts"], json({"slide to power off", "slide to reboot", ""}));
    EXPECT_EQ(got["replaced"], true);
    EXPECT_EQ(got["textsAfter"][0], "hold to power off");
}


// ---- on pixels ------------------------------------------------------------------------------------

struct RGB {
    double r, g, b;
};

RGB componentsOf(const char* factory) {
    double r = 0, g = 0, b = 0, a = 0;
    send<bool>(send<id>(lookUpClass("UIColor"), selector(factory)), "getRed:green:blue:alpha:"_sel, &r, &g, &b, &a);
    return {r * 255, g * 255, b * 255};
}

// How many pixels of a rectangle (in pixels) are within a few steps of a colour.
int pixelsNear(const std::string& png, const json& rect, RGB colour) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    int found = 0;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(image);
        int stride = cairo_image_surface_get_stride(image);
        for (int y = rect[1].get<int>(); y < rect[1].get<int>() + rect[3].get<int>(); ++y)
            for (int x = rect[0].get<int>(); x < rect[0].get<int>() + rect[2].get<int>(); ++x) {
                const unsigned char* p = data + y * stride + x * 4;  // B, G, R, A, premultiplied
                if (p[3] < 250) continue;
                if (std::abs(p[2] - colour.r) < 12 && std::abs(p[1] - colour.g) < 12 && std::abs(p[0] - colour.b) < 12) ++found;
            }
    }
    cairo_surface_destroy(image);
    return found;
}

class PowerMenuRender : public SystemModules {
protected:
    // Renders the power-down screen after some taps; gives the knob's rectangle in pixels.
    json renderAfterTaps(Settings settings, int taps, const std::string& png) {
        return run(std::move(settings), [&] {
            systemsurfaces::presentPowerDown();
            tapKnob(taps);
            double scale = device::screen().scale;
            CGRect k = send<CGRect>(knob(), "convertRect:toView:"_sel, send<CGRect>(knob(), "bounds"_sel), static_cast<id>(nullptr));
            bool drawn = systemsurfaces::renderPowerDown(png);
            RGB o = componentsOf("systemOrangeColor"), r = componentsOf("systemRedColor");
            return json{{"drawn", drawn},
                        {"orange", {o.r, o.g, o.b}},
                        {"red", {r.r, r.g, r.b}},
                        {"knob", {int(k.origin.x * scale), int(k.origin.y * scale), int(k.size.width * scale), int(k.size.height * scale)}}};
        });
    }
};

// The knob shows the selected mode's symbol in the mode's colour: Reboot's
// arrow in orange after one tap, where the stock knob shows the power symbol in red.
TEST_F(PowerMenuRender, TheKnobDrawsTheModesSymbolInTheModesColour) {
    std::string tweaked = (device.root() / "reboot.png").string();
    std::string stock = (device.root() / "stock.png").string();
    json withMenu = renderAfterTaps(kPowerMenuOn, 1, tweaked);
    json without = renderAfterTaps({{"kARDEnabled", boolean(false)}}, 1, stock);
    ASSERT_EQ(withMenu["drawn"], true);
    ASSERT_EQ(without["drawn"], true);
    RGB orange{withMenu["orange"][0], withMenu["orange"][1], withMenu["orange"][2]};
    RGB red{withMenu["red"][0], withMenu["red"][1], withMenu["red"][2]};
    EXPECT_GT(pixelsNear(tweaked, withMenu["knob"], orange), 100);
    EXPECT_EQ(pixelsNear(tweaked, withMenu["knob"], red), 0);
    EXPECT_GT(pixelsNear(stock, without["knob"], red), 100);
    EXPECT_EQ(pixelsNear(stock, without["knob"], orange), 0);
}

}  // namespace
}  // namespace system_tests
