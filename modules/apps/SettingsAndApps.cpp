// The Settings app's sections and extras, and Messages, Phone and Safari.
// Every process into which the library is loaded also holds one shared
// ARDSpecifiers object, which builds the regrouped Settings lists.
//
// Messages: the typing indicator and the unread dot take the colours of
// their settings, turned into colours each time one is asked for. Phone: the
// tab it opens on, the tabs it shows, and the time of older calls in Recents.
// Safari: completion suggestions wrap over as many lines as they need.
#include "Loader.h"
#include "Startup.h"
#include "UIKit.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_SA) settings;
Ref<> sharedSpecifiers;

constexpr unsigned long kNoStyle = 0;     // NSDateFormatterNoStyle
constexpr unsigned long kShortStyle = 1;  // NSDateFormatterShortStyle

Class colorUtilsClass() {
    static Class cls = lookUpClass("LUMColorUtils");
    return cls;
}

Class dateFormatterClass() {
    static Class cls = lookUpClass("NSDateFormatter");
    return cls;
}

id colourFrom(id hexText) { return send<id>(colorUtilsClass(), "colorFromHex:"_sel, hexText); }

// The hide setting of a Phone tab type, 1 Favorites to 5 Voicemail.
bool tabHidden(int32_t type) {
    switch (type) {
        case 1: return settings.hideFavoritesTab;
        case 2: return settings.hideRecentsTab;
        case 3: return settings.hideContactsTab;
        case 4: return settings.hideKeypadTab;
        case 5: return settings.hideVoicemailTab;
        default: return false;
    }
}

bool containsText(id text, id part) { return send<bool>(text, "containsString:"_sel, part); }

// "\nh:mm a" where the locale writes its short times with a day period,
// "\nHH:mm" where it does not.
id exactTimePattern() {
    id probe = send<id>(dateFormatterClass(), "new"_sel);
    send(probe, "setLocale:"_sel, send<id>(lookUpClass("NSLocale"), "currentLocale"_sel));
    send(probe, "setDateStyle:"_sel, kNoStyle);
    send(probe, "setTimeStyle:"_sel, kShortStyle);
    id now = send<id>(probe, "stringFromDate:"_sel, send<id>(lookUpClass("NSDate"), "date"_sel));
    bool twelveHour = containsText(now, send<id>(probe, "AMSymbol"_sel)) || containsText(now, send<id>(probe, "PMSymbol"_sel));
    return str(twelveHour ? "\nh:mm a" : "\nHH:mm");
}

// ---- Messages ------------------------------------------------------------------------

Orig<id()> bubbleColorOrig;
id bubbleColor(id self, SEL cmd) { return settings.customTyping ? colourFrom(settings.typingBubble) : bubbleColorOrig(self, cmd); }

Orig<id()> thinkingDotColorOrig;
id thinkingDotColor(id self, SEL cmd) {
    return settings.customTyping ? colourFrom(settings.typingDots) : thinkingDotColorOrig(self, cmd);
}

Orig<void(id, id)> updateUnreadIndicatorOrig;
void updateUnreadIndicator(id self, SEL cmd, id image, id tintColor) {
    updateUnreadIndicatorOrig(self, cmd, image, settings.customUnread ? colourFrom(settings.unreadColor) : tintColor);
}

// ---- Phone ------------------------------------------------------------------------------

Orig<long()> currentTabViewTypeOrig;
long currentTabViewType(id self, SEL cmd) {
    int32_t chosen = settings.defaultPhoneTab;
    if (chosen >= 1 && chosen <= 5 && !tabHidden(chosen)) return chosen;
    return currentTabViewTypeOrig(self, cmd);
}

Orig<long()> defaultTabViewTypeOrig;
long defaultTabViewType(id self, SEL cmd) {
    return settings.defaultPhoneTab != 0 ? settings.defaultPhoneTab : defaultTabViewTypeOrig(self, cmd);
}

Orig<void(bool, bool, bool, bool, bool)> showTabsOrig;
void showTabs(id self, SEL cmd, bool, bool, bool, bool, bool) {
    showTabsOrig(self, cmd, !settings.hideFavoritesTab, !settings.hideRecentsTab, !settings.hideContactsTab,
                 !settings.hideKeypadTab, !settings.hideVoicemailTab);
}

// Older calls show their day; the time goes on a second line under it. A
// label that shows a time already (calls of today) is left alone, and so is
// one without a date to take the time from.
Orig<void()> recentsLayoutSubviewsOrig;
void recentsLayoutSubviews(id self, SEL cmd) {
    recentsLayoutSubviewsOrig(self, cmd);
    if (!settings.showExactTime) return;
    id pattern = exactTimePattern();
    id output = send<id>(dateFormatterClass(), "new"_sel);
    send(output, "setDateFormat:"_sel, pattern);
    id label = send<id>(self, "callerDateLabel"_sel);
    id shown = send<id>(label, "text"_sel);
    if (containsText(shown, str(":"))) return;
    id time = send<id>(output, "stringFromDate:"_sel, send<id>(label, "date"_sel));
    if (!time) return;
    send(label, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
    send(label, "setNumberOfLines:"_sel, 2l);
    send(label, "setText:"_sel, send<id>(shown, "stringByAppendingString:"_sel, time));
}

// ---- Safari ---------------------------------------------------------------------------------

Orig<void(id, id)> configureCompletionCellOrig;
void configureCompletionCell(id self, SEL cmd, id cell, id completionList) {
    configureCompletionCellOrig(self, cmd, cell, completionList);
    if (!settings.completeSuggestions) return;
    id label = send<id>(cell, "textLabel"_sel);
    send(label, "setLineBreakMode:"_sel, long(NSLineBreakByWordWrapping));
    send(label, "setNumberOfLines:"_sel, 0l);
}

// ---- ARDSpecifiers ----------------------------------------------------------------------------

Class makeSpecifiersClass() {
    Class made = allocateClassPair(lookUpClass("NSObject"), "ARDSpecifiers");
    addProperty(made, "origSpecifiers", {{"T", "@\"NSArray\""}, {"&", ""}, {"N", ""}});
    addProperty(made, "allSpecifiers", {{"T", "@\"NSArray\""}, {"&", ""}, {"N", ""}});
    registerClassPair(made);
    return made;
}

Class specifiersClass() {
    static Class cls = makeSpecifiersClass();
    return cls;
}

}  // namespace

ARD_EXPORT void ARDLoadSA() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("IMTypingIndicatorLayer", "bubbleColor", bubbleColor, bubbleColorOrig);
    hook("IMTypingIndicatorLayer", "thinkingDotColor", thinkingDotColor, thinkingDotColorOrig);
    hook("CKConversationListStandardCell", "updateUnreadIndicatorWithImage:tintColor:", updateUnreadIndicator,
         updateUnreadIndicatorOrig);
    hook("PhoneTabBarController", "currentTabViewType", currentTabViewType, currentTabViewTypeOrig);
    hook("PhoneTabBarController", "defaultTabViewType", defaultTabViewType, defaultTabViewTypeOrig);
    hook("PhoneTabBarController", "showFavoritesTab:recentsTab:contactsTab:keypadTab:voicemailTab:", showTabs, showTabsOrig);
    hook("MPRecentsTableViewCell", "layoutSubviews", recentsLayoutSubviews, recentsLayoutSubviewsOrig);
    hook("SearchSuggestion", "configureCompletionTableViewCell:forCompletionList:", configureCompletionCell,
         configureCompletionCellOrig);
}

// Made in every process, whatever the filters decide, and never freed.
void core::makeSharedSpecifiers() {
    AutoreleasePool pool;
    sharedSpecifiers = send<id>(specifiersClass(), "new"_sel);
}
