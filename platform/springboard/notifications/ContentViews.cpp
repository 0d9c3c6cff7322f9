// What a notification shows, the same in a banner, a list cell and a long
// look: NCBadgedIconView with the notification's icons, and
// NCNotificationSeamlessContentView with that icon, the title and message in
// a text container, the date label and, for a time-sensitive notification,
// its mark. The platform sets the texts' colours when it fills the view; its
// layout passes only place the views.
#include <algorithm>
#include <cmath>

#include "Device.h"
#include "Foundation.h"
#include "NotificationViews.h"
#include "UIKit.h"
#include "Values.h"

namespace nc {

using namespace rt;

namespace {

// Texts, icons and the date go straight into subviews, and the setters that change them ask for a
// new layout. place() then works out all the frames and the total height from a width. Both
// layoutSubviews and sizeThatFits: use it, so the height a parent is told matches what is drawn.
// The message element is swapped by setExpanded:, while the mark and the date label come and go
// with their content, so layout tests those two for null. registerContentViews has to run before
// make can look up either class by name.
constexpr double kIconSize = 38;
constexpr double kSubordinateSize = 18;
constexpr double kSideInset = 14;
constexpr double kTrailingInset = 16;
constexpr double kIconGap = 12;
constexpr double kVerticalInset = 12;
constexpr double kLineGap = 2;
constexpr double kDateGap = 6;
// The layer opacity applyVisualStyling gives the date label, on top of its black text colour.
constexpr double kDateSecondaryOpacity = 0.56;
constexpr long kBannerMessageLines = 4;
// A text view draws its text this far inside its bounds.
constexpr double kTextViewInsetTop = 8, kTextViewPadding = 5;

// The age at which setContentDate changes the label's class. BSUIDefaultDateLabel reads
// "Yesterday" for any age under two days, so it depends on this limit to keep today's dates away
// from it.
constexpr double kDay = 86400;

// Shared by the title, the date and both kinds of message element, so that a label made later
// matches those made in init.
ui::UIColor* textColour() { return ui::makeWhite(0); }

// ---- NCBadgedIconView ---------------------------------------------------------------------

id initBadgedIcon(NCBadgedIconView* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    // Stands in until an icon is set. Init does not call showIcons, so nothing is hidden yet, and
    // the placeholder shows through the image views above it while they have no image.
    self->placeholderView = static_cast<ui::UIView*>(make("UIView"));
    send(self->placeholderView.get(), "setBackgroundColor:"_sel, send<id>(lookUpClass("UIColor"), "systemGrayColor"_sel));
    send(send<id>(self->placeholderView.get(), "layer"_sel), "setCornerRadius:"_sel, 8.5);
    self->placeholderLabel = static_cast<ui::UILabel*>(makeLabel(18, true));
    send(self->placeholderLabel.get(), "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    send(self->placeholderLabel.get(), "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    // The letter sits inside the grey square, so hiding placeholderView in showIcons hides both.
    send(self->placeholderView.get(), "addSubview:"_sel, static_cast<id>(self->placeholderLabel));
    self->prominentImageView = static_cast<ui::UIImageView*>(make("UIImageView"));
    self->subordinateImageView = static_cast<ui::UIImageView*>(make("UIImageView"));
    // The order of adding is the stacking order: placeholder at the back, then the large image,
    // then the badge, which has to overlap the large image's corner.
    for (id view : {static_cast<id>(self->placeholderView), static_cast<id>(self->prominentImageView),
                    static_cast<id>(self->subordinateImageView)})
        send(self, "addSubview:"_sel, view);
    return self;
}

// The large image is the prominent icon, or the subordinate one when it is
// alone; a person's picture beside the app's badge is drawn round.
void showIcons(NCBadgedIconView* self) {
    // With icons A and B set, large is A and small is B. With B alone, B moves up to large and
    // small is null. With neither, both are null and the placeholder shows.
    id large = self->prominentIcon ? self->prominentIcon.get() : self->subordinateIcon.get();
    id small = self->prominentIcon ? self->subordinateIcon.get() : nullptr;
    send(self->prominentImageView.get(), "setImage:"_sel, large);
    send(self->subordinateImageView.get(), "setImage:"_sel, small);
    send(self->prominentImageView.get(), "setHidden:"_sel, large == nullptr);
    send(self->subordinateImageView.get(), "setHidden:"_sel, small == nullptr);
    send(self->placeholderView.get(), "setHidden:"_sel, large != nullptr);
    id layer = send<id>(self->prominentImageView.get(), "layer"_sel);
    // Half of 38 is 19, which makes a circle only while the view is laid out at kIconSize, as
    // place() does. The zero matters too: it squares the view again when a reused view loses its
    // badge.
    send(layer, "setCornerRadius:"_sel, small ? kIconSize / 2 : 0.0);
    // Masking cuts the picture itself to the circle. The badge is a sibling of this image view,
    // not a child, so it is not cut.
    send(layer, "setMasksToBounds:"_sel, small != nullptr);
    send(self, "setNeedsLayout"_sel);
}

id badgedProminentIcon(NCBadgedIconView* self, SEL) { return self->prominentIcon; }
id badgedSubordinateIcon(NCBadgedIconView* self, SEL) { return self->subordinateIcon; }
// Both image views are worked out again from both stored icons, so the two icon setters can be
// called in either order with the same result.
void setBadgedProminentIcon(NCBadgedIconView* self, SEL, id icon) {
    self->prominentIcon = icon;
    showIcons(self);
}
void setBadgedSubordinateIcon(NCBadgedIconView* self, SEL, id icon) {
    self->subordinateIcon = icon;
    showIcons(self);
}
// The text stays in the label while the placeholder is hidden, so it may be set before or after
// the icons and appears once both are gone.
void setPlaceholderText(NCBadgedIconView* self, SEL, id text) {
    send(self->placeholderLabel.get(), "setText:"_sel, text);
}

void layoutBadgedIcon(NCBadgedIconView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    CGRect b = self->bounds();
    setFrame(self->placeholderView, b);
    // In the placeholder view's own coordinates, hence the zero origin.
    setFrame(self->placeholderLabel, CGRectMake(0, 0, b.size.width, b.size.height));
    setFrame(self->prominentImageView, b);
    // 18 / 4 = 4.5. In a 38-point view the badge starts at 38 - 18 + 4.5 = 24.5 and ends at 42.5,
    // so it hangs 4.5 points outside the bounds at the right and bottom. Clipping this view would
    // cut it.
    double overhang = kSubordinateSize / 4;
    setFrame(self->subordinateImageView, CGRectMake(b.size.width - kSubordinateSize + overhang,
                                                    b.size.height - kSubordinateSize + overhang, kSubordinateSize,
                                                    kSubordinateSize));
}

// ---- NCNotificationSeamlessContentView ---------------------------------------------------------------

ui::UILabel* primaryLabel(NCNotificationSeamlessContentView* self) { return self->primaryTextLabel; }

id initSeamless(NCNotificationSeamlessContentView* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    self->badgedIconView = static_cast<NCBadgedIconView*>(make("NCBadgedIconView"));
    self->textContainerView = static_cast<ui::UIView*>(make("UIView"));
    self->primaryTextLabel = static_cast<ui::UILabel*>(makeLabel(15, true));
    send(self->primaryTextLabel.get(), "setTextColor:"_sel, static_cast<id>(textColour()));
    // The title and the message live in the container, so their frames are relative to it. The
    // icon, the mark and the date belong to the content view itself.
    send(self->textContainerView.get(), "addSubview:"_sel, static_cast<id>(self->primaryTextLabel));
    send(self, "addSubview:"_sel, static_cast<id>(self->badgedIconView));
    send(self, "addSubview:"_sel, static_cast<id>(self->textContainerView));
    // Builds the first message element: setExpanded lets a repeated value through while there is
    // none. It must follow the creation of textContainerView, which receives the element, and the
    // layout code relies on the element existing from here on.
    send(self, "setExpanded:"_sel, false);
    return self;
}

// A banner's message is a label of up to four lines; a long look's, the
// whole message in a text view.
void setExpanded(NCNotificationSeamlessContentView* self, SEL, bool expanded) {
    // Without the null test, the call from init could be taken for no change and the view would be
    // left with no message element.
    if (self->secondaryTextElement && expanded == self->expanded) return;
    // Read before the old element is dropped, because the text is kept nowhere else in this view.
    id text = self->secondaryTextElement ? send<id>(self->secondaryTextElement.get(), "text"_sel) : nullptr;
    if (self->secondaryTextElement) send(self->secondaryTextElement.get(), "removeFromSuperview"_sel);
    self->expanded = expanded;
    id element = expanded ? make("UITextView") : makeLabel(15, false);
    if (expanded) {
        send(element, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "systemFontOfSize:"_sel, 15.0));
        send(element, "setEditable:"_sel, false);
        // The text view is given the full height of its text by place(), so it has nothing to
        // scroll.
        send(element, "setScrollEnabled:"_sel, false);
        send(element, "setShowsVerticalScrollIndicator:"_sel, false);
    } else {
        send(element, "setNumberOfLines:"_sel, kBannerMessageLines);
    }
    // Only the text is carried over from the old element. A font, colour or styling given to that
    // one from outside is lost in the swap and has to be given again.
    send(element, "setTextColor:"_sel, static_cast<id>(textColour()));
    if (text) send(element, "setText:"_sel, text);
    self->secondaryTextElement = static_cast<ui::UIView*>(element);
    send(self->textContainerView.get(), "addSubview:"_sel, element);
    send(self, "setNeedsLayout"_sel);
}
bool isExpanded(NCNotificationSeamlessContentView* self, SEL) { return self->expanded; }

void setPrimaryText(NCNotificationSeamlessContentView* self, SEL, id text) {
    send(primaryLabel(self), "setText:"_sel, text);
    send(self, "setNeedsLayout"_sel);
}
id primaryText(NCNotificationSeamlessContentView* self, SEL) { return send<id>(primaryLabel(self), "text"_sel); }
// Works in both states, since a label and a text view answer setText: and text alike.
void setSecondaryText(NCNotificationSeamlessContentView* self, SEL, id text) {
    send(self->secondaryTextElement.get(), "setText:"_sel, text);
    send(self, "setNeedsLayout"_sel);
}
id secondaryText(NCNotificationSeamlessContentView* self, SEL) {
    return send<id>(self->secondaryTextElement.get(), "text"_sel);
}

// "TIME SENSITIVE" above the title, or nothing for an empty text.
void setImportantText(NCNotificationSeamlessContentView* self, SEL, id text) {
    bool wanted = !ns::stringValue(text).empty();
    if (!wanted) {
        if (self->importantTextLabel) send(self->importantTextLabel.get(), "removeFromSuperview"_sel);
        // place() takes the pointer itself as the sign that there is a mark, so it must be cleared
        // for the title to move back up.
        self->importantTextLabel = nullptr;
    } else {
        // An existing mark is kept and only its text changes, so its place in the view order stays
        // too.
        if (!self->importantTextLabel) {
            self->importantTextLabel = static_cast<ui::UILabel*>(makeLabel(12, true));
            send(self->importantTextLabel.get(), "setTextColor:"_sel,
                 send<id>(lookUpClass("UIColor"), "systemOrangeColor"_sel));
            // Goes directly over the icon view, and so under the text container, instead of on top
            // of everything.
            send(self, "insertSubview:aboveSubview:"_sel, static_cast<id>(self->importantTextLabel),
                 static_cast<id>(self->badgedIconView));
        }
        send(self->importantTextLabel.get(), "setText:"_sel, text);
    }
    send(self, "setNeedsLayout"_sel);
}

// A notification of today tells the time since it came; an older one, its day.
void setContentDate(NCNotificationSeamlessContentView* self, SEL, id date) {
    // A missing date counts as age 0 and one ahead of the clock gives a negative age; both choose
    // the relative label, which reads "now". An age of 82800 seconds gives "23h ago", while 93600
    // passes the limit and gives "Yesterday".
    double age = date ? device::now() - send<double>(date, "timeIntervalSince1970"_sel) : 0;
    const char* wanted = age < kDay ? "BSUIRelativeDateLabel" : "BSUIDefaultDateLabel";
    // The exact class name is compared because BSUIRelativeDateLabel inherits from
    // BSUIDefaultDateLabel: a kind-of test would accept a relative label where the default one is
    // wanted.
    if (!self->dateLabel || std::string(className(classOf(self->dateLabel.get()))) != wanted) {
        if (self->dateLabel) send(self->dateLabel.get(), "removeFromSuperview"_sel);
        id label = make(wanted);
        send(label, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "systemFontOfSize:"_sel, 13.0));
        send(label, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
        send(label, "setTextColor:"_sel, static_cast<id>(textColour()));
        // Done once, when the label is made. A later date that keeps the same label leaves its
        // styling as it is, even if the layer's styling was removed meanwhile; a replaced label
        // starts out styled.
        applyVisualStyling(label, kDateSecondaryOpacity);
        self->dateLabel = static_cast<BSUIDateLabel*>(label);
        send(self, "addSubview:"_sel, label);
    }
    // The label works out its text at this moment. Neither the text nor the choice of label moves
    // on with the clock until setDate: is sent again.
    send(self->dateLabel.get(), "setDate:"_sel, date);
    send(self, "setNeedsLayout"_sel);
}

id contentProminentIcon(NCNotificationSeamlessContentView* self, SEL) {
    return send<id>(self->badgedIconView.get(), "prominentIcon"_sel);
}
id contentSubordinateIcon(NCNotificationSeamlessContentView* self, SEL) {
    return send<id>(self->badgedIconView.get(), "subordinateIcon"_sel);
}
// The icons are kept in the badged icon view alone; this view forwards them and reads them back
// from there.
void setContentProminentIcon(NCNotificationSeamlessContentView* self, SEL, id icon) {
    send(self->badgedIconView.get(), "setProminentIcon:"_sel, icon);
    send(self, "setNeedsLayout"_sel);
}
void setContentSubordinateIcon(NCNotificationSeamlessContentView* self, SEL, id icon) {
    send(self->badgedIconView.get(), "setSubordinateIcon:"_sel, icon);
    send(self, "setNeedsLayout"_sel);
}

id badgedIconView(NCNotificationSeamlessContentView* self, SEL) { return self->badgedIconView; }
id primaryTextLabel(NCNotificationSeamlessContentView* self, SEL) { return self->primaryTextLabel; }
// Do not hold on to this across setExpanded:, which puts a different view in its place.
id secondaryTextElement(NCNotificationSeamlessContentView* self, SEL) { return self->secondaryTextElement; }
// Null unless a non-empty text is set.
id importantTextLabel(NCNotificationSeamlessContentView* self, SEL) { return self->importantTextLabel; }
// Null until the first setDate:, and replaced when a new date needs the other class of label.
id dateLabel(NCNotificationSeamlessContentView* self, SEL) { return self->dateLabel; }

// ---- geometry ------------------------------------------------------------------------------

struct Placement {
    // The title and message are in the container's coordinates, the other four in the content
    // view's.
    CGRect icon, important, container, title, message, date;
    double height;
};

// A width of 360 leaves 360 - 14 - 38 - 12 - 16 = 280 for text. Under 80 the sum turns negative
// and is held at 0.
double textWidthFor(double width) { return std::max(0.0, width - kSideInset - kIconSize - kIconGap - kTrailingInset); }

CGSize fitted(ui::UIView* view, double width) {
    return send<CGSize>(view, "sizeThatFits:"_sel, CGSizeMake(width, 0));
}

// Height of the message text alone, without the text view's insets, which place() adds itself.
// Zero for an empty message, which also removes the gap under the title.
double messageHeight(NCNotificationSeamlessContentView* self, double width) {
    ui::UIView* element = self->secondaryTextElement;
    if (ns::stringValue(send<id>(element, "text"_sel)).empty()) return 0;
    if (!self->expanded) return fitted(element, width).height;
    // The cast holds because setExpanded makes a UITextView exactly when it sets expanded.
    auto* textView = static_cast<ui::UITextView*>(element);
    ui::UIFont& font = textView->currentFont();
    // The lines are counted here because the text view's own fitting size would include its
    // insets. The width is kept to at least 1, as textWidthFor can return 0.
    auto lines = ui::layoutText(font, ns::stringValue(textView->text), std::max(1.0, width), 0, 0);
    return ui::ceilToPixels(font.lineHeight() * double(lines.size()));
}

// Only measures and sets no frames, so it can be asked about a width the view does not have yet.
Placement place(NCNotificationSeamlessContentView* self, double width) {
    Placement p{};
    double textX = kSideInset + kIconSize + kIconGap;
    double textWidth = textWidthFor(width);
    double y = kVerticalInset;
    if (self->importantTextLabel) {
        double h = fitted(self->importantTextLabel, textWidth).height;
        p.important = CGRectMake(textX, y, textWidth, h);
        // Moves the container and the date down together, since both start at y.
        y += h + kLineGap;
    }
    CGSize date = self->dateLabel ? fitted(self->dateLabel, 0) : CGSizeZero;
    // The title row is as tall as the taller of the two labels, and both get that height, so their
    // texts centre on the same line.
    double titleHeight = std::max(fitted(self->primaryTextLabel, textWidth).height, date.height);
    double message = messageHeight(self, textWidth);
    double containerHeight = titleHeight + (message > 0 ? kLineGap + message : 0);
    p.container = CGRectMake(textX, y, textWidth, containerHeight);
    // With 280 points of text and a date 50 wide, the title gets 280 - 50 - 6 = 224. Without a
    // date it has the full width.
    p.title = CGRectMake(0, 0, std::max(0.0, textWidth - (date.width > 0 ? date.width + kDateGap : 0)), titleHeight);
    p.message = CGRectMake(0, titleHeight + kLineGap, textWidth, message);
    // The text view is made larger than its text by its insets, so the text lands where a label's
    // would. With a title 18 high, the view starts at 20 - 8 = 12 and its text at 20. It reaches
    // past the container's sides, so the container must not clip.
    if (self->expanded)
        p.message = CGRectMake(-kTextViewPadding, titleHeight + kLineGap - kTextViewInsetTop,
                               textWidth + 2 * kTextViewPadding, message + 2 * kTextViewInsetTop);
    // Ends at the same right edge as the container: at width 360, 64 + 280 = 360 - 16 = 344.
    p.date = CGRectMake(width - kTrailingInset - date.width, y, date.width, titleHeight);
    // At least 38 + 2 * 14 = 66, room for the icon. A title of 18 and a message of 36 give a
    // container of 56 and a height of 12 + 56 + 12 = 80.
    p.height = std::max(y + containerHeight + kVerticalInset, kIconSize + 2 * kSideInset);
    // A banner centres its icon, at 21 for a height of 80, rounded to a whole point. Expanded, it
    // stays at the top, however long the message grows.
    double iconY = self->expanded ? kSideInset : std::round((p.height - kIconSize) / 2);
    p.icon = CGRectMake(kSideInset, iconY, kIconSize, kIconSize);
    return p;
}

void layoutSeamless(NCNotificationSeamlessContentView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    Placement p = place(self, self->bounds().size.width);
    setFrame(self->badgedIconView, p.icon);
    if (self->importantTextLabel) setFrame(self->importantTextLabel, p.important);
    setFrame(self->textContainerView, p.container);
    setFrame(self->primaryTextLabel, p.title);
    setFrame(self->secondaryTextElement, p.message);
    if (self->dateLabel) setFrame(self->dateLabel, p.date);
}

CGSize seamlessSizeThatFits(NCNotificationSeamlessContentView* self, SEL, CGSize size) {
    return CGSizeMake(size.width, self->heightForWidth(size.width));
}

}  // namespace

// The one way to the height from outside the layout; sizeThatFits: goes through it as well.
double NCNotificationSeamlessContentView::heightForWidth(double width) { return place(this, width).height; }

void registerContentViews() {
    ClassDef<NCBadgedIconView>("NCBadgedIconView", "UIView")
        .method<initBadgedIcon>("initWithFrame:")
        .method<badgedProminentIcon>("prominentIcon")
        .method<setBadgedProminentIcon>("setProminentIcon:")
        .method<badgedSubordinateIcon>("subordinateIcon")
        .method<setBadgedSubordinateIcon>("setSubordinateIcon:")
        .method<setPlaceholderText>("setPlaceholderText:")
        .method<layoutBadgedIcon>("layoutSubviews")
        .ivar<&NCBadgedIconView::prominentImageView>("_prominentImageView")
        .ivar<&NCBadgedIconView::subordinateImageView>("_subordinateImageView")
        .ivar<&NCBadgedIconView::placeholderView>("_placeholderView")
        .ivar<&NCBadgedIconView::placeholderLabel>("_placeholderLabel");

    // configureContent reaches these methods by selector string, so a name changed here alone
    // still compiles and fails only at run time. setDate: leads to setContentDate, and the text
    // container has an ivar but no getter.
    ClassDef<NCNotificationSeamlessContentView>("NCNotificationSeamlessContentView", "UIView")
        .method<initSeamless>("initWithFrame:")
        .method<setExpanded>("setExpanded:")
        .method<isExpanded>("isExpanded")
        .method<setPrimaryText>("setPrimaryText:")
        .method<primaryText>("primaryText")
        .method<setSecondaryText>("setSecondaryText:")
        .method<secondaryText>("secondaryText")
        .method<setImportantText>("setImportantText:")
        .method<setContentDate>("setDate:")
        .method<contentProminentIcon>("prominentIcon")
        .method<setContentProminentIcon>("setProminentIcon:")
        .method<contentSubordinateIcon>("subordinateIcon")
        .method<setContentSubordinateIcon>("setSubordinateIcon:")
        .method<badgedIconView>("badgedIconView")
        .method<primaryTextLabel>("primaryTextLabel")
        .method<secondaryTextElement>("secondaryTextElement")
        .method<importantTextLabel>("importantTextLabel")
        .method<dateLabel>("dateLabel")
        .method<layoutSeamless>("layoutSubviews")
        .method<seamlessSizeThatFits>("sizeThatFits:")
        .ivar<&NCNotificationSeamlessContentView::badgedIconView>("_badgedIconView")
        .ivar<&NCNotificationSeamlessContentView::textContainerView>("_textContainerView")
        .ivar<&NCNotificationSeamlessContentView::primaryTextLabel>("_primaryTextLabel")
        .ivar<&NCNotificationSeamlessContentView::secondaryTextElement>("_secondaryTextElement")
        .ivar<&NCNotificationSeamlessContentView::importantTextLabel>("_importantTextLabel")
        .ivar<&NCNotificationSeamlessContentView::dateLabel>("_dateLabel");
}

}  // namespace nc
