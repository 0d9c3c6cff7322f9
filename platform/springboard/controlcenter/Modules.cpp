// Control Center's modules and the grid that holds them. Each module is a
// CCUIContentModuleContainerView at its place in the grid, holding a
// CCUIContentModuleContentContainerView that clips the module to its rounded
// shape and holds what the module shows:
//
//   connectivity  a platter (MTMaterialView) and four round buttons
//   media         MediaControlsMaterialView: its platter, with the artwork
//                 placeholder inside it, the title and the transport glyphs
//   buttons       CCUIButtonModuleView: a platter and a glyph (and a title
//                 when the module is two cells wide)
//   sliders       the brightness and volume sliders (Sliders.cpp)
//
// The connectivity buttons show the device's facts: airplane mode, Wi-Fi
// and Bluetooth lit while on, cellular while airplane mode is off; a tap on
// one of the first three, on orientation lock or on Do Not Disturb switches
// its fact (ui::setStatusBarFact, so every status bar follows), and every
// module showing a fact follows any change of it, selected while it is lit.
#include <algorithm>

#include "ControlCenterParts.h"
#include "ControlCenterViews.h"
#include "Device.h"
#include "Foundation.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace controlcenter {

using namespace rt;

namespace {

// Taken from the cell, not from the module's own size, so small and large modules get the same
// corners: 0.28 of a 68 point cell is about 19 points.
constexpr double kCornerFraction = 0.28;  // of a cell
// With a 68 point cell the glyph is about 30 points square, in a one-cell module as in a two-cell
// one.
constexpr double kGlyphFraction = 0.44;   // of a cell

// The view comes back autoreleased, so it must be stored in a Ref or added to a superview before
// the pool drains. Without a frame it starts at zero size and waits for a layout pass to place it.
id makeView(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

id material(long recipe) { return send<id>(lookUpClass("MTMaterialView"), "materialViewWithRecipe:"_sel, recipe); }

// The name may be empty: setButtonGlyph makes its view that way and sets the real package straight
// afterwards.
CCUICAPackageView* glyphView(const char* name, ui::UIColor* tint) {
    auto* glyph = static_cast<CCUICAPackageView*>(makeView("CCUICAPackageView"));
    send(glyph, "setPackageName:"_sel, ns::str(name));
    send(glyph, "setTintColor:"_sel, static_cast<id>(tint));
    return glyph;
}

ui::UILabel* label(const char* text, double size, bool bold) {
    auto* l = static_cast<ui::UILabel*>(makeView("UILabel"));
    send(l, "setText:"_sel, ns::str(text));
    send(l, "setTextColor:"_sel, static_cast<id>(ui::makeWhite(1)));
    Class fonts = lookUpClass("UIFont");
    send(l, "setFont:"_sel, bold ? send<id>(fonts, "boldSystemFontOfSize:"_sel, size) : send<id>(fonts, "systemFontOfSize:"_sel, size));
    return l;
}

// The rectangle becomes the view's frame, so it is in the superview's coordinates. Callers pass a
// parent's whole bounds as well as a computed place within it.
void fill(id view, CGRect bounds) { send(view, "setFrame:"_sel, bounds); }


// The key is read with at, which on a standard map throws for an unknown key instead of adding it,
// so the fact names written in the tables below must match the indicators' names exactly.
bool fact(const std::string& key) { return device::state().statusBar.indicators.at(key); }

// Reads the fact and stores its opposite, without touching the tapped view. The view changes its
// look later, when the collection hears the facts notification and asks its modules for layout.
void toggleFact(const std::string& key) { ui::setStatusBarFact(key, ns::makeBool(!fact(key))); }

// UIControl does not retain its target, so the target must live as long as the control can be
// tapped. Here it is the control itself or the superview that holds it.
void tapped(id control, id target, const char* action) {
    send(control, "addTarget:action:forControlEvents:"_sel, target, selector(action),
         static_cast<unsigned long>(UIControlEventTouchUpInside));
}

void name(id view, const char* text) { send(view, "setAccessibilityLabel:"_sel, ns::str(text)); }

// ---- the content containers ---------------------------------------------------------------

// What the module shows fills it; the module's rounded shape clips it.
void layoutContentContainer(CCUIContentModuleContentContainerView* self, SEL cmd) {
    // The class is named outright and the call starts above it. Were it taken from self, an
    // instance of a subclass would come back into this same function without end.
    sendSuper(lookUpClass("CCUIContentModuleContentContainerView"), self, cmd);
    CGRect b = self->bounds();
    // The loop walks a copy that holds a Ref to each subview, so a frame change that alters the
    // subview list cannot upset the iteration.
    for (auto& sub : std::vector<Ref<ui::UIView>>(self->subviews)) fill(sub.get(), b);
    id layer = send<id>(self, "layer"_sel);
    send(layer, "setCornerRadius:"_sel, gridMetrics().cell * kCornerFraction);
    // A corner radius alone rounds the layer's own background but not its sublayers. Without the
    // mask the square corners of the platter inside would still show.
    send(layer, "setMasksToBounds:"_sel, true);
}

// One step of the chain that sizes a module: layoutCollection frames the container, this passes
// its size to the content container, and that one passes it to what the module shows.
void layoutContainer(CCUIContentModuleContainerView* self, SEL cmd) {
    sendSuper(lookUpClass("CCUIContentModuleContainerView"), self, cmd);
    fill(self->contentContainer.get(), self->bounds());
}

id containerIdentifier(CCUIContentModuleContainerView* self, SEL) { return self->moduleIdentifier; }
id containerContentContainer(CCUIContentModuleContainerView* self, SEL) { return self->contentContainer; }

// ---- button modules -----------------------------------------------------------------------------

id initButtonModule(CCUIButtonModuleView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("CCUIButtonModuleView"), self, cmd, frame)) return nullptr;
    // The platter is added at once, while the glyph and title are added by their setters, which
    // can run only after this, so they lie in front of it.
    self->backgroundView = static_cast<MTMaterialView*>(material(kRecipeModule));
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    return self;
}

// The first call makes the glyph view and later calls only change its package, so a module never
// gathers a second glyph.
void setButtonGlyph(CCUIButtonModuleView* self, SEL, id name) {
    if (!self->glyphView) {
        self->glyphView = glyphView("", ui::makeWhite(1));
        send(self, "addSubview:"_sel, static_cast<id>(self->glyphView));
    }
    send(self->glyphView.get(), "setPackageName:"_sel, name);
}

// Having a label at all is what switches layoutButtonModule to the wide form. After one call the
// glyph stays in the leading square, even if the title given is empty.
void setButtonTitle(CCUIButtonModuleView* self, SEL, id title) {
    if (!self->titleLabel) {
        self->titleLabel = label("", 13, true);
        // In a module of two 68 point cells the title has about 73 points of width, so a name of
        // two words needs the second line.
        send(self->titleLabel.get(), "setNumberOfLines:"_sel, 2l);
        send(self, "addSubview:"_sel, static_cast<id>(self->titleLabel));
    }
    send(self->titleLabel.get(), "setText:"_sel, title);
    // The glyph has to move too when a title first appears, so the whole module is laid out again
    // and not just the label.
    send(self, "setNeedsLayout"_sel);
}

void buttonModuleTapped(CCUIButtonModuleView* self, SEL, id) {
    // An empty fact marks a module that shows no fact, and a tap on it changes nothing.
    if (!self->fact.empty()) toggleFact(self->fact);
}

// The glyph centred; with a title, the glyph in the leading square and the title beside it.
void layoutButtonModule(CCUIButtonModuleView* self, SEL cmd) {
    sendSuper(lookUpClass("CCUIButtonModuleView"), self, cmd);
    CGRect b = self->bounds();
    fill(self->backgroundView.get(), b);
    // The empty test comes first so that a module without a fact never looks up an empty key.
    bool lit = !self->fact.empty() && fact(self->fact);
    send(self, "setSelected:"_sel, lit);
    // The platter covers the view's own background colour, so it has to be hidden for the
    // near-white lit background to show. Unlit, the colour is cleared and the platter comes back.
    send(self->backgroundView.get(), "setHidden:"_sel, lit);
    send(self, "setBackgroundColor:"_sel, lit ? static_cast<id>(ui::makeWhite(0.95)) : static_cast<id>(nullptr));
    // A lit module that was given no lit colour keeps a white glyph.
    if (self->glyphView)
        send(self->glyphView.get(), "setTintColor:"_sel,
             lit && self->litGlyphColour ? static_cast<id>(self->litGlyphColour) : static_cast<id>(ui::makeWhite(1)));
    double glyph = gridMetrics().cell * kGlyphFraction;
    // The centre of the leading square lies half the height in. For a titled module of 151 by 68
    // that is 34, where half the width would give 75.5 and put the glyph under the title.
    double glyphMid = self->titleLabel ? b.size.height / 2 : b.size.width / 2;
    send(self->glyphView.get(), "setFrame:"_sel,
         CGRectMake(glyphMid - glyph / 2, b.size.height / 2 - glyph / 2, glyph, glyph));
    if (self->titleLabel) {
        double x = b.size.height;
        // The title starts where the leading square ends and stops 10 points short of the edge:
        // 151 - 68 - 10 = 73. With zero bounds the sum would be -10, so the width is held at zero
        // or more.
        send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(x, 0, std::max(0.0, b.size.width - x - 10), b.size.height));
    }
}

// ---- connectivity ---------------------------------------------------------------------------------

struct RoundButtonSpec {
    const char* glyph;
    const char* label;
    const char* fact;  // lit while this fact is on, and switched by a tap; "!airplaneMode" lit while it is off
    // Fill of the circle while lit. Unlit, each circle is white at a quarter opacity instead.
    double red, green, blue;
};

// The order matters: a row's index is also the button's tag, its index in the buttons vector and
// its place, 0 and 1 on the top row and 2 and 3 below. Reordering rows moves the buttons, and the
// taps follow.
constexpr RoundButtonSpec kConnectivityButtons[] = {
    {"airplane", "Airplane Mode", "airplaneMode", 1.0, 0.58, 0.0},
    {"antenna", "Mobile Data", "!airplaneMode", 0.2, 0.78, 0.35},
    {"wifi", "Wi-Fi", "wifi", 0.0, 0.48, 1.0},
    {"bluetooth", "Bluetooth", "bluetooth", 0.0, 0.48, 1.0},
};

id initConnectivity(CCUIConnectivityModuleView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("CCUIConnectivityModuleView"), self, cmd, frame)) return nullptr;
    for (const RoundButtonSpec& spec : kConnectivityButtons) {
        auto* button = static_cast<CCUIRoundButton*>(makeView("CCUIRoundButton"));
        // A round button has no initialiser of its own, so its two parts are made here and set
        // straight into its fields, the circle added before the glyph so that it lies behind.
        button->backgroundView = static_cast<ui::UIView*>(makeView("UIView"));
        button->glyphView = glyphView(spec.glyph, ui::makeWhite(1));
        send(button, "addSubview:"_sel, static_cast<id>(button->backgroundView));
        send(button, "addSubview:"_sel, static_cast<id>(button->glyphView));
        send(self, "addSubview:"_sel, static_cast<id>(button));
        // The tag is read before the button joins the vector, so it equals the index the button is
        // about to get: 0 for the first and 3 for the last.
        send(button, "setTag:"_sel, long(self->buttons.size()));
        name(button, spec.label);
        // The target is this view, not the button. One action serves all four, and the button that
        // arrives as the sender tells them apart by its tag.
        tapped(button, self, "_buttonTapped:");
        self->buttons.emplace_back(button);
    }
    return self;
}

// The cellular button has no fact of its own to switch.
void connectivityButtonTapped(CCUIConnectivityModuleView*, SEL, id button) {
    // The tag is the table index given in initConnectivity, so a button with any other tag must
    // not be wired to this action.
    const RoundButtonSpec& spec = kConnectivityButtons[size_t(send<long>(button, "tag"_sel))];
    if (spec.fact[0] != '!') toggleFact(spec.fact);
}

// Adding 1 to the pointer steps over the '!', so "!airplaneMode" looks up "airplaneMode" and
// inverts it. With airplane mode on, the first button is lit and the second is not.
bool lit(const RoundButtonSpec& spec) { return spec.fact[0] == '!' ? !fact(spec.fact + 1) : fact(spec.fact); }

// Two by two, each button a circle, lit in its colour or a dim grey.
void layoutConnectivity(CCUIConnectivityModuleView* self, SEL cmd) {
    sendSuper(lookUpClass("CCUIConnectivityModuleView"), self, cmd);
    CGSize s = self->bounds().size;
    // Three pads and two buttons make up the width: at 151 points the pad is 15.1 and a button
    // (151 - 45.3) / 2 = 52.85. The height is not consulted, so the module is expected to be
    // square.
    double pad = s.width * 0.1, size = (s.width - 3 * pad) / 2;
    for (size_t i = 0; i < self->buttons.size(); ++i) {
        CCUIRoundButton* button = self->buttons[i];
        const RoundButtonSpec& spec = kConnectivityButtons[i];
        // The remainder gives the column and the quotient the row. Button 3 lands at 15.1 + 67.95
        // = 83.05 both ways and ends at 135.9, one pad short of the edge.
        fill(button, CGRectMake(pad + double(i % 2) * (size + pad), pad + double(i / 2) * (size + pad), size, size));
        fill(button->backgroundView.get(), CGRectMake(0, 0, size, size));
        // Half the side as radius turns the square into a circle, so it has to be set again
        // whenever the size changes.
        send(send<id>(button->backgroundView.get(), "layer"_sel), "setCornerRadius:"_sel, size / 2);
        send(button, "setSelected:"_sel, lit(spec));
        send(button->backgroundView.get(), "setBackgroundColor:"_sel,
             static_cast<id>(lit(spec) ? ui::makeColor(spec.red, spec.green, spec.blue) : ui::makeWhite(1, 0.25)));
        // A quarter in and half as wide keeps the glyph centred at any button size.
        fill(button->glyphView.get(), CGRectMake(size * 0.25, size * 0.25, size * 0.5, size * 0.5));
    }
}

// ---- media ----------------------------------------------------------------------------------------

id initMedia(MediaControlsMaterialView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("MediaControlsMaterialView"), self, cmd, frame)) return nullptr;
    self->backgroundView = static_cast<MTMaterialView*>(material(kRecipeModule));
    self->artworkView = static_cast<MTMaterialView*>(material(kRecipeArtwork));
    self->titleLabel = label("Not Playing", 15, true);
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    // The artwork goes inside the platter, so its frame is in the platter's coordinates. As the
    // platter fills the module, these are the same as the module's own.
    send(self->backgroundView.get(), "addSubview:"_sel, static_cast<id>(self->artworkView));
    send(self, "addSubview:"_sel, static_cast<id>(self->titleLabel));
    // This is the order from left to right, since layoutMedia places the glyphs by index.
    for (const char* name : {"backward", "play", "forward"}) {
        self->transportGlyphs.emplace_back(glyphView(name, ui::makeWhite(1, 0.5)));
        send(self, "addSubview:"_sel, static_cast<id>(self->transportGlyphs.back()));
    }
    return self;
}

void layoutMedia(MediaControlsMaterialView* self, SEL cmd) {
    sendSuper(lookUpClass("MediaControlsMaterialView"), self, cmd);
    CGSize s = self->bounds().size;
    fill(self->backgroundView.get(), self->bounds());
    // For a module 151 points wide the pad is 15.1 and the artwork 51.34 square. Everything scales
    // with the width except the 8 points above the title.
    double pad = s.width * 0.1, art = s.width * 0.34;
    fill(self->artworkView.get(), CGRectMake(pad, pad, art, art));
    CGSize title = send<CGSize>(self->titleLabel.get(), "intrinsicContentSize"_sel);
    // The label takes its natural width up to what lies between the pads, 120.8 points of 151, so
    // a long title cannot run past the edge.
    fill(self->titleLabel.get(), CGRectMake(pad, pad + art + 8, std::min(title.width, s.width - 2 * pad), title.height));
    // The gap is what the three glyphs leave between the pads, shared by two: at 151 points,
    // (120.8 - 81.54) / 2 = 19.63. The row therefore begins and ends exactly on a pad.
    double glyph = s.width * 0.18, gap = (s.width - 2 * pad - 3 * glyph) / 2;
    for (size_t i = 0; i < self->transportGlyphs.size(); ++i)
        fill(self->transportGlyphs[i].get(),
             CGRectMake(pad + double(i) * (glyph + gap), s.height - pad - glyph, glyph, glyph));
}

// ---- the grid ------------------------------------------------------------------------------------------

struct ModuleSpec {
    const char* identifier;
    // Column, row, width and height, counted in cells from the top left.
    GridPlace place;
};

// The places fill four columns and five rows with no overlap. A sixth row would also need
// gridHeight in Overlay.cpp changed, which counts five, and a new identifier needs its own branch
// in contentOf.
constexpr ModuleSpec kModules[] = {
    {"connectivity", {0, 0, 2, 2}},     {"media", {2, 0, 2, 2}},
    {"orientation-lock", {0, 2, 1, 1}}, {"do-not-disturb", {1, 2, 1, 1}},
    {"brightness", {2, 2, 1, 2}},       {"volume", {3, 2, 1, 2}},
    {"screen-mirroring", {0, 3, 2, 1}},
    {"flashlight", {0, 4, 1, 1}},       {"timer", {1, 4, 1, 1}},
    {"calculator", {2, 4, 1, 1}},       {"camera", {3, 4, 1, 1}},
};

id buttonModule(const char* glyph, const char* accessibilityName, const char* title = nullptr) {
    id module = makeView("CCUIButtonModuleView");
    send(module, "setGlyphPackageName:"_sel, ns::str(glyph));
    // Without a title the setter is not called at all, so no label exists and the glyph is
    // centred.
    if (title) send(module, "setTitle:"_sel, ns::str(title));
    name(module, accessibilityName);
    return module;
}

// A module that switches a fact, its glyph in that colour while the fact is on.
id factModule(const char* glyph, const char* accessibilityName, const char* fact, ui::UIColor* litGlyph) {
    id module = buttonModule(glyph, accessibilityName);
    auto* button = static_cast<CCUIButtonModuleView*>(module);
    // The fact and colour are set after the view is made, and the module's first layout pass reads
    // them.
    button->fact = fact;
    button->litGlyphColour = litGlyph;
    // The module is its own target. Plain button modules are given no action here, so a tap on
    // them does nothing by way of this file.
    tapped(module, module, "_moduleTapped:");
    return module;
}

// Both sliders take the same messages and differ in class, glyph and starting value. The value is
// a fixed start given by contentOf, not read from the device.
id slider(const char* cls, const char* glyph, const char* accessibilityName, float value) {
    id made = makeView(cls);
    send(made, "setGlyphPackageName:"_sel, ns::str(glyph));
    send(made, "setValue:"_sel, value);
    name(made, accessibilityName);
    return made;
}

// What each module's content container holds.
std::vector<id> contentOf(std::string_view identifier) {
    // The views are added in the order listed, so the platter must come first to lie behind the
    // buttons. The other modules return one view that brings its own background.
    if (identifier == "connectivity") return {material(kRecipeModule), makeView("CCUIConnectivityModuleView")};
    if (identifier == "media") return {makeView("MediaControlsMaterialView")};
    if (identifier == "orientation-lock")
        return {factModule("lock.rotation", "Orientation Lock", "rotationLock", ui::makeColor(1.0, 0.23, 0.19))};
    if (identifier == "do-not-disturb") return {factModule("moon", "Do Not Disturb", "quietMode", ui::makeColor(0.35, 0.34, 0.84))};
    if (identifier == "brightness") return {slider("CCUIContinuousSliderView", "sun", "Brightness", 0.6f)};
    if (identifier == "volume") return {slider("MediaControlsVolumeSliderView", "speaker", "Volume", 0.4f)};
    if (identifier == "screen-mirroring") return {buttonModule("mirroring", "Screen Mirroring", "Screen Mirroring")};
    if (identifier == "flashlight") return {buttonModule("flashlight", "Flashlight")};
    if (identifier == "timer") return {buttonModule("timer", "Timer")};
    if (identifier == "calculator") return {buttonModule("calculator", "Calculator")};
    // Whatever no test above has matched ends here, so a mistyped identifier would show up as a
    // second camera button.
    return {buttonModule("camera", "Camera")};
}

id initCollection(CCUIModuleCollectionView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("CCUIModuleCollectionView"), self, cmd, frame)) return nullptr;
    for (const ModuleSpec& spec : kModules) {
        auto* container = static_cast<CCUIContentModuleContainerView*>(makeView("CCUIContentModuleContainerView"));
        container->moduleIdentifier = ns::str(spec.identifier);
        // The place is only stored here. Frames are worked out from it in layoutCollection, when
        // the metrics are known.
        container->place = spec.place;
        container->contentContainer =
            static_cast<CCUIContentModuleContentContainerView*>(makeView("CCUIContentModuleContentContainerView"));
        send(container, "addSubview:"_sel, static_cast<id>(container->contentContainer));
        for (id content : contentOf(spec.identifier))
            send(container->contentContainer.get(), "addSubview:"_sel, content);
        send(self, "addSubview:"_sel, static_cast<id>(container));
        self->modules.emplace_back(container);
    }
    // A null object means the notification is accepted from whoever posts it. The selector must
    // stay the same as the one registered for collectionFactsChanged.
    send(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         static_cast<id>(self), "_factsDidChange:"_sel, ns::str(ui::kStatusBarFactsDidChangeNotification), static_cast<id>(nullptr));
    return self;
}

// Each module shows the facts anew at the next layout pass.
void collectionFactsChanged(CCUIModuleCollectionView* self, SEL, id) {
    // The content views are marked and not their containers, because a container whose size stays
    // the same would not lay out its content again, and the lit state is worked out in the
    // content's own layout.
    for (auto& module : self->modules)
        for (auto& content : module->contentContainer->subviews) send(content.get(), "setNeedsLayout"_sel);
}

void layoutCollection(CCUIModuleCollectionView* self, SEL cmd) {
    sendSuper(lookUpClass("CCUIModuleCollectionView"), self, cmd);
    // The metrics' top is not used here: the overlay's view already places the whole collection at
    // that height, so rows count from zero.
    GridMetrics g = gridMetrics();
    double step = g.cell + g.spacing;
    for (auto& module : self->modules) {
        const GridPlace& p = module->place;
        // A span of n cells covers n steps less the last spacing. On a screen 390 points wide,
        // media at column 2 starts at 36.5 + 2 * 83 = 202.5 and is 2 * 83 - 15 = 151 wide.
        fill(module.get(), CGRectMake(g.left + double(p.column) * step, double(p.row) * step,
                                      double(p.width) * step - g.spacing, double(p.height) * step - g.spacing));
    }
}

id collectionModuleViews(CCUIModuleCollectionView* self, SEL) {
    return ns::makeArray(std::vector<Ref<>>(self->modules.begin(), self->modules.end()));
}

id containerForIdentifier(CCUIModuleCollectionView* self, SEL, id identifier) {
    // Identifiers are compared with ns::equal and not by pointer, so a caller may pass a newly
    // made string, as moduleContent does. No match gives null.
    for (auto& module : self->modules)
        if (ns::equal(module->moduleIdentifier, identifier)) return module;
    return nullptr;
}

}  // namespace

// Four cells of 68 points a row with 15 between them, narrower on a small
// screen, centred; the grid begins below the status bar and the header.
GridMetrics gridMetrics() {
    double width = screenBounds().size.width, spacing = 15;
    // The 48 keeps at least 24 points free at each side. At 390 points the cell would be 74.25 and
    // is held to 68; at 320 it is (320 - 48 - 45) / 4 = 56.75, with a left edge of 24.
    double cell = std::min(68.0, (width - 48 - 3 * spacing) / 4);
    double left = (width - 4 * cell - 3 * spacing) / 2;
    // With a status bar of 47 points the grid starts at 103. Nothing is cached, so each call
    // follows the current screen.
    return {cell, spacing, left, statusBarHeight() + 56};
}

// The helpers above reach these classes and selectors by name at run time, so a name changed here
// has to change in the strings they send too. Registration must come before the first view is
// made.
void registerModules() {
    ClassDef<CCUIContentModuleContentContainerView>("CCUIContentModuleContentContainerView", "UIView")
        .method<layoutContentContainer>("layoutSubviews");
    ClassDef<CCUIContentModuleContainerView>("CCUIContentModuleContainerView", "UIView")
        .method<layoutContainer>("layoutSubviews")
        .method<containerIdentifier>("moduleIdentifier")
        .method<containerContentContainer>("contentContainerView")
        .ivar<&CCUIContentModuleContainerView::moduleIdentifier>("_moduleIdentifier")
        .ivar<&CCUIContentModuleContainerView::contentContainer>("_contentContainerView");
    // It derives from UIControl because it is sent setSelected: and takes a tap action, which a
    // plain UIView does not offer.
    ClassDef<CCUIButtonModuleView>("CCUIButtonModuleView", "UIControl")
        .method<initButtonModule>("initWithFrame:")
        .method<setButtonGlyph>("setGlyphPackageName:")
        .method<setButtonTitle>("setTitle:")
        .method<layoutButtonModule>("layoutSubviews")
        .method<buttonModuleTapped>("_moduleTapped:")
        .ivar<&CCUIButtonModuleView::backgroundView>("_highlightedBackgroundView")
        .ivar<&CCUIButtonModuleView::glyphView>("_glyphView")
        .ivar<&CCUIButtonModuleView::titleLabel>("_titleLabel");
    // No methods of its own: CCUIConnectivityModuleView builds, places and colours these buttons.
    ClassDef<CCUIRoundButton>("CCUIRoundButton", "UIControl")
        .ivar<&CCUIRoundButton::backgroundView>("_normalStateBackgroundView")
        .ivar<&CCUIRoundButton::glyphView>("_glyphView");
    ClassDef<CCUIConnectivityModuleView>("CCUIConnectivityModuleView", "UIView")
        .method<initConnectivity>("initWithFrame:")
        .method<layoutConnectivity>("layoutSubviews")
        .method<connectivityButtonTapped>("_buttonTapped:");
    ClassDef<MediaControlsMaterialView>("MediaControlsMaterialView", "UIView")
        .method<initMedia>("initWithFrame:")
        .method<layoutMedia>("layoutSubviews")
        .ivar<&MediaControlsMaterialView::backgroundView>("_backgroundView")
        .ivar<&MediaControlsMaterialView::artworkView>("_artworkView")
        .ivar<&MediaControlsMaterialView::titleLabel>("_titleLabel");
    ClassDef<CCUIModuleCollectionView>("CCUIModuleCollectionView", "UIView")
        .method<initCollection>("initWithFrame:")
        .method<layoutCollection>("layoutSubviews")
        .method<collectionModuleViews>("moduleContainerViews")
        .method<containerForIdentifier>("containerViewForModuleIdentifier:")
        .method<collectionFactsChanged>("_factsDidChange:");
}

}  // namespace controlcenter
