// The power menu: the power-off slider cycles through the actions of the
// mode table on each knob tap and performs the selected one when the slide
// completes. The mode table is held by an ARDPreferences object that the
// loader makes first, whatever the master switch says.
// The slider's hooks come with the module itself; until then the loader
// makes the mode table, reads the module's settings and installs nothing.
#include "Loader.h"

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
        send(table, "setObject:forKey:"_sel, isEntry ? send<id>(entry, "mutableCopy"_sel) : entry, name);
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
    setIvarObject(self, "_preferences", send<id>(table, "copy"_sel));
    setIvarObject(self, "_modes", send<id>(table, "allKeys"_sel));
    return self;
}

id modes(id self, SEL) { return ivar(self, "_modes"); }
id preferences(id self, SEL) { return ivar(self, "_preferences"); }

Class makePreferencesClass() {
    Class made = allocateClassPair(lookUpClass("NSObject"), "ARDPreferences");
    addIvar(made, "_modes", "@");
    addIvar(made, "_preferences", "@");
    addMethod(made, "init"_sel, preferencesInit, "@@:");
    addMethod(made, "preferences"_sel, preferences, "@@:");
    addMethod(made, "modes"_sel, modes, "@@:");
    addProperty(made, "modes", {{"T", "@\"NSArray\""}, {"R", ""}, {"V", "_modes"}});
    addProperty(made, "preferences", {{"T", "@\"NSDictionary\""}, {"R", ""}, {"V", "_preferences"}});
    registerClassPair(made);
    return made;
}

Class preferencesClass() {
    static Class cls = makePreferencesClass();
    return cls;
}

}  // namespace

ARD_EXPORT void ARDLoadPM() {
    sharedPreferences = send<id>(send<id>(preferencesClass(), "alloc"_sel), "init"_sel);
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
