// The lock screen: the redesigned clock (time, date, weather and a battery
// row of our own in the date view, refreshed every second, in the user's
// fonts, sizes and colours, coloured from the wallpaper if asked), and the
// elements that can be hidden, moved or disabled: camera, Today view, fast
// unlock, charging display, lock icon, grabber, unlock text, the reveal hint,
// quick actions, the timer and the status bar.
#include <string>
#include <utility>

#include "Loader.h"
#include "UIKit.h"

namespace {

using namespace ns;

// The hooks read these values at the moment they run, not when they are installed. ARDLoadLS hands
// the struct to the loader before the first hook goes in.
ARD_SETTINGS(ARD_KEYS_LS) settings;

// The trailing slash matters: setFonts joins the chosen font's file name straight onto this
// string.
constexpr const char* kFontsFolder = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Fonts/";
constexpr double kBatteryFontSize = 14;
constexpr double kBatterySymbolSize = 20;
// These two strings are notification names. The cover sheet hooks post them and setStatusBar
// registers for them, so poster and observer must go on using the same constants.
constexpr const char* kHideStatusBar = "hideStatusBar";
constexpr const char* kShowStatusBar = "showStatusBar";

Ref<> refreshTimer;  // made at the first layout pass with the redesign on, never stopped

// The first lookup's result is kept for the life of the process, so later calls cost nothing. A
// class that is not loaded at the first call would stay null here.
Class lockScreenManagerClass() {
    static Class cls = lookUpClass("SBLockScreenManager");
    return cls;
}

Class proudLockControllerClass() {
    static Class cls = lookUpClass("SBUIProudLockContainerViewController");
    return cls;
}

}  // namespace

// The views and colours other code finds by name. Each holds its object
// strongly; storing another releases the one held before. (Written in a
// linkage block: "extern" on a definition with a value draws a warning.)
extern "C" {
// These five are null until dateControllerLoadView has run with the redesign on. They are replaced
// together, through store, so they belong to the same controller's view.
__attribute__((visibility("default"))) rt::id timeLabel = nullptr;
__attribute__((visibility("default"))) rt::id dateLabel = nullptr;
__attribute__((visibility("default"))) rt::id weatherLabel = nullptr;
__attribute__((visibility("default"))) rt::id batteryView = nullptr;
__attribute__((visibility("default"))) rt::id batteryLabel = nullptr;
// Both colours are null until wallpaperSetImage has extracted them, and colourForMode can hand
// that null on.
__attribute__((visibility("default"))) rt::id ARDPrimaryWPColor = nullptr;
__attribute__((visibility("default"))) rt::id ARDSecondaryWPColor = nullptr;
__attribute__((visibility("default"))) rt::id faceIDLock = nullptr;
}

namespace {

// The new object is retained before the old one is released, so storing the object already held
// cannot destroy it. The slot is also switched first, so anything that runs while the old object
// goes away already sees the new one.
void store(id& slot, id object) {
    retain(object);
    release(std::exchange(slot, object));
}

id fresh(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }

id defaultCenter() { return send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel); }

id white() { return send<id>(lookUpClass("UIColor"), "whiteColor"_sel); }

// The colour a colour mode gives: the wallpaper's primary or secondary colour
// (none while not extracted), or the element's hex colour. False for any
// other mode: the element keeps the colour it has.
bool colourForMode(int32_t mode, id hex, id& colour) {
    // True means only that the mode names a source, not that there is a colour: mode 0 before
    // extraction gives true and null. On false the output is left untouched, so callers must go by
    // the return value.
    switch (mode) {
        case 0: colour = ARDPrimaryWPColor; return true;
        case 1: colour = ARDSecondaryWPColor; return true;
        case 2: colour = send<id>(lookUpClass("LUMColorUtils"), "colorFromHex:"_sel, hex); return true;
        default: return false;
    }
}

// A mode such as 3 sends nothing, so the label keeps its present text colour instead of being
// reset to a default.
void colourLabel(id label, int32_t mode, id hex) {
    id colour = nullptr;
    if (colourForMode(mode, hex, colour)) send(label, "setTextColor:"_sel, colour);
}

id weather() { return send<id>(lookUpClass("LUMWeather"), "sharedInstance"_sel); }

// The battery symbol for the state and level. The level's bands are whole
// percentages, so a level between two of them (75.5) counts as the whole
// percentage below it, as the percentage label shows it; below 5 none.
const char* batterySymbolName() {
    // The state is tested before the level, so a device charging at 30 percent gets
    // battery.100.bolt and not battery.50.
    std::string state = text(send<id>(lookUpClass("LUMSystem"), "batteryState"_sel));
    if (state == "Fully Charged" || state == "Charging") return "battery.100.bolt";
    // The cast drops the fraction, which leaves no gaps between the bands: 25.9 becomes 25 and
    // gives battery.25, while 5.9 becomes 5, misses the band that starts at 6 and gives battery.0.
    int level = int(send<double>(lookUpClass("LUMSystem"), "batteryLevel"_sel));
    if (level >= 76 && level <= 100) return "battery.100";
    if (level >= 51 && level <= 75) return "battery.75";
    if (level >= 26 && level <= 50) return "battery.50";
    if (level >= 6 && level <= 25) return "battery.25";
    if (level >= 5) return "battery.0";
    return nullptr;
}

void setBatterySymbol() {
    id configuration = send<id>(lookUpClass("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, kBatterySymbolSize);
    const char* name = batterySymbolName();
    // Without a name the view keeps the image it had. Off the charger, a drop from 5 to 4 percent
    // leaves battery.0 in place.
    if (!name) return;
    id symbol = send<id>(lookUpClass("UIImage"), "systemImageNamed:withConfiguration:"_sel, str(name), configuration);
    // The original rendering mode fixes the white in the image itself. As a template image it
    // would take the image view's tint colour instead.
    send(batteryView, "setImage:"_sel,
         send<id>(symbol, "imageWithTintColor:renderingMode:"_sel, white(), long(UIImageRenderingModeAlwaysOriginal)));
}

void setFonts() {
    // The two arrays run in parallel: index i pairs a label with its size. A further label needs
    // an entry at the same place in both, and a higher bound in both loops below.
    id labels[] = {timeLabel, dateLabel, weatherLabel, batteryLabel};
    double sizes[] = {double(settings.timeSize), double(settings.dateSize), double(settings.weatherSize), kBatteryFontSize};
    Class fonts = lookUpClass("UIFont");
    // A custom font needs the switch on and a choice other than the literal "None". Otherwise the
    // bold system font is used, at the same sizes.
    if (settings.customFontLS && text(settings.chosenFontLS.get()) != "None") {
        id path = str(std::string(kFontsFolder) + text(settings.chosenFontLS.get()));
        for (int i = 0; i < 4; ++i) {
            id name = send<id>(lookUpClass("LUMUtilities"), "fontWithPath:"_sel, path);
            send(labels[i], "setFont:"_sel, send<id>(fonts, "fontWithName:size:"_sel, name, sizes[i]));
        }
        return;
    }
    for (int i = 0; i < 4; ++i) send(labels[i], "setFont:"_sel, send<id>(fonts, "boldSystemFontOfSize:"_sel, sizes[i]));
}

// Climbs until a view has no superview and returns that one. A view that is in no tree is
// therefore its own root.
id topmostSuperview(id view) {
    for (id up = send<id>(view, "superview"_sel); up; up = send<id>(view, "superview"_sel)) view = up;
    return view;
}

// Constraints can tie the five views only to a date view of their own view
// tree; against any other (one made after them, or before, elsewhere) they
// could not be activated at all, so nothing is placed.
bool viewsShareTreeWith(id dateView) {
    // The five views are subviews of the controller's view, so they share a root with the date
    // view only once it sits in that same tree. A date view not yet added anywhere is its own root
    // and fails the comparison below.
    id root = topmostSuperview(dateView);
    for (id view : {timeLabel, dateLabel, weatherLabel, batteryView, batteryLabel})
        if (!view || topmostSuperview(view) != root) return false;
    return true;
}

// The constraints that place the five views now. Whichever date view places
// them next takes this set out first, so one set is ever in force.
Ref<> placement;

// Each constraint has to go through here, because placement is the only record of what to take out
// later. One activated directly would outlive the next setupConstraints and contradict the new
// set.
void activate(id constraint) {
    send(constraint, "setActive:"_sel, true);
    send(placement, "addObject:"_sel, constraint);
}

// The accessor is found by name at run time, so the compiler cannot catch a misspelt anchor; it
// would fail only when the message is sent.
id anchor(id view, const char* name) { return send<id>(view, selector(name)); }

// Sets view's anchor to the other anchor plus the constant. Right and down are positive, so the
// weather label's -8 puts its right edge 8 points inside the date view's. Both anchors must be of
// the same axis, since UIKit refuses to tie a horizontal one to a vertical one.
void constrain(id view, const char* attribute, id other, const char* otherAttribute, double constant) {
    activate(send<id>(anchor(view, attribute), "constraintEqualToAnchor:constant:"_sel, anchor(other, otherAttribute), constant));
}

// ---- methods added to SBFLockScreenDateView ------------------------------------------------------

void setupConstraints(id self, SEL) {
    // Leaving here comes before the old set is touched, so a date view from another tree cannot
    // undo a placement that is in force.
    if (!viewsShareTreeWith(self)) return;
    Class constraints = lookUpClass("NSLayoutConstraint");
    // The old set goes before a new constraint is made. With both active, the five views would be
    // tied to two date views, or twice to one, with conflicting positions.
    if (placement) send(constraints, "deactivateConstraints:"_sel, placement.get());
    // The empty array must be in place before the first activate call below, which adds to it.
    placement = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
    // Left on, this would turn each view's frame into constraints of its own, which would conflict
    // with the ones made here.
    for (id view : {timeLabel, dateLabel, weatherLabel, batteryView, batteryLabel})
        send(view, "setTranslatesAutoresizingMaskIntoConstraints:"_sel, false);
    activate(send<id>(anchor(batteryLabel, "heightAnchor"), "constraintEqualToConstant:"_sel, kBatteryFontSize));
    constrain(batteryLabel, "leftAnchor", self, "leftAnchor", 8);
    // The battery row reads percentage first, then symbol: the label starts 8 points from the left
    // edge and the symbol follows 5 points after the label's right edge, moving as the text grows
    // from "9%" to "100%".
    constrain(batteryView, "leftAnchor", batteryLabel, "rightAnchor", 5);
    constrain(timeLabel, "leftAnchor", self, "leftAnchor", 8);
    constrain(dateLabel, "leftAnchor", self, "leftAnchor", 8);
    constrain(weatherLabel, "rightAnchor", self, "rightAnchor", -8);
    send(weather(), "refreshWeatherData"_sel);
    // The paddings run from the date view's top edge to the centre of a label, not to its top. The
    // weather label has no padding of its own and follows the time's line.
    constrain(timeLabel, "centerYAnchor", self, "topAnchor", double(settings.timePadding));
    constrain(dateLabel, "centerYAnchor", self, "topAnchor", double(settings.datePadding));
    constrain(weatherLabel, "centerYAnchor", timeLabel, "centerYAnchor", 0);
    // The battery row hangs from the date, so datePadding moves it as well. With a padding of 60
    // and a date label 20 high, the date ends at 70 and the symbol starts at 80; the percentage is
    // then centred on the symbol.
    constrain(batteryView, "topAnchor", dateLabel, "bottomAnchor", 10);
    constrain(batteryLabel, "centerYAnchor", batteryView, "centerYAnchor", 0);
}

// This only ever hides. The two views start out visible when dateControllerLoadView makes them, so
// with the setting on there is nothing to do.
void setupIndicators(id, SEL) {
    if (settings.showBatteryLS) return;
    send(batteryLabel, "setHidden:"_sel, true);
    send(batteryView, "setHidden:"_sel, true);
}

// Fills in the texts only; fonts, colours and placement belong to updateLabels. The labels are
// reached through the globals and self serves just to send updateBattery, so it does not matter
// which date view runs it. Layout passes and the timer both call it, so it must bear being
// repeated.
void updateStuff(id self, SEL) {
    send(timeLabel, "setText:"_sel, send<id>(lookUpClass("LUMUtilities"), "timeWithFormat:"_sel, settings.timeFormat.get()));
    send(dateLabel, "setText:"_sel, send<id>(lookUpClass("LUMUtilities"), "dateWithFormat:"_sel, settings.dateFormat.get()));
    send(weather(), "refreshWeatherData"_sel);
    id temperature = send<id>(weather(), "temperature"_sel);
    // A temperature that contains "--" anywhere is cut down to just that, so a reading such as
    // "--°C" shows without its unit.
    send(weatherLabel, "setText:"_sel, contains(temperature, "--") ? str("--") : temperature);
    send(self, "updateBattery"_sel);
}

// Runs from updateStuff and also directly as the observer of battery state changes, so a
// plugged-in charger shows without waiting for the next tick. The selector has no colon, so the
// notification itself is not passed in.
void updateBattery(id, SEL) {
    setBatterySymbol();
    // Cut to a whole number in the same way as in batterySymbolName, so text and symbol agree:
    // 75.5 reads "75%" beside battery.75.
    int level = int(send<double>(lookUpClass("LUMSystem"), "batteryLevel"_sel));
    send(batteryLabel, "setText:"_sel, str(std::to_string(level) + "%"));
}

// ---- methods added to UIStatusBar_Modern --------------------------------------------------------------

void hideStatusBar(id self, SEL) { send(send<id>(self, "statusBar"_sel), "setAlpha:"_sel, 0.0); }
// The counterpart of hideStatusBar. Both change only the alpha, so the bar's hidden flag stays as
// the platform set it, and running either twice has the same result as once.
void showStatusBar(id self, SEL) { send(send<id>(self, "statusBar"_sel), "setAlpha:"_sel, 1.0); }

// ---- SBFLockScreenDateViewController ----------------------------------------------------------------------

Orig<void()> dateControllerLoadViewOrig;
void dateControllerLoadView(id self, SEL cmd) {
    // The original has to make the controller's view first. Asking for the view inside loadView
    // while there is none would start loading it again.
    dateControllerLoadViewOrig(self, cmd);
    if (!settings.redesignedLS) return;
    // When another controller loads its view, its five new views take over the globals. From then
    // on texts, fonts and constraints reach the new ones only.
    store(timeLabel, fresh("UILabel"));
    store(dateLabel, fresh("UILabel"));
    store(weatherLabel, fresh("UILabel"));
    store(batteryView, fresh("UIImageView"));
    store(batteryLabel, fresh("UILabel"));
    id view = send<id>(self, "view"_sel);
    for (id subview : {timeLabel, dateLabel, weatherLabel, batteryView, batteryLabel}) send(view, "addSubview:"_sel, subview);
}

// ---- SBFLockScreenDateView --------------------------------------------------------------------------------

Orig<id(CGRect)> dateViewInitOrig;
id dateViewInitWithFrame(id self, SEL cmd, CGRect frame) {
    if (settings.redesignedLS) {
        send(self, "updateStuff"_sel);
        // UIDevice posts battery state changes only while monitoring is on, so the observer added
        // next depends on this line. Changes of level alone are picked up by the refresh every
        // second.
        send(send<id>(lookUpClass("UIDevice"), "currentDevice"_sel), "setBatteryMonitoringEnabled:"_sel, true);
        send(defaultCenter(), "addObserver:selector:name:object:"_sel, self, "updateBattery"_sel,
             str(UIDeviceBatteryStateDidChangeNotification), static_cast<id>(nullptr));
    }
    return dateViewInitOrig(self, cmd, frame);
}

Orig<void()> dateViewDidMoveToWindowOrig;
void dateViewDidMoveToWindow(id self, SEL cmd) {
    dateViewDidMoveToWindowOrig(self, cmd);
    if (!settings.redesignedLS) return;
    // The platform's own time and subtitle views stay in the tree and are merely hidden, so
    // platform code that still refers to them keeps working on real objects.
    for (const char* name : {"_timeLabel", "_dateSubtitleView", "_customSubtitleView"}) send(ivar(self, name), "setHidden:"_sel, true);
}

Orig<void(double)> setAlignmentPercentOrig;
void setAlignmentPercent(id self, SEL cmd, double percent) {
    // With the redesign on, the caller's percentage is dropped and the original gets the same -1
    // each time; otherwise it passes through unchanged.
    setAlignmentPercentOrig(self, cmd, settings.redesignedLS ? -1.0 : percent);
}

Orig<void(double)> setDateToTimeStretchOrig;
// Unlike its neighbours this does not ask for the redesign: the stretch is held at 0 whenever the
// module is enabled.
void setDateToTimeStretch(id self, SEL cmd, double) { setDateToTimeStretchOrig(self, cmd, 0.0); }

Orig<void()> dateViewLayoutSubviewsOrig;
void dateViewLayoutSubviews(id self, SEL cmd) {
    dateViewLayoutSubviewsOrig(self, cmd);
    if (!settings.redesignedLS) return;
    send(self, "updateStuff"_sel);
    // One timer serves the whole process, however many date views are laid out. NSTimer holds its
    // target strongly, so the first date view stays alive with it. Its ticks still reach labels
    // made later, because updateStuff writes through the globals.
    if (refreshTimer) return;
    refreshTimer = send<id>(lookUpClass("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:"_sel, 1.0,
                            self, "updateStuff"_sel, static_cast<id>(nullptr), true);
}

Orig<void()> updateLabelsOrig;
// The styling pass, run whenever the platform updates its labels. Fonts, places, alignments and
// colours are set here and not on the timer, so a change in any of them shows at the next such
// update, not at the next tick.
void updateLabels(id self, SEL cmd) {
    updateLabelsOrig(self, cmd);
    if (!settings.redesignedLS) return;
    setBatterySymbol();
    setFonts();
    send(self, "setupConstraints"_sel);
    send(timeLabel, "setTextAlignment:"_sel, long(NSTextAlignmentLeft));
    send(dateLabel, "setTextAlignment:"_sel, long(NSTextAlignmentLeft));
    send(weatherLabel, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
    send(batteryLabel, "setTextAlignment:"_sel, long(NSTextAlignmentLeft));
    // The colour is looked up again in each pass, so a label in a wallpaper mode that was styled
    // before the extraction gets its colour at the next one.
    colourLabel(dateLabel, settings.dateColorMode, settings.dateColor.get());
    colourLabel(timeLabel, settings.timeColorMode, settings.timeColor.get());
    colourLabel(weatherLabel, settings.weatherColorMode, settings.weatherColor.get());
    send(batteryLabel, "setTextColor:"_sel, white());
    send(self, "setupIndicators"_sel);
}

// ---- SBLockScreenPreviewView ---------------------------------------------------------------------------------

Orig<void(unsigned long)> setupPreviewDateViewOrig;
void setupPreviewDateView(id self, SEL cmd, unsigned long options) {
    // Without the original call the preview's date view is not set up at all, rather than being
    // set up and then hidden.
    if (settings.redesignedLS) return;
    setupPreviewDateViewOrig(self, cmd, options);
}

// ---- CSProminentDisplayView ------------------------------------------------------------------------------------

bool transientSubtitlesSilenced() { return settings.hideCharging || settings.redesignedLS; }

Orig<void()> prominentDidMoveToWindowOrig;
void prominentDidMoveToWindow(id self, SEL cmd) {
    prominentDidMoveToWindowOrig(self, cmd);
    if (!settings.redesignedLS) return;
    for (const char* name : {"_timeView", "_subtitleView", "_customSubtitleView"}) send(ivar(self, name), "setHidden:"_sel, true);
}

Orig<void(id)> showTransientSubtitleOrig;
// The view is not inspected: with either setting on, all transient subtitles are dropped, not just
// the charging one. The delayed variant and the two pending-queue hooks below ask the same
// question, so a subtitle cannot come in by another path.
void showTransientSubtitle(id self, SEL cmd, id view) {
    if (transientSubtitlesSilenced()) return;
    showTransientSubtitleOrig(self, cmd, view);
}

Orig<void(id, double)> showTransientSubtitleLaterOrig;
void showTransientSubtitleLater(id self, SEL cmd, id view, double delay) {
    if (transientSubtitlesSilenced()) return;
    showTransientSubtitleLaterOrig(self, cmd, view, delay);
}

Orig<void()> transitionToNextPendedOrig;
void transitionToNextPended(id self, SEL cmd) {
    if (transientSubtitlesSilenced()) return;
    transitionToNextPendedOrig(self, cmd);
}

Orig<void(double)> transitionToNextPendedLaterOrig;
void transitionToNextPendedLater(id self, SEL cmd, double delay) {
    if (transientSubtitlesSilenced()) return;
    transitionToNextPendedLaterOrig(self, cmd, delay);
}

// ---- SBFStaticWallpaperImageView --------------------------------------------------------------------------------

Orig<void(id)> wallpaperSetImageOrig;
void wallpaperSetImage(id self, SEL cmd, id image) {
    wallpaperSetImageOrig(self, cmd, image);
    // One colour found is enough to end the extraction for good: later wallpapers do not change
    // it. Only if both came back null does the next image get a try.
    if (ARDPrimaryWPColor || ARDSecondaryWPColor) return;
    store(ARDPrimaryWPColor, send<id>(lookUpClass("LUMColor"), "primaryColor:"_sel, image));
    store(ARDSecondaryWPColor, send<id>(lookUpClass("LUMColor"), "secondaryColor:"_sel, image));
}

// ---- SBMainDisplayPolicyAggregator -------------------------------------------------------------------------------

Orig<bool(id*)> allowsCameraOrig;
// With the setting on, the original is not asked, so nothing is written to explanation.
bool allowsCamera(id self, SEL cmd, id* explanation) {
    return settings.disableCameraLS ? false : allowsCameraOrig(self, cmd, explanation);
}

Orig<bool(id*)> allowsLockScreenTodayViewOrig;
bool allowsLockScreenTodayView(id self, SEL cmd, id* explanation) {
    return settings.disableTodayViewLS ? false : allowsLockScreenTodayViewOrig(self, cmd, explanation);
}

Orig<bool(id*)> allowsTodayViewOrig;
// Shares its setting with the hook above, so the general Today view capability is refused along
// with the lock screen's own.
bool allowsTodayView(id self, SEL cmd, id* explanation) {
    return settings.disableTodayViewLS ? false : allowsTodayViewOrig(self, cmd, explanation);
}

// ---- CSCoverSheetViewController ------------------------------------------------------------------------------------

Orig<void(bool)> setAuthenticatedOrig;
void setAuthenticated(id self, SEL cmd, bool authenticated) {
    // The original goes first, so the controller has taken in the new state before an unlock is
    // requested on the strength of it.
    setAuthenticatedOrig(self, cmd, authenticated);
    if (!settings.fastUnlock || !authenticated) return;
    id list = send<id>(send<id>(self, "mainPageContentViewController"_sel), "combinedListViewController"_sel);
    // A list with content stops the fast unlock, so the user stays on the lock screen with the
    // notifications in view.
    if (send<bool>(list, "hasContent"_sel)) return;
    send(send<id>(lockScreenManagerClass(), "sharedInstance"_sel), "lockScreenViewControllerRequestsUnlock"_sel);
}

Orig<void(bool, bool, bool)> transitionChargingViewOrig;
void transitionChargingView(id self, SEL cmd, bool visible, bool showBattery, bool animated) {
    // The original still runs, but is told to show nothing, so its own bookkeeping goes on. The
    // subtitle hook below does the same, though its last two flags come in another order:
    // animated, then force.
    if (settings.hideCharging) visible = showBattery = animated = false;
    transitionChargingViewOrig(self, cmd, visible, showBattery, animated);
}

Orig<void(bool, bool, bool)> transitionChargingSubtitleOrig;
void transitionChargingSubtitle(id self, SEL cmd, bool visible, bool animated, bool force) {
    if (settings.hideCharging) visible = animated = force = false;
    transitionChargingSubtitleOrig(self, cmd, visible, animated, force);
}

Orig<void(bool)> coverSheetWillAppearOrig;
// The notification centre delivers a post before returning, so the observing bars are already
// transparent when this method ends.
void coverSheetWillAppear(id self, SEL cmd, bool animated) {
    coverSheetWillAppearOrig(self, cmd, animated);
    if (settings.hideStatusBarLS) send(defaultCenter(), "postNotificationName:object:"_sel, str(kHideStatusBar), static_cast<id>(nullptr));
}

Orig<void(bool)> coverSheetWillDisappearOrig;
// Must stay paired with the post in coverSheetWillAppear, under the same setting; without it the
// bars would remain at alpha 0 after the lock screen has gone.
void coverSheetWillDisappear(id self, SEL cmd, bool animated) {
    coverSheetWillDisappearOrig(self, cmd, animated);
    if (settings.hideStatusBarLS) send(defaultCenter(), "postNotificationName:object:"_sel, str(kShowStatusBar), static_cast<id>(nullptr));
}

// ---- UIStatusBar_Modern ----------------------------------------------------------------------------------------------

Orig<void(id)> setStatusBarOrig;
// The observer is this wrapper and not the bar inside it. hideStatusBar and showStatusBar ask for
// the bar when they run, so they act on whichever one is set by then. Each call registers anew, so
// one post can run them several times.
void setStatusBar(id self, SEL cmd, id statusBar) {
    setStatusBarOrig(self, cmd, statusBar);
    if (!settings.hideStatusBarLS) return;
    send(defaultCenter(), "addObserver:selector:name:object:"_sel, self, "hideStatusBar"_sel, str(kHideStatusBar), static_cast<id>(nullptr));
    send(defaultCenter(), "addObserver:selector:name:object:"_sel, self, "showStatusBar"_sel, str(kShowStatusBar), static_cast<id>(nullptr));
}

// ---- CSTeachableMomentsContainerView and SBUICallToActionLabel ------------------------------------------------------------

Orig<void()> teachableDidMoveToWindowOrig;
void teachableDidMoveToWindow(id self, SEL cmd) {
    teachableDidMoveToWindowOrig(self, cmd);
    if (settings.hideGrabber) send(send<id>(self, "controlCenterGrabberContainerView"_sel), "setHidden:"_sel, true);
}

Orig<void()> layoutCallToActionLabelOrig;
void layoutCallToActionLabel(id self, SEL cmd) {
    layoutCallToActionLabelOrig(self, cmd);
    if (settings.hideUnlockText) send(ivar(self, "_callToActionLabel"), "setHidden:"_sel, true);
}

Orig<void()> callToActionLayoutSubviewsOrig;
// The text is hidden at three points: when the container lays it out, when the label lays itself
// out and when its text changes. Hiding again after each original call undoes any showing done in
// it.
void callToActionLayoutSubviews(id self, SEL cmd) {
    callToActionLayoutSubviewsOrig(self, cmd);
    if (settings.hideUnlockText) send(self, "setHidden:"_sel, true);
}

Orig<void(id)> updateCallToActionTextOrig;
void updateCallToActionText(id self, SEL cmd, id language) {
    updateCallToActionTextOrig(self, cmd, language);
    if (settings.hideUnlockText) send(self, "setHidden:"_sel, true);
}

// ---- the lock icon ------------------------------------------------------------------------------------------------------

Orig<void(bool)> lockSetHiddenOrig;
// A request to show becomes a request to hide while hideLock is on; a request to hide passes
// through either way.
void lockSetHidden(id self, SEL cmd, bool hidden) { lockSetHiddenOrig(self, cmd, hidden || settings.hideLock); }

Orig<id(CGRect)> lockInitOrig;
id lockInitWithFrame(id self, SEL cmd, CGRect frame) {
    store(faceIDLock, self);
    return lockInitOrig(self, cmd, frame);
}

Orig<void(CGRect)> lockSetFrameOrig;
void lockSetFrame(id self, SEL cmd, CGRect frame) {
    lockSetFrameOrig(self, cmd, frame);
    if (!settings.redesignedLS) return;
    CGPoint centre = send<CGPoint>(self, "center"_sel);
    // Moves the icon to a quarter of its distance from the left, plus 8: a centre of (200, 60)
    // with a padding of 10 becomes (58, 70). The original has just set the platform's frame, so
    // the sum starts from a fresh centre. Applied to its own result, 58 would shrink to 22.5.
    send(self, "setCenter:"_sel, CGPointMake(centre.x * 0.25 + 8, centre.y + double(settings.faceIDPadding)));
}

Orig<void(id)> lockSetContentColorOrig;
void lockSetContentColor(id self, SEL cmd, id colour) {
    if (!settings.redesignedLS) return lockSetContentColorOrig(self, cmd, colour);
    id chosen = nullptr;
    // With the redesign on, the platform's colour is never used: modes 0 to 2 replace it, and with
    // any other mode the call is dropped, so the icon keeps its last colour.
    if (colourForMode(settings.faceIDColorMode, settings.faceIDColor.get(), chosen)) lockSetContentColorOrig(self, cmd, chosen);
}

Orig<void()> statusBarLockDidMoveToWindowOrig;
void statusBarLockDidMoveToWindow(id self, SEL cmd) {
    statusBarLockDidMoveToWindowOrig(self, cmd);
    if (settings.hideLock) send(self, "setHidden:"_sel, true);
}

Orig<void()> biometricFailureOrig;
void updateLockForBiometricMatchFailure(id self, SEL cmd) {
    if (settings.redesignedLS) return;
    biometricFailureOrig(self, cmd);
}

Orig<void()> morphingLabelDidMoveToWindowOrig;
void morphingLabelDidMoveToWindow(id self, SEL cmd) {
    if (!settings.redesignedLS) return morphingLabelDidMoveToWindowOrig(self, cmd);
    // Only a label that belongs to the lock's container controller is taken out; morphing labels
    // elsewhere stay in their views.
    if (isKindOf(send<id>(self, "_viewControllerForAncestor"_sel), proudLockControllerClass()))
        send(self, "removeFromSuperview"_sel);
}

// ---- the notification list, quick actions and the timer ------------------------------------------------------------------

Orig<void()> revealHintLayoutSubviewsOrig;
void revealHintLayoutSubviews(id self, SEL cmd) {
    revealHintLayoutSubviewsOrig(self, cmd);
    if (settings.hideNoOlder) send(self, "setHidden:"_sel, true);
}

Orig<void()> quickActionsViewDidLoadOrig;
void quickActionsViewDidLoad(id self, SEL cmd) {
    // The original comes first so that whatever it does to the view while loading cannot undo the
    // hiding.
    quickActionsViewDidLoadOrig(self, cmd);
    if (settings.hideQuickActions) send(send<id>(self, "view"_sel), "setHidden:"_sel, true);
}

// The object being made came from alloc, which hands it to the autorelease
// pool; giving back none is all it takes for it to go.
Orig<id(CGRect)> timerInitOrig;
id timerInitWithFrame(id self, SEL cmd, CGRect frame) {
    if (settings.hideTimerLS) return core::initialiseNothing(self);
    return timerInitOrig(self, cmd, frame);
}

Orig<UIEdgeInsets()> listInsetsOrig;
UIEdgeInsets listViewDefaultContentInsets(id self, SEL cmd) {
    UIEdgeInsets insets = listInsetsOrig(self, cmd);
    // Only the top changes: a platform inset of 100 with a padding of 50 gives 150. The original
    // is asked each time, so the padding does not add up over repeated calls.
    if (settings.redesignedLS) insets.top += double(settings.notificationPadding);
    return insets;
}

}  // namespace

ARD_EXPORT void ARDLoadLS() {
    core::Loader loader(settings);
    // When the module is off, not one hook is installed. When it is on, all of them are, whatever
    // the single settings say, and each replacement decides for itself when called.
    if (!loader.enabled()) return;
    hook("SBFLockScreenDateViewController", "loadView", dateControllerLoadView, dateControllerLoadViewOrig);
    hook("SBFLockScreenDateView", "initWithFrame:", dateViewInitWithFrame, dateViewInitOrig);
    hook("SBFLockScreenDateView", "didMoveToWindow", dateViewDidMoveToWindow, dateViewDidMoveToWindowOrig);
    hook("SBFLockScreenDateView", "setAlignmentPercent:", setAlignmentPercent, setAlignmentPercentOrig);
    hook("SBFLockScreenDateView", "setDateToTimeStretch:", setDateToTimeStretch, setDateToTimeStretchOrig);
    hook("SBFLockScreenDateView", "layoutSubviews", dateViewLayoutSubviews, dateViewLayoutSubviewsOrig);
    hook("SBFLockScreenDateView", "_updateLabels", updateLabels, updateLabelsOrig);
    hook("SBLockScreenPreviewView", "_setupDateViewWithOptions:", setupPreviewDateView, setupPreviewDateViewOrig);
    hook("CSProminentDisplayView", "didMoveToWindow", prominentDidMoveToWindow, prominentDidMoveToWindowOrig);
    hook("CSProminentDisplayView", "_showTransientSubtitleView:", showTransientSubtitle, showTransientSubtitleOrig);
    hook("CSProminentDisplayView", "_showTransientSubtitleView:withDelay:", showTransientSubtitleLater,
         showTransientSubtitleLaterOrig);
    hook("CSProminentDisplayView", "_transitionToNextPendedSubtitleIfNecessary", transitionToNextPended,
         transitionToNextPendedOrig);
    hook("CSProminentDisplayView", "_transitionToNextPendedSubtitleIfNecessaryWithDelay:", transitionToNextPendedLater,
         transitionToNextPendedLaterOrig);
    hook("SBFStaticWallpaperImageView", "setImage:", wallpaperSetImage, wallpaperSetImageOrig);
    hook("SBMainDisplayPolicyAggregator", "_allowsCapabilityLockScreenCameraWithExplanation:", allowsCamera, allowsCameraOrig);
    hook("SBMainDisplayPolicyAggregator", "_allowsCapabilityLockScreenTodayViewWithExplanation:", allowsLockScreenTodayView,
         allowsLockScreenTodayViewOrig);
    hook("SBMainDisplayPolicyAggregator", "_allowsCapabilityTodayViewWithExplanation:", allowsTodayView, allowsTodayViewOrig);
    hook("CSCoverSheetViewController", "setAuthenticated:", setAuthenticated, setAuthenticatedOrig);
    hook("CSCoverSheetViewController", "_transitionChargingViewToVisible:showBattery:animated:", transitionChargingView,
         transitionChargingViewOrig);
    hook("CSCoverSheetViewController", "_transitionChargingDateSubtitleToVisible:animated:force:", transitionChargingSubtitle,
         transitionChargingSubtitleOrig);
    hook("CSCoverSheetViewController", "viewWillAppear:", coverSheetWillAppear, coverSheetWillAppearOrig);
    hook("CSCoverSheetViewController", "viewWillDisappear:", coverSheetWillDisappear, coverSheetWillDisappearOrig);
    hook("UIStatusBar_Modern", "setStatusBar:", setStatusBar, setStatusBarOrig);
    hook("CSTeachableMomentsContainerView", "didMoveToWindow", teachableDidMoveToWindow, teachableDidMoveToWindowOrig);
    hook("CSTeachableMomentsContainerView", "_layoutCallToActionLabel", layoutCallToActionLabel, layoutCallToActionLabelOrig);
    hook("SBUICallToActionLabel", "layoutSubviews", callToActionLayoutSubviews, callToActionLayoutSubviewsOrig);
    hook("SBUICallToActionLabel", "_updateLabelTextWithLanguage:", updateCallToActionText, updateCallToActionTextOrig);
    hook("SBUIProudLockIconView", "setHidden:", lockSetHidden, lockSetHiddenOrig);
    hook("SBUIProudLockIconView", "initWithFrame:", lockInitWithFrame, lockInitOrig);
    hook("SBUIProudLockIconView", "setFrame:", lockSetFrame, lockSetFrameOrig);
    hook("SBUIProudLockIconView", "setContentColor:", lockSetContentColor, lockSetContentColorOrig);
    hook("_UIStatusBarLockView", "didMoveToWindow", statusBarLockDidMoveToWindow, statusBarLockDidMoveToWindowOrig);
    hook("SBUIProudLockContainerViewController", "updateLockForBiometricMatchFailure", updateLockForBiometricMatchFailure,
         biometricFailureOrig);
    hook("UIMorphingLabel", "didMoveToWindow", morphingLabelDidMoveToWindow, morphingLabelDidMoveToWindowOrig);
    hook("NCNotificationListSectionRevealHintView", "layoutSubviews", revealHintLayoutSubviews, revealHintLayoutSubviewsOrig);
    hook("CSQuickActionsViewController", "viewDidLoad", quickActionsViewDidLoad, quickActionsViewDidLoadOrig);
    hook("CSTimerView", "initWithFrame:", timerInitWithFrame, timerInitOrig);
    hook("CSCombinedListViewController", "_listViewDefaultContentInsets", listViewDefaultContentInsets, listInsetsOrig);
    // These selectors do not exist on the platform's classes. The hooks above, the timer and the
    // notification centre send them by name, so they must be added before a hooked method runs.
    // The encoding "v@:" stands for no result and no arguments beyond self and the selector.
    addMethod("SBFLockScreenDateView", "setupConstraints", setupConstraints, "v@:");
    addMethod("SBFLockScreenDateView", "setupIndicators", setupIndicators, "v@:");
    addMethod("SBFLockScreenDateView", "updateStuff", updateStuff, "v@:");
    addMethod("SBFLockScreenDateView", "updateBattery", updateBattery, "v@:");
    addMethod("UIStatusBar_Modern", "hideStatusBar", hideStatusBar, "v@:");
    addMethod("UIStatusBar_Modern", "showStatusBar", showStatusBar, "v@:");
}
