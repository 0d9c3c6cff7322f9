// Control Center with the tweak: its status bar hidden, the overlay pinned
// to 300 points, modules and sliders masked to rounder corners, and the
// percentage each slider prints under its glyph, as the platform shows them.
#include "ControlCenterFixture.h"

#include <cmath>

namespace controlcenter_tests {
namespace {

// ---- Control Center's status bar ------------------------------------------------------------

TEST_F(ControlCenterTest, StatusBarHiddenOnlyWithItsSwitchAndTheMasterSwitch) {
    // One boot's settings and whether the bar should end up hidden. The last row sets the bar's
    // own switch but turns the tweak off, so it shows that kARDEnabled outranks that switch.
    struct Case {
        Settings settings;
        bool hidden;
    };
    const Case cases[] = {
        {{{"kARDHideStatusBarCC", boolean(true)}}, true},
        {{{"kARDHideStatusBarCC", boolean(false)}}, false},
        {{{"kARDHideStatusBarCC", boolean(true)}, {"kARDEnabled", boolean(false)}}, false},
    };
    for (const Case& c : cases) {
        json got = withControlCenter(c.settings, [] {
            id statusBar = send<id>(controlcenter::overlayViewController(), "statusBar"_sel);
            // The class and window are read too, so that a bar taken out of its window or swapped
            // for another view doesn't pass for a hidden one.
            return json{{"class", classNameOf(statusBar)}, {"inWindow", send<id>(statusBar, "window"_sel) != nullptr},
                        {"hidden", hidden(statusBar)}};
        });
        EXPECT_EQ(got["class"], "CCUIStatusBar");
        EXPECT_TRUE(got["inWindow"]);
        EXPECT_EQ(got["hidden"], c.hidden) << c.settings.size() << " settings";
    }
}

// ---- the proper background ---------------------------------------------------------------------

json overlayGeometry() {
    // Runs while Control Center is open and turns what it reads into JSON, so that two boots with
    // different settings can be compared afterwards.
    id view = overlayView();
    json constants = json::array();
    id constraints = send<id>(view, "constraints"_sel);
    // Only constraints held by the overlay view itself are read, in the order it holds them; the
    // stock expectation relies on that order.
    for (unsigned long i = 0; i < ns::count(constraints); ++i)
        constants.push_back(send<double>(ns::objectAt(constraints, i), "constant"_sel));
    id controller = controlcenter::overlayViewController();
    // Frames are in the superview's coordinates, except for the brightness module: a null target
    // view converts its bounds to window coordinates, which tell where it stands on screen even
    // when the overlay has changed size.
    return {{"constants", constants},
            {"frame", frameJSON(send<CGRect>(view, "frame"_sel))},
            {"pocket", frameJSON(send<CGRect>(send<id>(controller, "headerPocketView"_sel), "frame"_sel))},
            {"backdrop", frameJSON(send<CGRect>(send<id>(controller, "backgroundView"_sel), "frame"_sel))},
            {"brightness", frameJSON(send<CGRect>(moduleContainer("brightness"), "convertRect:toView:"_sel,
                                                   boundsOf(moduleContainer("brightness")), static_cast<id>(nullptr)))}};
}

TEST_F(ControlCenterTest, ProperBackgroundPinsTheOverlayAt300AndDropsEveryOtherConstant) {
    // Both boots name the switch outright, so neither result depends on its default.
    json pinned = withControlCenter({{"kARDProperBackgroundCC", boolean(true)}}, overlayGeometry);
    json stock = withControlCenter({{"kARDProperBackgroundCC", boolean(false)}}, overlayGeometry);

    // With no constraints the loop below would check nothing and still pass.
    ASSERT_FALSE(pinned["constants"].empty());
    for (const json& constant : pinned["constants"]) EXPECT_EQ(constant, 300.0);
    EXPECT_EQ(pinned["frame"], json({0, 0, 390, 300}));
    // The header pocket loses its place with its constraints; the backdrop
    // and the modules keep theirs.
    EXPECT_EQ(pinned["pocket"][2], 0.0);
    // Compared with the stock boot rather than fixed numbers: shrinking the overlay from 844 to
    // 300 must neither move nor resize these two.
    EXPECT_EQ(pinned["backdrop"], stock["backdrop"]);
    EXPECT_EQ(pinned["brightness"], stock["brightness"]);

    // 844 is the overlay's height and 95 the pocket's, as the frames below confirm. With the
    // switch on, the zeros between them read 300 as well.
    EXPECT_EQ(stock["constants"], json({844.0, 0.0, 0.0, 0.0, 95.0}));
    EXPECT_EQ(stock["frame"], json({0, 0, 390, 844}));
    EXPECT_EQ(stock["pocket"], json({0, 0, 390, 95}));
}

// ---- rounded modules --------------------------------------------------------------------------------

// The views that can be masked, by what they are, each with the radius its
// mask should have (-1: none).
struct Masked {
    // Also the key under which masksOf files its findings, so it must be unique in the table.
    const char* what;
    // A function rather than a view, because the views can be looked up only while Control Center
    // is open. The test walks the table again after that for the names and radii alone and doesn't
    // call it.
    std::function<id()> view;
    double radius;
};

std::vector<Masked> maskedViews() {
    // Both helpers return closures that capture by copy, since they outlive this call; nothing is
    // looked up until the closure runs.
    auto ivarOf = [](std::function<id()> of, const char* name) { return [=] { return ns::ivar(of(), name); }; };
    auto content = [](const char* module) { return [=] { return moduleContent(module); }; };
    // The -1 rows guard against masking too much: the brightness track stays bare although the
    // volume track gets 35, and a module's outer container stays bare although its content
    // container gets 25.
    return {
        {"connectivity platter (in a content container)", content("connectivity"), 35},
        {"button platter (in a button module)", ivarOf(content("flashlight"), "_highlightedBackgroundView"), 35},
        {"media platter (in the media material view)", ivarOf(content("media"), "_backgroundView"), 35},
        {"artwork (a material in a material)", ivarOf(content("media"), "_artworkView"), 35},
        {"volume track (in the volume slider)", ivarOf(content("volume"), "_backgroundView"), 35},
        {"brightness track (in a continuous slider)", ivarOf(content("brightness"), "_backgroundView"), -1},
        {"backdrop (in the overlay)", [] { return ns::ivar(controlcenter::overlayViewController(), "_backgroundView"); }, -1},
        {"brightness slider", content("brightness"), 35},
        {"volume slider", content("volume"), 35},
        {"connectivity content container", [] { return contentContainer("connectivity"); }, 25},
        {"flashlight content container", [] { return contentContainer("flashlight"); }, 25},
        {"module container", [] { return moduleContainer("media"); }, -1},
    };
}

json masksOf() {
    json got = json::object();
    for (const Masked& m : maskedViews()) {
        id view = m.view();
        MaskShape shape = maskShape(view);
        CGSize size = boundsOf(view).size;
        // Half the shorter side is the largest radius the view can show: a view 68 points wide
        // gives 34, so a requested 35 is drawn as 34.
        got[m.what] = {{"radius", shape.radius}, {"covers", shape.coversBounds}, {"class", classNameOf(view)},
                       {"half", std::min(size.width, size.height) / 2}};
    }
    return got;
}

TEST_F(ControlCenterTest, RoundedModulesMaskPlattersAndSlidersAt35AndContentContainersAt25) {
    json got = withControlCenter({{"kARDRoundedModulesCC", boolean(true)}}, masksOf);
    for (const Masked& m : maskedViews()) {
        const json& shape = got[m.what];
        // maskShape reports -1 when the layer has no mask, and then there is no path whose
        // coverage could be checked.
        if (m.radius < 0) {
            EXPECT_EQ(shape["radius"], -1.0) << m.what;
            continue;
        }
        // A radius wider than half the view is drawn as half the view.
        EXPECT_DOUBLE_EQ(shape["radius"].get<double>(), std::min(m.radius, shape["half"].get<double>())) << m.what;
        // The path's bounds must equal the view's, so a mask left over from an earlier size fails
        // here even if its radius is right.
        EXPECT_TRUE(shape["covers"]) << m.what;
    }
    // Makes sure at least one view is big enough to show the full 35; otherwise the checks above
    // could pass on halves alone.
    EXPECT_GT(got["connectivity platter (in a content container)"]["half"].get<double>(), 35);
}

TEST_F(ControlCenterTest, WithoutRoundedModulesNoViewIsMaskedAndTheGlobalsStayEmpty) {
    json got = withControlCenter({{"kARDRoundedModulesCC", boolean(false)}}, [] {
        long masked = 0;
        // Walks the whole Control Center window, not just the views in the table, so a mask on an
        // unlisted view is counted too.
        eachView(send<id>(send<id>(lookUpClass("SBControlCenterController"), "sharedInstance"_sel), "window"_sel),
                 [&](id v) { masked += send<id>(send<id>(v, "layer"_sel), "mask"_sel) != nullptr; });
        // Null means the symbol exists and was never filled. A symbol that can't be found gives a
        // non-null marker instead, so a missing export fails rather than passing for an empty
        // global.
        return json{{"masked", masked}, {"cornerPath", exportedObject("cornerPath") == nullptr},
                    {"maskLayer", exportedObject("maskLayer") == nullptr}};
    });
    EXPECT_EQ(got, json({{"masked", 0}, {"cornerPath", true}, {"maskLayer", true}}));
}

// The globals name the last path and layer made: the layer is the mask of a
// view and draws the path; a module given new bounds gets a mask of them at
// its next layout pass.
TEST_F(ControlCenterTest, MasksFollowTheBoundsAndTheGlobalsNameTheLastOnes) {
    json got = withControlCenter({{"kARDRoundedModulesCC", boolean(true)}}, [] {
        // Read before the module is resized below, because that layout pass makes a new mask and
        // replaces both globals.
        id layer = exportedObject("maskLayer");
        id path = exportedObject("cornerPath");
        // Counts the views masked by this very layer. Exactly one is expected: none would mean the
        // global names a layer not in use.
        long holders = 0;
        eachView(send<id>(send<id>(lookUpClass("SBControlCenterController"), "sharedInstance"_sel), "window"_sel),
                 [&](id v) { holders += send<id>(send<id>(v, "layer"_sel), "mask"_sel) == layer; });
        const ui::PathData* drawn = ui::asPathData(send<CGPathRef>(layer, "path"_sel));
        const ui::PathData* made = ui::asPathData(send<CGPathRef>(path, "CGPath"_sel));
        // The two paths are compared by element count and bounds, not by pointer, so the layer may
        // hold its own copy.
        bool same = drawn && made && drawn->elements.size() == made->elements.size() && drawn->bounds() == made->bounds();
        json classes{classNameOf(layer), classNameOf(path)};  // both are let go at the next masking

        id container = moduleContainer("connectivity");
        CGRect frame = send<CGRect>(container, "frame"_sel);
        // Only the width changes, by 40, which takes the platter from 151 to the 191 expected
        // below.
        send(container, "setFrame:"_sel, CGRectMake(frame.origin.x, frame.origin.y, frame.size.width + 40, frame.size.height));
        // Runs the pending layout at once; the platter's bounds and its mask are both read after
        // it.
        send(container, "layoutIfNeeded"_sel);
        id platter = moduleContent("connectivity");
        return json{{"classes", classes},
                    {"holders", holders},
                    {"same", same},
                    {"platter", frameJSON(boundsOf(platter))},
                    {"mask", frameJSON(ui::asPathData(send<CGPathRef>(send<id>(send<id>(platter, "layer"_sel), "mask"_sel),
                                                                      "path"_sel))->bounds())}};
    });
    EXPECT_EQ(got["classes"], json({"CAShapeLayer", "UIBezierPath"}));
    EXPECT_EQ(got["holders"], 1);
    EXPECT_TRUE(got["same"]);
    EXPECT_EQ(got["platter"][2], 191.0);
    EXPECT_EQ(got["mask"], got["platter"]);
}

// ---- slider percentages ---------------------------------------------------------------------------------

// The label of a slider and where it stands, in the slider's coordinates.
json percentLook(id slider) {
    // Must run while the slider is alive and has a label; the result holds only plain values.
    id label = send<id>(slider, "percentLabel"_sel);
    id glyph = ns::ivar(slider, "_glyphPackageView");
    id layer = send<id>(label, "layer"_sel);
    // The label's centre is given in its superview's coordinates, so it is converted to the
    // slider's before being held against the slider's bounds.
    CGPoint centre = send<CGPoint>(superviewOf(label), "convertPoint:toView:"_sel, send<CGPoint>(label, "center"_sel), slider);
    // The size the current text needs. Comparing it with the bounds shows whether the label was
    // resized after its text changed, say from "0%" to "100%".
    CGSize natural = send<CGSize>(label, "intrinsicContentSize"_sel);
    return {{"text", ns::text(send<id>(label, "text"_sel))},
            {"inGlyph", superviewOf(label) == glyph},
            {"centre", pointJSON(centre)},
            {"fits", boundsOf(label).size == natural},
            {"glyphCentre", pointJSON(send<CGPoint>(glyph, "center"_sel))},
            {"compensatingCentre", pointJSON(send<CGPoint>(ns::ivar(slider, "_compensatingGlyphView"), "center"_sel))},
            {"size", send<double>(send<id>(label, "font"_sel), "pointSize"_sel)},
            {"white", ns::equal(send<id>(label, "textColor"_sel), send<id>(lookUpClass("UIColor"), "whiteColor"_sel))},
            {"filter", ns::text(send<id>(layer, "compositingFilter"_sel))},
            {"groupBlending", send<bool>(layer, "allowsGroupBlending"_sel)},
            {"groupOpacity", send<bool>(layer, "allowsGroupOpacity"_sel)}};
}

TEST_F(ControlCenterTest, PercentageFollowsTheSliderNearItsFootCentredUnderTheGlyph) {
    // The values near the ends pin down the rounding: 0.996 is 99.6 % and reads 100%, which
    // cutting off the fraction would not give, while 0.004 is 0.4 % and reads 0%.
    const std::pair<float, const char*> values[] = {{0.25f, "25%"}, {0.5f, "50%"}, {0.004f, "0%"},
                                                    {1.0f, "100%"}, {0.996f, "100%"}, {0.333f, "33%"}};
    json got = withControlCenter({{"kARDShowPercentageCC", boolean(true)}}, [&] {
        json seen = json::array();
        // Brightness fills the first six results and volume the next six, each in the order of the
        // values.
        for (id slider : {controlcenter::brightnessSlider(), controlcenter::volumeSlider()})
            for (auto& [value, text] : values) {
                // The look is taken straight after each slide, so text, size and place must
                // already be up to date by then.
                controlcenter::slideTo(slider, value);
                seen.push_back({{"look", percentLook(slider)}, {"bounds", frameJSON(boundsOf(slider))}});
            }
        return seen;
    });
    ASSERT_EQ(got.size(), 2 * std::size(values));
    for (size_t i = 0; i < got.size(); ++i) {
        const json& look = got[i]["look"];
        double w = got[i]["bounds"][2], h = got[i]["bounds"][3];
        // The remainder maps both sliders onto the same table: result 7 is the volume slider at
        // 0.5 and should read "50%".
        EXPECT_EQ(look["text"], values[i % std::size(values)].second) << i;
        EXPECT_TRUE(look["inGlyph"]) << i;
        EXPECT_TRUE(look["fits"]) << i;
        EXPECT_NEAR(look["centre"][0].get<double>(), w * 0.5, 1e-9) << i;
        // 85 % of the height down, so about 128 in a slider 151 high. The tolerance absorbs
        // rounding in the coordinate conversion.
        EXPECT_NEAR(look["centre"][1].get<double>(), h * 0.85, 1e-9) << i;
        // With percentages on, the glyph stands in the middle of the slider instead of at its
        // foot, and the compensating glyph view has to share its centre.
        EXPECT_EQ(look["glyphCentre"], json({w * 0.5, h * 0.5})) << i;
        EXPECT_EQ(look["compensatingCentre"], look["glyphCentre"]) << i;
    }
    const json& first = got[0]["look"];
    EXPECT_EQ(first["size"], 10.0);
    EXPECT_EQ(first["white"], true);
    // Destination-out compositing erases what lies beneath wherever the label is opaque, so the
    // digits are cut out rather than painted.
    EXPECT_EQ(first["filter"], kCAFilterDestOut);
    EXPECT_EQ(first["groupBlending"], false);
    EXPECT_EQ(first["groupOpacity"], true);
}

// Layout passes after the first leave the one label where it is: in the
// glyph view, and nowhere on the slider itself.
TEST_F(ControlCenterTest, RepeatedLayoutPassesMoveTheLabelOnce) {
    json got = withControlCenter({{"kARDShowPercentageCC", boolean(true)}}, [] {
        id slider = controlcenter::brightnessSlider();
        for (int pass = 0; pass < 3; ++pass) {
            // Without this the view counts as laid out and layoutIfNeeded would do nothing,
            // leaving the repeated passes untested.
            send(slider, "setNeedsLayout"_sel);
            send(slider, "layoutIfNeeded"_sel);
        }
        id label = send<id>(slider, "percentLabel"_sel);
        // Counts direct subviews only, so a label inside the glyph view is not also counted for
        // the slider.
        auto holding = [&](id view) {
            long n = 0;
            id subs = subviewsOf(view);
            for (unsigned long i = 0; i < ns::count(subs); ++i) n += ns::objectAt(subs, i) == label;
            return n;
        };
        // The last count searches the slider's whole subtree, so a second label made by a later
        // pass would show up wherever it was put.
        return json{{"glyph", holding(ns::ivar(slider, "_glyphPackageView"))}, {"slider", holding(slider)},
                    {"labels", viewsOfClass(slider, "UILabel").size()}};
    });
    EXPECT_EQ(got, json({{"glyph", 1}, {"slider", 0}, {"labels", 1}}));
}

// A slider with no glyph keeps the label where it was made: on the slider,
// at 85 % of the height it was made with, reading 0 %.
TEST_F(ControlCenterTest, SliderWithoutGlyphKeepsItsFirstLabel) {
    json got = withTweak({{"kARDShowPercentageCC", boolean(true)}}, [] {
        id slider = autorelease(send<id>(send<id>(lookUpClass("CCUIContinuousSliderView"), "alloc"_sel), "initWithFrame:"_sel,
                                         CGRectMake(0, 0, 68, 150)));
        send(slider, "setValue:"_sel, 0.7f);
        send(slider, "layoutIfNeeded"_sel);
        id label = send<id>(slider, "percentLabel"_sel);
        return json{{"glyph", ns::ivar(slider, "_glyphPackageView") != nullptr},
                    {"onSlider", superviewOf(label) == slider},
                    {"text", ns::text(send<id>(label, "text"_sel))},
                    {"centre", pointJSON(send<CGPoint>(label, "center"_sel))}};
    });
    EXPECT_EQ(got, json({{"glyph", false}, {"onSlider", true}, {"text", "0%"}, {"centre", {34.0, 127.5}}}));
}

// The property is added whenever the tweak is on, yet only the percentage
// switch makes labels; the glyph then stays at the slider's foot.
TEST_F(ControlCenterTest, WithoutThePercentageSwitchSlidersHaveNoLabel) {
    auto look = [] {
        id slider = controlcenter::brightnessSlider();
        // Asked first because with the tweak off the property doesn't exist, and sending its
        // selector would raise an exception; the && below then skips the call.
        bool answers = respondsTo(slider, "percentLabel"_sel);
        CGRect b = boundsOf(slider);
        // At the foot the glyph's centre lies half a width above the bottom edge: at 117 in a
        // slider 68 by 151.
        return json{{"answers", answers},
                    {"label", answers && send<id>(slider, "percentLabel"_sel) != nullptr},
                    {"glyphAtFoot", std::abs(send<CGPoint>(ns::ivar(slider, "_glyphPackageView"), "center"_sel).y -
                                             (b.size.height - b.size.width / 2)) < 1e-9},
                    {"labels", viewsOfClass(slider, "UILabel").size()}};
    };
    EXPECT_EQ(withControlCenter({{"kARDShowPercentageCC", boolean(false)}}, look),
              json({{"answers", true}, {"label", false}, {"glyphAtFoot", true}, {"labels", 0}}));
    // The percentage switch is on here, so it is the master switch alone that keeps the property
    // from being added.
    EXPECT_EQ(withControlCenter({{"kARDShowPercentageCC", boolean(true)}, {"kARDEnabled", boolean(false)}}, look),
              json({{"answers", false}, {"label", false}, {"glyphAtFoot", true}, {"labels", 0}}));
}

}  // namespace
}  // namespace controlcenter_tests
