// The power menu: the power-off slider cycles through the actions of the
// mode table on each knob tap and performs the selected one when the slide
// completes. The mode table is held by an ARDPreferences object that the
// loader makes first, whatever the master switch says; the current mode
// index starts at 0 with the process and is shared by every slider in it.
#include <functional>
#include <string>
#include <utility>

#include "Loader.h"
#include "UIKit.h"

namespace {

using namespace ns;

constexpr const char* kModeTablePath = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/ZuzedOde.plist";
constexpr const char* kSettingsFilePath = "/var/jb/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";

ARD_SETTINGS(ARD_KEYS_PM) settings;
Ref<> sharedPreferences;

Class preferencesClass();

id dictionaryAt(const char* path) {
    id read = send<id>(lookUpClass("NSDictionary"), "dictionaryWithContentsOfFile:"_sel, str(path));
    return isKindOf(read, lookUpClass("NSDictionary")) ? read : nullptr;
}

// The mode table as a mutable dictionary whose entries are mutable too, so
// the settings can override single fields of an entry.
id readModeTable() {
    id table = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
    id file = dictionaryAt(kModeTablePath);
    id names = send<id>(file, "allKeys"_sel);
    for (unsigned long i = 0; i < count(names); ++i) {
        id name = objectAt(names, i);
        id entry = send<id>(file, "objectForKey:"_sel, name);
        bool isEntry = isKindOf(entry, lookUpClass("NSDictionary"));
        send(table, "setObject:forKey:"_sel, isEntry ? autorelease(send<id>(entry, "mutableCopy"_sel)) : entry, name);
    }
    return table;
}

// A present setting replaces the field, except an empty string, which
// leaves the file's value; an entry that is not a dictionary is left alone.
void applyOverrides(id table, id settingsFile, const char* suffix, const char* field) {
    id names = send<id>(table, "allKeys"_sel);
    for (unsigned long i = 0; i < count(names); ++i) {
        id name = objectAt(names, i);
        id value = send<id>(settingsFile, "objectForKey:"_sel, send<id>(name, "stringByAppendingString:"_sel, str(suffix)));
        if (!value || (isStringObject(value) && text(value).empty())) continue;
        id entry = send<id>(table, "objectForKey:"_sel, name);
        if (isKindOf(entry, lookUpClass("NSMutableDictionary"))) send(entry, "setObject:forKey:"_sel, value, str(field));
    }
}

id preferencesInit(id self, SEL cmd) {
    self = sendSuper<id>(preferencesClass(), self, cmd);
    if (!self) return nullptr;
    id table = readModeTable();
    if (id settingsFile = dictionaryAt(kSettingsFilePath)) {
        applyOverrides(table, settingsFile, "-Toggle", "enabled");
        applyOverrides(table, settingsFile, "-String", "string");
    }
    setIvarObject(self, "_preferences", autorelease(send<id>(table, "copy"_sel)));
    setIvarObject(self, "_modes", send<id>(table, "allKeys"_sel));
    return self;
}

id modes(id self, SEL) { return ivar(self, "_modes"); }
id preferences(id self, SEL) { return ivar(self, "_preferences"); }

// The first mode, in the order of `modes`, whose "index" is the one asked for.
id modeForIndex(id self, SEL, int index) {
    id names = send<id>(self, "modes"_sel);
    id table = send<id>(self, "preferences"_sel);
    for (unsigned long i = 0; i < count(names); ++i) {
        id name = objectAt(names, i);
        id entry = send<id>(table, "objectForKey:"_sel, name);
        if (!isKindOf(entry, lookUpClass("NSDictionary"))) continue;
        id value = objectForKey(entry, "index");
        if (value && respondsTo(value, "intValue"_sel) && send<int>(value, "intValue"_sel) == index) return name;
    }
    return nullptr;
}

id valueForSpecifierMode(id self, SEL, id specifier, id mode) {
    id entry = send<id>(send<id>(self, "preferences"_sel), "objectForKey:"_sel, mode);
    return isKindOf(entry, lookUpClass("NSDictionary")) ? send<id>(entry, "objectForKey:"_sel, specifier) : nullptr;
}

id field(id self, const char* name, id mode) { return send<id>(self, "valueForSpecifier:mode:"_sel, str(name), mode); }

id iconForMode(id self, SEL, id mode) {
    id symbol = field(self, "symbol", mode);
    return isStringObject(symbol) ? send<id>(lookUpClass("UIImage"), "systemImageNamed:"_sel, symbol) : nullptr;
}

id tintColorForMode(id self, SEL, id mode) {
    static constexpr std::pair<const char*, const char*> kColours[] = {
        {"blue", "systemBlueColor"}, {"orange", "systemOrangeColor"}, {"purple", "systemPurpleColor"},
        {"red", "systemRedColor"},   {"yellow", "systemYellowColor"},
    };
    std::string name = text(field(self, "color", mode));
    for (auto [colour, factory] : kColours)
        if (name == colour) return send<id>(lookUpClass("UIColor"), selector(factory));
    return nullptr;
}

// One text per index from 0 up; an index without a mode or a text keeps its
// place with an empty text, so the list still lines up with the indices.
id trackTexts(id self, SEL) {
    id texts = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
    unsigned long modeCount = count(send<id>(self, "modes"_sel));
    for (unsigned long i = 0; i < modeCount; ++i) {
        id value = field(self, "string", send<id>(self, "modeForIndex:"_sel, int(i)));
        send(texts, "addObject:"_sel, isStringObject(value) ? value : str(""));
    }
    return autorelease(send<id>(texts, "copy"_sel));
}

// The power-off text changes in its entry, and `preferences` becomes a fresh
// immutable dictionary of the same entries. Without a text or a "PowerDown"
// entry that can take one, nothing changes.
void setPowerDownTrackText(id self, SEL, id trackText) {
    id entry = send<id>(send<id>(self, "preferences"_sel), "objectForKey:"_sel, str("PowerDown"));
    if (!trackText || !isKindOf(entry, lookUpClass("NSMutableDictionary"))) return;
    send(entry, "setObject:forKey:"_sel, trackText, str("string"));
    setIvarObject(self, "_preferences",
                  send<id>(lookUpClass("NSDictionary"), "dictionaryWithDictionary:"_sel, send<id>(self, "preferences"_sel)));
}

Class makePreferencesClass() {
    Class made = allocateClassPair(lookUpClass("NSObject"), "ARDPreferences");
    addIvar(made, "_modes", "@");
    addIvar(made, "_preferences", "@");
    addMethod(made, "init"_sel, preferencesInit, "@@:");
    addMethod(made, "modeForIndex:"_sel, modeForIndex, "@@:i");
    addMethod(made, "valueForSpecifier:mode:"_sel, valueForSpecifierMode, "@@:@@");
    addMethod(made, "iconForMode:"_sel, iconForMode, "@@:@");
    addMethod(made, "tintColorForMode:"_sel, tintColorForMode, "@@:@");
    addMethod(made, "trackTexts"_sel, trackTexts, "@@:");
    addMethod(made, "setPowerDownTrackText:"_sel, setPowerDownTrackText, "v@:@");
    addMethod(made, "preferences"_sel, preferences, "@@:");
    addMethod(made, "modes"_sel, modes, "@@:");
    addProperty(made, "modes", {{"T", "@\"NSArray\""}, {"R", ""}, {"V", "_modes"}});
    addProperty(made, "preferences", {{"T", "@\"NSDictionary\""}, {"R", ""}, {"V", "_preferences"}});
    registerClassPair(made);
    return made;
}

// ---- the current mode --------------------------------------------------------------

int32_t currentIndex = 0;

id currentMode() { return send<id>(sharedPreferences, "modeForIndex:"_sel, int(currentIndex)); }
// The table and the settings are files a user may edit: a text that is not
// a string counts as none, as trackTexts counts it.
id textOf(id mode) {
    id text = field(sharedPreferences, "string", mode);
    return isStringObject(text) ? text : nullptr;
}
id iconOf(id mode) { return send<id>(sharedPreferences, "iconForMode:"_sel, mode); }

// Shows a mode on a slider: its text in the track, its symbol on the knob.
// A new track text lays the slider out again, so a text the track already
// shows is not set again: showing the mode on every layout pass would
// otherwise never let the slider rest.
void showMode(id slider, id mode) {
    id trackText = textOf(mode);
    if (!isEqual(send<id>(slider, "trackText"_sel), trackText)) send(slider, "setTrackText:"_sel, trackText);
    send(slider, "setNewKnobImage:"_sel, iconOf(mode));
}

// One step on, past the last entry of the table back to the first.
void advanceMode() {
    int64_t next = int64_t(currentIndex) + 1;
    if (next >= int64_t(count(send<id>(sharedPreferences, "modes"_sel)))) next = 0;
    currentIndex = int32_t(next);
}

char knobTapKey;  // its address keys, on a knob view, the tap recogniser put there

void animate(double duration, std::function<void()> body, std::function<void()> then = {}) {
    id animations = makeBlock<void()>(std::move(body));
    if (!then) {
        send(lookUpClass("UIView"), "animateWithDuration:animations:"_sel, duration, static_cast<BlockObject*>(animations));
        return;
    }
    id completion = makeBlock<void(bool)>([then = std::move(then)](bool) { then(); });
    send(lookUpClass("UIView"), "animateWithDuration:animations:completion:"_sel, duration,
         static_cast<BlockObject*>(animations), static_cast<BlockObject*>(completion));
}

// ---- methods added to _UIActionSlider --------------------------------------------------

id knobImageView(id self, SEL) { return ivar(self, "_knobImageView"); }

void setNewKnobImage(id self, SEL, id image) {
    id knobImage = send<id>(self, "knobImageView"_sel);
    send(knobImage, "setImage:"_sel, send<id>(image, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate)));
    send(knobImage, "setTintColor:"_sel, send<id>(sharedPreferences, "tintColorForMode:"_sel, currentMode()));
}

// Fade out, step to the next mode and show it, fade back in.
void knobTapped(id self, SEL) {
    Ref<> slider(self);
    animate(0.45, [slider] { send(slider.get(), "setAlpha:"_sel, 0.0); }, [slider] {
        animate(0.1, [slider] {
            advanceMode();
            showMode(slider, currentMode());
        }, [slider] { animate(0.45, [slider] { send(slider.get(), "setAlpha:"_sel, 1.0); }); });
    });
}

// ---- SBPowerDownViewController -----------------------------------------------------------

// The knob's tap recogniser, put on the knob once: layout passes come often,
// and a second recogniser on the same knob would only pile up.
void attachKnobTap(id controller) {
    id slider = ivar(ivar(controller, "_powerDownView"), "_actionSlider");
    id knob = send<id>(slider, "_knobView"_sel);
    if (!slider || !knob) return;
    id attached = associatedObject(knob, &knobTapKey);
    if (attached && send<id>(attached, "view"_sel) == knob) return;
    id tap = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                              slider, "knobTapped"_sel));
    send(tap, "setNumberOfTapsRequired:"_sel, 1ul);
    send(knob, "addGestureRecognizer:"_sel, tap);
    setAssociatedObject(knob, &knobTapKey, tap, Association::retainNonatomic);
}

Orig<void()> viewDidLayoutSubviewsOrig;
void viewDidLayoutSubviews(id self, SEL cmd) {
    viewDidLayoutSubviewsOrig(self, cmd);
    if (settings.zuzedOde) attachKnobTap(self);
}

// The selected mode's action instead of the power-off; the power-off for
// "PowerDown", for a mode without an action and for no mode.
Orig<void(id)> powerDownViewDidCompleteSlideOrig;
void powerDownViewDidCompleteSlide(id self, SEL cmd, id powerDownView) {
    if (!settings.zuzedOde) return powerDownViewDidCompleteSlideOrig(self, cmd, powerDownView);
    static constexpr std::pair<const char*, const char*> kActions[] = {
        {"Reboot", "reboot"}, {"Respring", "respring"}, {"SafeMode", "safemode"}, {"UICache", "uicache"}};
    std::string mode = text(currentMode());
    for (auto [name, action] : kActions)
        if (mode == name) return send(lookUpClass("LUMPowerUtils"), selector(action));
    powerDownViewDidCompleteSlideOrig(self, cmd, powerDownView);
}

// ---- _UIActionSlider ------------------------------------------------------------------------

Orig<void()> sliderLayoutSubviewsOrig;
void sliderLayoutSubviews(id self, SEL cmd) {
    sliderLayoutSubviewsOrig(self, cmd);
    if (settings.zuzedOde) showMode(self, currentMode());
}

// ---- SBPowerDownView ---------------------------------------------------------------------------

Orig<void()> idleTimerFiredOrig;
void idleTimerFired(id self, SEL cmd) {
    idleTimerFiredOrig(self, cmd);
    if (settings.zuzedOde) currentIndex = 0;
}

Orig<void()> cancelButtonTappedOrig;
void cancelButtonTapped(id self, SEL cmd) {
    cancelButtonTappedOrig(self, cmd);
    if (settings.zuzedOde) currentIndex = 0;
}

Class preferencesClass() {
    static Class cls = makePreferencesClass();
    return cls;
}

}  // namespace

// The class, once made, for whoever looks for it among the library's names.
extern "C" {
ARD_VISIBLE rt::Class ARDPreferences = nullptr;
}

ARD_EXPORT void ARDLoadPM() {
    ARDPreferences = preferencesClass();
    sharedPreferences = adopt(send<id>(send<id>(ARDPreferences, "alloc"_sel), "init"_sel));
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBPowerDownViewController", "viewDidLayoutSubviews", viewDidLayoutSubviews, viewDidLayoutSubviewsOrig);
    hook("SBPowerDownViewController", "powerDownViewDidCompleteSlide:", powerDownViewDidCompleteSlide,
         powerDownViewDidCompleteSlideOrig);
    hook("_UIActionSlider", "layoutSubviews", sliderLayoutSubviews, sliderLayoutSubviewsOrig);
    addMethod("_UIActionSlider", "knobImageView", knobImageView, "@@:");
    addMethod("_UIActionSlider", "setNewKnobImage:", setNewKnobImage, "v@:@");
    addMethod("_UIActionSlider", "knobTapped", knobTapped, "v@:");
    hook("SBPowerDownView", "_idleTimerFired", idleTimerFired, idleTimerFiredOrig);
    hook("SBPowerDownView", "_cancelButtonTapped", cancelButtonTapped, cancelButtonTappedOrig);
}
