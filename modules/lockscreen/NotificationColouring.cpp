// Notification banners, expanded platters and the action buttons of list
// cells coloured after the notification's icon: the background takes the
// icon's dominant colour, the texts a colour readable on it. Each view is
// coloured again after every layout pass, from scratch, since the platform
// restyles its views whenever it likes.
#include "Loader.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_NO) settings;

constexpr double kActionButtonCornerRadius = 12.0;

// The classes the passes test views against, looked up on first use.
struct NotificationClasses {
    Class platter = lookUpClass("PLPlatterView");
    Class material = lookUpClass("MTMaterialView");
    Class customContent = lookUpClass("PLPlatterCustomContentView");
    Class seamlessContent = lookUpClass("NCNotificationSeamlessContentView");
    Class relativeDateLabel = lookUpClass("BSUIRelativeDateLabel");
    Class defaultDateLabel = lookUpClass("BSUIDefaultDateLabel");
    Class badgedIcon = lookUpClass("NCBadgedIconView");
    Class label = lookUpClass("UILabel");
    Class textView = lookUpClass("UITextView");
};

const NotificationClasses& classes() {
    static const NotificationClasses cache;
    return cache;
}

// An accessor of a notification view, or nothing when the view is of another
// kind: a tree of another shape is passed over rather than failing.
id answer(id object, SEL accessor) { return respondsTo(object, accessor) ? send<id>(object, accessor) : nullptr; }

struct Colours {
    id background;
    id text;
};

// The dominant colour of the content's prominent icon, else of its
// subordinate one, and a text colour readable on it.
Colours coloursOf(id content) {
    id icon = answer(content, "prominentIcon"_sel);
    if (!icon) icon = answer(content, "subordinateIcon"_sel);
    id background = send<id>(lookUpClass("LUMColor"), "dominantColor:"_sel, icon);
    return {background, send<id>(lookUpClass("LUMColor"), "textColor:"_sel, background)};
}

id subviewsOf(id view) { return send<id>(view, "subviews"_sel); }

void fillWith(id view, id colour) {
    send(view, "setClipsToBounds:"_sel, true);
    send(view, "setBackgroundColor:"_sel, colour);
}

// Text drawn on a material loses the material's styling before it takes its colour.
void colourStyledText(id label, id colour) {
    id layer = send<id>(label, "layer"_sel);
    if (respondsTo(layer, "mt_removeAllVisualStyling"_sel)) send(layer, "mt_removeAllVisualStyling"_sel);
    send(label, "setTextColor:"_sel, colour);
}

bool isDateLabel(id view) {
    return isKindOf(view, classes().relativeDateLabel) || isKindOf(view, classes().defaultDateLabel);
}

// The children of a notification's content: the date label takes the text
// colour, the badged icon keeps its look, and the texts one level inside the
// other children take it too (labels, and in a long look text views as well).
void colourContent(id content, id textColour, bool textViewsToo) {
    id children = subviewsOf(content);
    for (unsigned long i = 0; i < count(children); ++i) {
        id child = objectAt(children, i);
        if (isDateLabel(child)) {
            colourStyledText(child, textColour);
        } else if (!isKindOf(child, classes().badgedIcon)) {
            id texts = subviewsOf(child);
            for (unsigned long j = 0; j < count(texts); ++j) {
                id text = objectAt(texts, j);
                if (isKindOf(text, classes().label) || (textViewsToo && isKindOf(text, classes().textView)))
                    send(text, "setTextColor:"_sel, textColour);
            }
        }
    }
}

// ---- NCNotificationShortLookView -------------------------------------------------------

// The platter's material takes the background colour; its custom content's
// seamless content views take the text colour.
void colourPlatter(id platter, const Colours& colours) {
    id parts = subviewsOf(platter);
    for (unsigned long i = 0; i < count(parts); ++i) {
        id part = objectAt(parts, i);
        if (isKindOf(part, classes().material)) {
            fillWith(part, colours.background);
        } else if (isKindOf(part, classes().customContent)) {
            id contents = subviewsOf(part);
            for (unsigned long j = 0; j < count(contents); ++j)
                if (id content = objectAt(contents, j); isKindOf(content, classes().seamlessContent))
                    colourContent(content, colours.text, false);
        }
    }
}

Orig<void()> shortLookLayoutSubviewsOrig;
void shortLookLayoutSubviews(id self, SEL cmd) {
    shortLookLayoutSubviewsOrig(self, cmd);
    if (!settings.colorizeBanners) return;
    Colours colours = coloursOf(self);
    id children = subviewsOf(self);
    for (unsigned long i = 0; i < count(children); ++i)
        if (id child = objectAt(children, i); isKindOf(child, classes().platter)) colourPlatter(child, colours);
}

// ---- NCExpandedPlatterView -----------------------------------------------------------------

Orig<void()> expandedLayoutSubviewsOrig;
void expandedLayoutSubviews(id self, SEL cmd) {
    expandedLayoutSubviewsOrig(self, cmd);
    if (!settings.colorizeBanners) return;
    id content = ivar(self, "_notificationContentView");
    if (!content) return;
    Colours colours = coloursOf(self);
    fillWith(send<id>(content, "superview"_sel), colours.background);
    colourContent(content, colours.text, true);
}

// ---- NCNotificationListCellActionButtonsView ----------------------------------------------------

// The notification beside the buttons: the content of the view controller
// of the cell three levels up.
id notificationBeside(id buttonsView) {
    id cell = buttonsView;
    for (int level = 0; level < 3; ++level) cell = send<id>(cell, "superview"_sel);
    id controller = answer(cell, "contentViewController"_sel);
    return answer(answer(controller, "view"_sel), "contentView"_sel);
}

// A button without a background ends the pass: the buttons after it keep the
// platform's look until the next pass.
Orig<void()> actionButtonsLayoutSubviewsOrig;
void actionButtonsLayoutSubviews(id self, SEL cmd) {
    actionButtonsLayoutSubviewsOrig(self, cmd);
    if (!settings.colorizeBanners) return;
    Colours colours = coloursOf(notificationBeside(self));
    id buttons = send<id>(answer(self, "buttonsStackView"_sel), "arrangedSubviews"_sel);
    for (unsigned long i = 0; i < count(buttons); ++i) {
        id button = objectAt(buttons, i);
        id background = answer(button, "backgroundView"_sel);
        if (!background) return;
        colourStyledText(answer(button, "titleLabel"_sel), colours.text);
        send(background, "setClipsToBounds:"_sel, true);
        send(send<id>(background, "layer"_sel), "setCornerRadius:"_sel, kActionButtonCornerRadius);
        send(background, "setBackgroundColor:"_sel, colours.background);
    }
}

}  // namespace

ARD_EXPORT void ARDLoadNO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("NCNotificationShortLookView", "layoutSubviews", shortLookLayoutSubviews, shortLookLayoutSubviewsOrig);
    hook("NCExpandedPlatterView", "layoutSubviews", expandedLayoutSubviews, expandedLayoutSubviewsOrig);
    hook("NCNotificationListCellActionButtonsView", "layoutSubviews", actionButtonsLayoutSubviews,
         actionButtonsLayoutSubviewsOrig);
}
