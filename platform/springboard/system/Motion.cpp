// Animation and motion in the home-screen process: the settings objects the
// home screen animates by, and the effects they drive.
//
// - Settings (PTSettings and its subclasses) take their defaults in
//   setDefaultValues, through their own setters, when they are made.
// - The switcher zooms the wallpaper and the home screen out by its settings
//   (Switcher.cpp); the icons fly in from a larger size when the cover sheet
//   goes; icons allowed their editing animation rock while edited; the
//   backlight fades in on wake; wallpapers that allow parallax move with the
//   device once the motion engine runs.
//
// Each effect asks its settings by message every time it runs, so whoever
// watches a getter or a setter sees it. What moves (the fly-in, the jitter,
// the backlight) shows its state at the clock's time at the end of every
// turn of the run loop, never a count of steps, so a frame after the clock
// jumped on shows what it would after the clock crept on.
#include <cmath>
#include <numbers>

#include "Device.h"
#include "Foundation.h"
#include "HomeViews.h"
#include "RunLoop.h"
#include "SpringBoard.h"
#include "SystemParts.h"
#include "SystemSurfaces.h"
#include "UIKit.h"

namespace sys {

using namespace rt;

namespace {

constexpr double kJitterPeriod = 0.26;  // seconds of one rock there and back
constexpr double kJitterAngle = 0.035;  // radians either way
constexpr double kBacklightWindowLevel = 10000;  // over every other window
constexpr double kParallaxSlide = 12;   // points at full tilt
constexpr double kParallaxIncrease = 1.5;
constexpr double kParallaxScale = 1.1;  // how far a wallpaper zooms in so that its edges never show
constexpr double kTiltShift = 4;        // points the icons move against the wallpaper

// ---- settings ----------------------------------------------------------------------------

struct PTSettings : Object {};

// Both fields stay at zero until init sends setDefaultValues. The fluid switcher, cover sheet and
// wake settings inherit these accessors, so durationAtSpeed can ask any of them for its speed.
struct SBFAnimationSettings : PTSettings {
    double duration = 0;
    double speed = 0;
};

struct SBFFluidBehaviorSettings : PTSettings {
    double response = 0;
    double dampingRatio = 0;
};

struct SBFluidSwitcherAnimationSettings : SBFAnimationSettings {
    double wallpaperScaleInSwitcher = 0;
    double homeScreenScaleInSwitcher = 0;
    double emptySwitcherDismissDelay = 0;
    // An owned settings object nested in this one; settleDuration reads its response through two
    // messages, first for this object and then for the value.
    Ref<> presentationSettings;
};

struct CSCoverSheetTransitionSettings : SBFAnimationSettings {
    bool iconsFlyIn = false;
    double iconFlyInScale = 0;
};

struct SBFWakeAnimationSettings : SBFAnimationSettings {
    double backlightFadeDuration = 0;
    // The two multipliers stretch backlightFadeDuration: by the defaults a plain wake takes 0.6 *
    // 0.9 = 0.54 seconds and a lift to wake 0.6 * 1.5 = 0.9, both before the speed is applied.
    double screenMultiplierForWake = 0;
    double screenMultiplierForLiftToWake = 0;
};

struct SBFParallaxSettings : PTSettings {
    bool slideEnabled = false;
    bool tiltEnabled = false;
    bool increaseEnabled = false;
};

// Not a PTSettings, so no setDefaultValues is sent to it; its defaults are the initial values
// given here.
struct SBFWallpaperOptions : Object {
    bool parallaxEnabled = true;
    double parallaxFactor = 1;
};

struct SBSUIWallpaperPreviewViewController : ui::UIViewController {
    bool motionEnabled = true;
    Ref<ui::UIView> wallpaperView;
};

// FieldOwner and FieldType take a pointer to member apart into the struct it belongs to and the
// type of the field, so that one getter and one setter template serve the fields registered below.
template <auto M>
using FieldOwner = typename rt::MemberPointer<decltype(M)>::Owner;
template <auto M>
using FieldType = typename rt::MemberPointer<decltype(M)>::Type;

// The field is a template argument, so each instantiation is a plain function with the receiver
// and selector in front, the form a method implementation needs. A subclass instance can be the
// receiver because its struct derives from the owner.
template <auto M>
FieldType<M> getField(FieldOwner<M>* self, SEL) { return self->*M; }
template <auto M>
void setField(FieldOwner<M>* self, SEL, FieldType<M> value) { self->*M = value; }

// Runs for the subclasses as well, since none of them registers an init. The super call names
// PTSettings rather than the class of self; starting from a subclass would find this same method
// again and recurse.
id initSettings(PTSettings* self, SEL cmd) {
    if (!sendSuper<id>(lookUpClass("PTSettings"), self, cmd)) return nullptr;
    // Sent as a message so that the most derived override runs; each override calls super first,
    // which sets the values from the base class downwards.
    send(self, "setDefaultValues"_sel);
    return self;
}
// Ends the chain of super calls. The direct subclasses of PTSettings call super from their own
// setDefaultValues, and NSObject has no such method to receive it.
void noDefaults(PTSettings*, SEL) {}

void animationDefaults(SBFAnimationSettings* self, SEL cmd) {
    sendSuper(lookUpClass("SBFAnimationSettings"), self, cmd);
    send(self, "setDuration:"_sel, 0.35);
    send(self, "setSpeed:"_sel, 1.0);
}

void fluidDefaults(SBFFluidBehaviorSettings* self, SEL cmd) {
    sendSuper(lookUpClass("SBFFluidBehaviorSettings"), self, cmd);
    send(self, "setResponse:"_sel, 0.45);
    send(self, "setDampingRatio:"_sel, 0.86);
}

void switcherDefaults(SBFluidSwitcherAnimationSettings* self, SEL cmd) {
    sendSuper(lookUpClass("SBFluidSwitcherAnimationSettings"), self, cmd);
    send(self, "setWallpaperScaleInSwitcher:"_sel, 0.9);
    send(self, "setHomeScreenScaleInSwitcher:"_sel, 0.88);
    send(self, "setEmptySwitcherDismissDelay:"_sel, 0.4);
    // Each switcher settings object gets a nested object of its own, so changing the response on
    // one leaves another's alone. Duration and speed keep the 0.35 and 1.0 that the super call
    // set.
    send(self, "setPresentationSettings:"_sel, fresh("SBFFluidBehaviorSettings"));
}

void coverSheetDefaults(CSCoverSheetTransitionSettings* self, SEL cmd) {
    sendSuper(lookUpClass("CSCoverSheetTransitionSettings"), self, cmd);
    // Replaces the 0.35 the super call has just set, so it has to come after that call; a watcher
    // of setDuration: sees both values go by.
    send(self, "setDuration:"_sel, 0.5);
    send(self, "setIconsFlyIn:"_sel, true);
    send(self, "setIconFlyInScale:"_sel, 1.35);
}

void wakeDefaults(SBFWakeAnimationSettings* self, SEL cmd) {
    sendSuper(lookUpClass("SBFWakeAnimationSettings"), self, cmd);
    send(self, "setBacklightFadeDuration:"_sel, 0.6);
    send(self, "setScreenMultiplierForWake:"_sel, 0.9);
    send(self, "setScreenMultiplierForLiftToWake:"_sel, 1.5);
}

void parallaxDefaults(SBFParallaxSettings* self, SEL cmd) {
    sendSuper(lookUpClass("SBFParallaxSettings"), self, cmd);
    send(self, "setSlideEnabled:"_sel, true);
    send(self, "setTiltEnabled:"_sel, true);
    send(self, "setIncreaseEnabled:"_sel, true);
}

// Finds the slot for a class name, adding an empty one on the first request. The returned
// reference holds until another class is added, because growing the vector may move its elements;
// do not keep it across a request for a different class.
Ref<>& settingsObject(const char* cls) {
    static auto* kept = new std::vector<std::pair<std::string, Ref<>>>;
    for (auto& [name, object] : *kept)
        if (name == cls) return object;
    kept->emplace_back(cls, nullptr);
    return kept->back().second;
}

// Made on the first request and kept from then on, so a value changed through a setter stays in
// force for later effects. As fresh runs setDefaultValues while the slot is held by reference,
// those methods must not ask for other shared settings.
id sharedSettings(const char* cls) {
    Ref<>& object = settingsObject(cls);
    if (!object) object = fresh(cls);
    return object;
}

// A speed of 2 turns 0.5 seconds into 0.25. A speed of zero or below leaves the duration as it is,
// which avoids dividing by zero or getting a negative time.
double durationAtSpeed(id settings, double duration) {
    double speed = send<double>(settings, "speed"_sel);
    return speed > 0 ? duration / speed : duration;
}

// ---- icons: fly-in and jitter --------------------------------------------------------------

// The icon views the home screen shows, pages and dock.
std::vector<Ref<>> homeIconViews() {
    // The live icon views are narrowed to those in the root folder view's window, so an icon view
    // that is off screen or in another window is left out. The result holds references, which
    // keeps the views alive through the fly-in.
    std::vector<Ref<>> views;
    Class iconViews = lookUpClass("SBIconView");
    id window = send<id>(homeRootFolderView(), "window"_sel);
    if (!window) return views;
    for (id view : liveInstances(iconViews))
        if (send<id>(view, "window"_sel) == window) views.emplace_back(view);
    return views;
}

// Replaces the layer's whole transform. The fly-in uses the icon view's own layer while the jitter
// turns the layer of its iconImageView, so the two can run together without overwriting each
// other.
void setScale(id view, double scale) {
    send(send<id>(view, "layer"_sel), "setTransform:"_sel, CATransform3DMakeScale(scale, scale, 1));
}

// One fly-in, with its settings copied when it starts: a setter called halfway changes the next
// one and not this one. A nonzero observer means it is running.
struct FlyIn {
    std::vector<Ref<>> views;
    double start = 0;
    double duration = 0;
    double scale = 1;
    unsigned long observer = 0;
};

FlyIn& flyIn() {
    static auto* running = new FlyIn;
    return *running;
}

// May be called when nothing runs. The observer's handle is cleared as it is handed over, so it is
// removed once. The icons keep whatever scale they had last.
void stopFlyIn() {
    FlyIn& f = flyIn();
    if (f.observer) ns::stopObservingTurns(std::exchange(f.observer, 0));
    f.views.clear();
}

// The icons' scale at the clock's time: from the settings' size down to their own.
void showFlyIn() {
    FlyIn& f = flyIn();
    // The share of the duration that has passed, held between 0 and 1, so a late frame lands on
    // the end instead of overshooting. A duration of zero goes straight to the end.
    double t = f.duration > 0 ? std::clamp((device::now() - f.start) / f.duration, 0.0, 1.0) : 1.0;
    // Fast at first and slowing towards the end: at half time eased is 1 - 0.5 * 0.5 = 0.75, and
    // from 1.35 the scale has come down to 1.35 - 0.35 * 0.75 = 1.0875.
    double eased = 1 - (1 - t) * (1 - t);
    for (auto& view : f.views) setScale(view, f.scale + (1 - f.scale) * eased);
    // Comes after the loop because stopping clears the views; the icons have been given their
    // final scale of 1 by then.
    if (t >= 1) stopFlyIn();
}

char kAllowsEditingAnimationKey;  // its address keys the flag in a view's associated storage

// The flag is kept as a boxed number in the view's associated storage, so the view's struct needs
// no field for it.
bool allowsEditingAnimation(ui::UIView* self, SEL) {
    return send<bool>(associatedObject(self, &kAllowsEditingAnimationKey), "boolValue"_sel);
}

// A turn about the z axis. The sines carry opposite signs on the two sides of the diagonal; at the
// largest jitter angle, 0.035, they are about 0.035 and the cosines stay close to 1.
CATransform3D rotation(double angle) {
    CATransform3D t = CATransform3DIdentity;
    t.m11 = std::cos(angle);
    t.m12 = std::sin(angle);
    t.m21 = -std::sin(angle);
    t.m22 = std::cos(angle);
    return t;
}

// One start time serves every icon, so the rocking icons turn in step, including those that join
// later.
struct Jitter {
    unsigned long observer = 0;
    double start = 0;
};

Jitter& jitter() {
    static auto* running = new Jitter;
    return *running;
}

// The rocking at the clock's time: icons being edited that may jitter turn
// to and fro from the moment the first began; the others stand straight.
// It stops once none rocks.
void showJitter() {
    Jitter& j = jitter();
    // The angle starts at zero, reaches 0.035 after a quarter period (0.065 seconds), is back at
    // zero after 0.13 and reaches -0.035 after 0.195.
    double angle = kJitterAngle * std::sin(2 * std::numbers::pi * (device::now() - j.start) / kJitterPeriod);
    bool anyRocks = false;
    // Goes through the icons that do not rock as well, so one whose editing has ended is set
    // straight at the end of the same turn.
    for (id view : liveInstances(lookUpClass("SBIconView"))) {
        bool rocks = send<bool>(view, "isEditing"_sel) && send<bool>(view, "allowsEditingAnimation"_sel);
        anyRocks |= rocks;
        id layer = send<id>(send<id>(view, "iconImageView"_sel), "layer"_sel);
        send(layer, "setTransform:"_sel, rocks ? rotation(angle) : CATransform3DIdentity);
    }
    // By now each icon has been set straight in this same pass, so none is left tilted. An icon
    // that starts editing later does not bring the observer back by itself; that takes another
    // setAllowsEditingAnimation: with true.
    if (!anyRocks && j.observer) ns::stopObservingTurns(std::exchange(j.observer, 0));
}

// Stores the flag and starts the shared jitter if it is not running. The icon has to be editing by
// the end of the turn, since showJitter drops its observer when it finds nothing to rock.
void setAllowsEditingAnimation(ui::UIView* self, SEL, bool allows) {
    setAssociatedObject(self, &kAllowsEditingAnimationKey, ns::boolNumber(allows), Association::retainNonatomic);
    Jitter& j = jitter();
    // While the jitter runs, the start time is left alone; resetting it would make the icons that
    // already rock jump back to zero.
    if (allows && !j.observer) {
        j.start = device::now();
        j.observer = ns::observeTurns(showJitter);
    }
    // Straightens this icon at once, without waiting for the end of the turn.
    if (!allows) send(send<id>(send<id>(self, "iconImageView"_sel), "layer"_sel), "setTransform:"_sel, CATransform3DIdentity);
}

// ---- wallpapers and parallax ------------------------------------------------------------------

char kWallpaperOptionsKey;

// Made on the first request and then kept by the view, so later calls return the same object and a
// change to its parallaxEnabled lasts.
id wallpaperOptions(ui::UIView* self, SEL) {
    id options = associatedObject(self, &kWallpaperOptionsKey);
    if (!options) {
        options = fresh("SBFWallpaperOptions");
        setAssociatedObject(self, &kWallpaperOptionsKey, options, Association::retainNonatomic);
    }
    return options;
}

// Shared by the class methods that answer true, hence the class object as its receiver.
bool yes(ClassObject*, SEL) { return true; }
// The view has no flag of its own; it passes on the one in its options, and fetching those makes
// them if need be.
bool wallpaperParallaxEnabled(ui::UIView* self, SEL) { return send<bool>(send<id>(self, "wallpaperOptions"_sel), "parallaxEnabled"_sel); }

id initPreview(SBSUIWallpaperPreviewViewController* self, SEL cmd) {
    if (!sendSuper<id>(lookUpClass("SBSUIWallpaperPreviewViewController"), self, cmd)) return nullptr;
    // Set through the setter although the field starts out true, so the default goes by as a
    // message like those of the settings.
    send(self, "setMotionEnabled:"_sel, true);
    return self;
}

// Builds the whole view without calling super and ends with setView:, which a view controller's
// loadView must do. Asking self for its view before that point would start loading again.
void loadPreviewView(SBSUIWallpaperPreviewViewController* self, SEL) {
    CGRect bounds = screenBounds();
    id view = makeView("UIView", bounds);
    id image = send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, ns::str(springboard::kHomeWallpaperPath));
    // The autorelease balances the alloc; from here on the field and the parent view keep the
    // wallpaper alive.
    id wallpaper = autorelease(send<id>(alloc("SBFScrollableStaticWallpaperView"), "initWithFrame:wallpaperImage:"_sel, bounds, image));
    self->wallpaperView = ui::asView(wallpaper);
    send(view, "addSubview:"_sel, wallpaper);
    send(self, "setView:"_sel, view);
}

// The slot is filled while a preview is up and empty otherwise, so it serves both as the owner of
// the controller and as the sign that one is shown.
Ref<>& previewController() {
    static auto* shown = new Ref<>;
    return *shown;
}

struct MotionEngine {
    bool started = false;
    Ref<> engine;
    Ref<> analyzer;
};

MotionEngine& motion() {
    static auto* engine = new MotionEngine;
    return *engine;
}

// The engine starts with the home screen's wish for UIKit's parallax (the
// device does not reduce motion) and an analyser of the device's motion;
// without an analyser nothing ever moves.
void startMotionEngine() {
    MotionEngine& m = motion();
    if (m.started) return;
    // Set ahead of the messages below, so a call that arrives while they run returns at once and
    // does not build a second engine.
    m.started = true;
    send(lookUpClass("UIView"), "_setShouldEnableUIKitParallaxEffects:"_sel, true);
    m.engine = fresh("_UIMotionEffectEngine");
    // The analyser gets the same shared settings object that moveWallpaper reads, not a copy made
    // for it. Should its init return null, motionRuns answers false.
    m.analyzer = autorelease(send<id>(alloc("_UIMotionAnalyzer"), "initWithSettings:"_sel, systemsurfaces::parallaxSettings()));
}

// Asked afresh on each tilt, so suspending the engine or switching the effects off counts from the
// next tilt on. The tests stop at the first that fails, and the analyser's comes first because it
// costs no message.
bool motionRuns() {
    MotionEngine& m = motion();
    Class engines = lookUpClass("_UIMotionEffectEngine");
    return m.analyzer && send<bool>(lookUpClass("UIView"), "_shouldEnableUIKitParallaxEffects"_sel) &&
           send<bool>(engines, "_motionEffectsSupported"_sel) && send<bool>(engines, "_motionEffectsEnabled"_sel) &&
           !send<bool>(m.engine.get(), "_isSuspended"_sel);
}

// Whether the preview a wallpaper view stands in, if any, lets it move.
bool previewAllows(id wallpaper) {
    // A wallpaper whose controller is not a preview is let through without being asked for
    // motionEnabled.
    id controller = send<id>(wallpaper, "_viewControllerForAncestor"_sel);
    return !isKindOf(controller, lookUpClass("SBSUIWallpaperPreviewViewController")) || send<bool>(controller, "motionEnabled"_sel);
}

// The offsets are written into the finished scale matrix, so they count in unscaled points: an
// offset of 18 moves the content 18 points at a scale of 1.1, not 19.8.
CATransform3D scaledAndMoved(double scale, double dx, double dy) {
    CATransform3D t = CATransform3DMakeScale(scale, scale, 1);
    t.m41 = dx;
    t.m42 = dy;
    return t;
}

// Sets the transforms even when movement is not allowed, then with a scale of 1 and no offset, so
// a wallpaper that lost its permission returns to rest on the next tilt.
void moveWallpaper(id wallpaper, double x, double y, bool runs) {
    Class cls = classOf(wallpaper);
    id settings = systemsurfaces::parallaxSettings();
    bool allowed = runs && send<bool>(cls, "_allowsParallax"_sel) && send<bool>(wallpaper, "parallaxEnabled"_sel) &&
                   previewAllows(wallpaper);
    // With the defaults, x = 0.5 gives 0.5 * 12 * 1.5 = 9 points.
    double amount = kParallaxSlide * (send<bool>(settings, "increaseEnabled"_sel) ? kParallaxIncrease : 1);
    bool slides = allowed && send<bool>(settings, "slideEnabled"_sel);
    double scale = allowed && send<bool>(cls, "_shouldScaleForParallax"_sel) ? kParallaxScale : 1;
    // The first subview is moved and not the wallpaper view itself, whose layer carries the
    // switcher's zoom (zoomHomeScreen); writing there would undo it.
    id content = ns::objectAt(send<id>(wallpaper, "subviews"_sel), 0);
    send(send<id>(content, "layer"_sel), "setTransform:"_sel,
         scaledAndMoved(scale, slides ? x * amount : 0, slides ? y * amount : 0));
    // The icons answer to the home screen's own wallpaper alone; one in a preview must not shift
    // them.
    if (wallpaper != homeWallpaperView()) return;
    bool tilts = allowed && send<bool>(settings, "tiltEnabled"_sel);
    // The icons go the other way, 4 points left while the wallpaper goes 18 right at x = 1. The
    // transform sits on the scroll view because the root folder view's layer is the one the
    // switcher zooms.
    id icons = send<id>(homeRootFolderView(), "scrollView"_sel);
    send(send<id>(icons, "layer"_sel), "setTransform:"_sel,
         CATransform3DMakeTranslation(tilts ? -x * kTiltShift : 0, tilts ? -y * kTiltShift : 0, 0));
}

}  // namespace

// Superclasses are named by string, so PTSettings and SBFAnimationSettings are registered ahead of
// the classes built on them. The home screen's wallpaper and icon classes are looked up here and
// must exist by the time this runs.
void registerMotion() {
    ClassDef<PTSettings>("PTSettings", "NSObject")
        .method<initSettings>("init")
        .method<noDefaults>("setDefaultValues");
    ClassDef<SBFAnimationSettings>("SBFAnimationSettings", "PTSettings")
        .method<animationDefaults>("setDefaultValues")
        .method<getField<&SBFAnimationSettings::duration>>("duration")
        .method<setField<&SBFAnimationSettings::duration>>("setDuration:")
        .method<getField<&SBFAnimationSettings::speed>>("speed")
        .method<setField<&SBFAnimationSettings::speed>>("setSpeed:");
    ClassDef<SBFFluidBehaviorSettings>("SBFFluidBehaviorSettings", "PTSettings")
        .method<fluidDefaults>("setDefaultValues")
        .method<getField<&SBFFluidBehaviorSettings::response>>("response")
        .method<setField<&SBFFluidBehaviorSettings::response>>("setResponse:")
        .method<getField<&SBFFluidBehaviorSettings::dampingRatio>>("dampingRatio")
        .method<setField<&SBFFluidBehaviorSettings::dampingRatio>>("setDampingRatio:");
    ClassDef<SBFluidSwitcherAnimationSettings>("SBFluidSwitcherAnimationSettings", "SBFAnimationSettings")
        .method<switcherDefaults>("setDefaultValues")
        .method<getField<&SBFluidSwitcherAnimationSettings::wallpaperScaleInSwitcher>>("wallpaperScaleInSwitcher")
        .method<setField<&SBFluidSwitcherAnimationSettings::wallpaperScaleInSwitcher>>("setWallpaperScaleInSwitcher:")
        .method<getField<&SBFluidSwitcherAnimationSettings::homeScreenScaleInSwitcher>>("homeScreenScaleInSwitcher")
        .method<setField<&SBFluidSwitcherAnimationSettings::homeScreenScaleInSwitcher>>("setHomeScreenScaleInSwitcher:")
        .method<getField<&SBFluidSwitcherAnimationSettings::emptySwitcherDismissDelay>>("emptySwitcherDismissDelay")
        .method<setField<&SBFluidSwitcherAnimationSettings::emptySwitcherDismissDelay>>("setEmptySwitcherDismissDelay:")
        .method<getField<&SBFluidSwitcherAnimationSettings::presentationSettings>>("presentationSettings")
        .method<setField<&SBFluidSwitcherAnimationSettings::presentationSettings>>("setPresentationSettings:");
    ClassDef<CSCoverSheetTransitionSettings>("CSCoverSheetTransitionSettings", "SBFAnimationSettings")
        .method<coverSheetDefaults>("setDefaultValues")
        .method<getField<&CSCoverSheetTransitionSettings::iconsFlyIn>>("iconsFlyIn")
        .method<setField<&CSCoverSheetTransitionSettings::iconsFlyIn>>("setIconsFlyIn:")
        .method<getField<&CSCoverSheetTransitionSettings::iconFlyInScale>>("iconFlyInScale")
        .method<setField<&CSCoverSheetTransitionSettings::iconFlyInScale>>("setIconFlyInScale:");
    ClassDef<SBFWakeAnimationSettings>("SBFWakeAnimationSettings", "SBFAnimationSettings")
        .method<wakeDefaults>("setDefaultValues")
        .method<getField<&SBFWakeAnimationSettings::backlightFadeDuration>>("backlightFadeDuration")
        .method<setField<&SBFWakeAnimationSettings::backlightFadeDuration>>("setBacklightFadeDuration:")
        .method<getField<&SBFWakeAnimationSettings::screenMultiplierForWake>>("screenMultiplierForWake")
        .method<setField<&SBFWakeAnimationSettings::screenMultiplierForWake>>("setScreenMultiplierForWake:")
        .method<getField<&SBFWakeAnimationSettings::screenMultiplierForLiftToWake>>("screenMultiplierForLiftToWake")
        .method<setField<&SBFWakeAnimationSettings::screenMultiplierForLiftToWake>>("setScreenMultiplierForLiftToWake:");
    ClassDef<SBFParallaxSettings>("SBFParallaxSettings", "PTSettings")
        .method<parallaxDefaults>("setDefaultValues")
        .method<getField<&SBFParallaxSettings::slideEnabled>>("slideEnabled")
        .method<setField<&SBFParallaxSettings::slideEnabled>>("setSlideEnabled:")
        .method<getField<&SBFParallaxSettings::tiltEnabled>>("tiltEnabled")
        .method<setField<&SBFParallaxSettings::tiltEnabled>>("setTiltEnabled:")
        .method<getField<&SBFParallaxSettings::increaseEnabled>>("increaseEnabled")
        .method<setField<&SBFParallaxSettings::increaseEnabled>>("setIncreaseEnabled:");
    ClassDef<SBFWallpaperOptions>("SBFWallpaperOptions", "NSObject")
        .method<getField<&SBFWallpaperOptions::parallaxEnabled>>("parallaxEnabled")
        .method<setField<&SBFWallpaperOptions::parallaxEnabled>>("setParallaxEnabled:")
        .method<getField<&SBFWallpaperOptions::parallaxFactor>>("parallaxFactor")
        .method<setField<&SBFWallpaperOptions::parallaxFactor>>("setParallaxFactor:");

    // What the home screen's wallpaper classes answer about parallax.
    ClassDef<ui::UIView>(lookUpClass("SBFWallpaperView"))
        .classMethod<yes>("_allowsParallax")
        .classMethod<yes>("_shouldScaleForParallax")
        .method<wallpaperOptions>("wallpaperOptions")
        .method<wallpaperParallaxEnabled>("parallaxEnabled");
    ClassDef<ui::UIView>(lookUpClass("SBFStaticWallpaperView")).classMethod<yes>("_allowsParallax");
    // Adds no fields, so it uses its superclass's struct as its own. loadPreviewView makes its
    // wallpaper from this class.
    ClassDef<sb::SBFStaticWallpaperView>("SBFScrollableStaticWallpaperView", "SBFStaticWallpaperView")
        .classMethod<yes>("_shouldScaleForParallax");
    ClassDef<SBSUIWallpaperPreviewViewController>("SBSUIWallpaperPreviewViewController", "UIViewController")
        .method<initPreview>("init")
        .method<loadPreviewView>("loadView")
        .method<getField<&SBSUIWallpaperPreviewViewController::motionEnabled>>("motionEnabled")
        .method<setField<&SBSUIWallpaperPreviewViewController::motionEnabled>>("setMotionEnabled:");

    // The icons' editing animation, which the home screen asks for when editing begins.
    ClassDef<ui::UIView>(lookUpClass("SBIconView"))
        .method<allowsEditingAnimation>("allowsEditingAnimation")
        .method<setAllowsEditingAnimation>("setAllowsEditingAnimation:");
}

}  // namespace sys

namespace systemsurfaces {

using namespace rt;

id switcherAnimationSettings() { return sys::sharedSettings("SBFluidSwitcherAnimationSettings"); }
id coverSheetTransitionSettings() { return sys::sharedSettings("CSCoverSheetTransitionSettings"); }
id wakeAnimationSettings() { return sys::sharedSettings("SBFWakeAnimationSettings"); }
id parallaxSettings() { return sys::sharedSettings("SBFParallaxSettings"); }

void setHomeScreenEditing(bool editing) {
    AutoreleasePool pool;
    id root = sys::homeRootFolderView();
    // Asks for a change only when the state differs, so repeating a call does not start the
    // editing animation again.
    if (root && send<bool>(root, "isEditing"_sel) != editing) send(root, "setEditing:animated:"_sel, editing, true);
}

void dismissCoverSheet() {
    AutoreleasePool pool;
    id settings = coverSheetTransitionSettings();
    if (!send<bool>(settings, "iconsFlyIn"_sel)) return;
    // A fly-in still running has to be stopped first: its observer's handle is about to be
    // overwritten and could not be removed afterwards. Stopping also clears the views, so it comes
    // before they are collected.
    sys::stopFlyIn();
    sys::FlyIn& f = sys::flyIn();
    f.views = sys::homeIconViews();
    f.start = device::now();
    f.duration = sys::durationAtSpeed(settings, send<double>(settings, "duration"_sel));
    f.scale = send<double>(settings, "iconFlyInScale"_sel);
    // The icons take their starting size now, since the observer first runs at the end of the turn
    // and they would otherwise stand at their old size until then.
    for (auto& view : f.views) sys::setScale(view, f.scale);
    f.observer = ns::observeTurns(sys::showFlyIn);
}

namespace {

// The backlight's fade: black over every other window, as opaque as the
// backlight is dark, which touches pass through.
struct Backlight {
    // The start and length of the fade; backlightLevel works the brightness out from these two and
    // the clock, so no level is stored.
    double start = 0;
    double duration = 0;
    bool woken = false;
    Ref<ui::UIWindow> window;
    Ref<> shade;
    unsigned long observer = 0;
};

Backlight& backlight() {
    static auto* b = new Backlight;
    return *b;
}

void showBacklight() {
    Backlight& b = backlight();
    double level = backlightLevel();
    // The window and its shade are built on the first call and then reused, shown or hidden as the
    // level requires.
    if (!b.window) {
        b.window = sys::windowAtLevel(sys::kBacklightWindowLevel);
        send(b.window.get(), "setUserInteractionEnabled:"_sel, false);
        b.shade = sys::makeView("UIView", sys::screenBounds());
        send(b.shade.get(), "setBackgroundColor:"_sel, sys::colour("blackColor"));
        send(b.window.get(), "addSubview:"_sel, b.shade.get());
    }
    // At a level of 0.25 the shade is 0.75 opaque. Once fully lit the window is hidden, not just
    // transparent, and the observer goes.
    send(b.shade.get(), "setAlpha:"_sel, 1 - level);
    send(b.window.get(), "setHidden:"_sel, level >= 1);
    if (level >= 1 && b.observer) ns::stopObservingTurns(std::exchange(b.observer, 0));
}

}  // namespace

void wakeScreen(bool liftToWake) {
    AutoreleasePool pool;
    id settings = wakeAnimationSettings();
    double multiplier = send<double>(settings, liftToWake ? "screenMultiplierForLiftToWake"_sel : "screenMultiplierForWake"_sel);
    double fade = send<double>(settings, "backlightFadeDuration"_sel) * multiplier;
    Backlight& b = backlight();
    // Waking again during a fade begins it anew from black, because the level is counted from this
    // time.
    b.start = device::now();
    b.duration = sys::durationAtSpeed(settings, fade);
    b.woken = true;
    // Puts the black up before the turn ends. The observer from an earlier wake, if still there,
    // is reused, so there is one at most.
    showBacklight();
    if (!b.observer) b.observer = ns::observeTurns(showBacklight);
}

double backlightLevel() {
    const Backlight& b = backlight();
    // A screen not yet woken through wakeScreen counts as fully lit, and so does one whose fade
    // has no length, which keeps the division below from a zero divisor.
    if (!b.woken || b.duration <= 0) return 1;
    return std::clamp((device::now() - b.start) / b.duration, 0.0, 1.0);
}

// x and y are shares of a full tilt and are not clamped, so 1 gives the whole slide. Wallpapers in
// a window are visited even when the engine does not run, which puts them back at rest.
void tiltDevice(double x, double y) {
    AutoreleasePool pool;
    sys::startMotionEngine();
    bool runs = sys::motionRuns();
    for (id wallpaper : liveInstances(lookUpClass("SBFWallpaperView")))
        if (send<id>(wallpaper, "window"_sel)) sys::moveWallpaper(wallpaper, x, y, runs);
}

id presentWallpaperPreview() {
    Ref<>& shown = sys::previewController();
    // A second request returns the controller already up and does not stack another preview on it.
    if (shown) return shown;
    AutoreleasePool pool;
    shown = sys::fresh("SBSUIWallpaperPreviewViewController");
    sys::showOnTop(send<id>(shown.get(), "view"_sel));
    return shown;
}

void dismissWallpaperPreview() {
    // Takes the controller out of the slot first, so the preview counts as gone while its view is
    // removed; the local reference keeps it alive until the end.
    Ref<> shown = std::move(sys::previewController());
    if (!shown) return;
    AutoreleasePool pool;
    sys::takeOff(send<id>(shown.get(), "view"_sel));
}

bool renderWallpaperPreview(const std::string& hostPath) {
    // Without a preview no picture is drawn and the answer is false, so a caller cannot take the
    // bare home screen for one.
    if (!sys::previewController()) return false;
    AutoreleasePool pool;
    return sys::renderHost(hostPath);
}

}  // namespace systemsurfaces
