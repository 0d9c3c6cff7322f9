// A cell of the notification list, as the lock screen and the notification
// centre stack them. NCNotificationListCell keeps its content view controller
// (a short look) in a horizontal scroll view; beside the notification, in a
// clipping view, sits NCNotificationListCellActionButtonsView, whose stack view
// holds one NCNotificationListCellActionButton per action ("Options", "View",
// "Clear"). A swipe to the left scrolls the buttons into view; let go, the
// cell settles open when the buttons showed half their width, else closed.
#include "Foundation.h"
#include "NotificationViews.h"
#include "UIKit.h"
#include "Values.h"

namespace nc {

using namespace rt;

namespace {

constexpr double kTitlePrimaryOpacity = 0.86;
// The order here is the order of the buttons along the stack. The number of entries also decides
// how far a cell opens, since buttonsWidth counts the arranged subviews that initCell makes from
// this list.
const char* const kActionTitles[] = {"Options", "View", "Clear"};

// ---- NCNotificationListCellActionButton -----------------------------------------------------

id initActionButton(NCNotificationListCellActionButton* self, SEL, CGRect frame) {
    // The superclass is named as a string here and again in layoutActionButton; both must stay the
    // one registerListCells gives for this class.
    if (!ui::sendSuper<id>(self, "UIControl", "initWithFrame:"_sel, frame)) return nullptr;
    self->backgroundView = static_cast<ui::UIView*>(makeMaterial());
    // makeMaterial has already set the platter's radius, and this replaces it with the button's
    // own. Both constants are 20 now, so the line only shows once one of them changes.
    send(send<id>(self->backgroundView.get(), "layer"_sel), "setCornerRadius:"_sel, kActionButtonCornerRadius);
    self->titleLabel = static_cast<ui::UILabel*>(makeLabel(15, true));
    send(self->titleLabel.get(), "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    send(self->titleLabel.get(), "setTextColor:"_sel, static_cast<id>(ui::makeWhite(0)));
    applyVisualStyling(self->titleLabel, kTitlePrimaryOpacity);
    // The material goes in before the label so that the title is drawn over it.
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    send(self, "addSubview:"_sel, static_cast<id>(self->titleLabel));
    return self;
}

id buttonBackgroundView(NCNotificationListCellActionButton* self, SEL) { return self->backgroundView; }

// A button may go without its material: the title then stands on its own.
void setButtonBackgroundView(NCNotificationListCellActionButton* self, SEL, id view) {
    // The old view leaves the hierarchy while the field still refers to it; after the assignment
    // it could no longer be reached here. Passing the view already in place also works: it is
    // taken out and put back.
    if (self->backgroundView) send(self->backgroundView.get(), "removeFromSuperview"_sel);
    self->backgroundView = static_cast<ui::UIView*>(view);
    // Index 0 keeps the new background beneath the title, the order initActionButton set up. With
    // null the label is left alone, and layoutActionButton skips the background.
    if (view) send(self, "insertSubview:atIndex:"_sel, view, 0l);
    send(self, "setNeedsLayout"_sel);
}

id buttonTitleLabel(NCNotificationListCellActionButton* self, SEL) { return self->titleLabel; }
id buttonTitle(NCNotificationListCellActionButton* self, SEL) { return send<id>(self->titleLabel.get(), "text"_sel); }
void setButtonTitle(NCNotificationListCellActionButton* self, SEL, id title) {
    send(self->titleLabel.get(), "setText:"_sel, title);
    // The label's frame is computed from its text, so a new title needs a new layout to stay
    // centred.
    send(self, "setNeedsLayout"_sel);
}

void layoutActionButton(NCNotificationListCellActionButton* self, SEL cmd) {
    ui::sendSuper(self, "UIControl", cmd);
    CGRect b = self->bounds();
    if (self->backgroundView) setFrame(self->backgroundView, CGRectMake(0, 0, b.size.width, b.size.height));
    CGSize title = send<CGSize>(self->titleLabel.get(), "sizeThatFits:"_sel, b.size);
    // A title wider than the button is held to its width, and the label is then centred by frame.
    // In a button 76 wide, a title measuring 40 starts at x = 18, while one measuring 90 gets
    // width 76 and x = 0. The height is not held: a title taller than the button would stick out
    // equally above and below.
    double width = std::min(title.width, b.size.width);
    setFrame(self->titleLabel, CGRectMake((b.size.width - width) / 2, (b.size.height - title.height) / 2, width,
                                          title.height));
}

// ---- NCNotificationListCellActionButtonsView ----------------------------------------------------

id initButtonsView(NCNotificationListCellActionButtonsView* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    id stack = make("UIStackView");
    send(stack, "setAxis:"_sel, long(UILayoutConstraintAxisHorizontal));
    // Equal filling gives each button kActionButtonWidth only because layoutCell makes this view
    // exactly buttonsWidth wide: for three buttons, (244 - 2 * 8) / 3 = 76.
    send(stack, "setDistribution:"_sel, long(UIStackViewDistributionFillEqually));
    send(stack, "setSpacing:"_sel, kActionButtonSpacing);
    self->buttonsStackView = static_cast<ui::UIView*>(stack);
    send(self, "addSubview:"_sel, stack);
    return self;
}

id buttonsStackView(NCNotificationListCellActionButtonsView* self, SEL) { return self->buttonsStackView; }

void layoutButtonsView(NCNotificationListCellActionButtonsView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    CGRect b = self->bounds();
    setFrame(self->buttonsStackView, CGRectMake(0, 0, b.size.width, b.size.height));
}

// ---- NCNotificationListCell -------------------------------------------------------------------------

double buttonsWidth(NCNotificationListCell* self) {
    // Counted afresh at each call, so a button added to or removed from the stack changes the
    // width at the next layout without any stored number to update.
    unsigned long n = ns::count(send<id>(send<id>(self->rightActionButtonsView.get(), "buttonsStackView"_sel),
                                         "arrangedSubviews"_sel));
    // Three buttons take 3 * 76 + 2 * 8 = 244, with gaps only between them. The test for zero
    // matters because n is unsigned: n - 1 would wrap round to a huge number.
    return n ? double(n) * kActionButtonWidth + double(n - 1) * kActionButtonSpacing : 0;
}

id initCell(NCNotificationListCell* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    id scroll = make("UIScrollView");
    send(scroll, "setShowsHorizontalScrollIndicator:"_sel, false);
    send(scroll, "setShowsVerticalScrollIndicator:"_sel, false);
    // The buttons lie past the cell's right edge until it is scrolled; without clipping they would
    // be drawn outside the cell.
    send(scroll, "setClipsToBounds:"_sel, true);
    self->cellScrollView = static_cast<ui::UIScrollView*>(scroll);
    self->actionButtonsClippingView = static_cast<ui::UIView*>(make("UIView"));
    send(self->actionButtonsClippingView.get(), "setClipsToBounds:"_sel, true);
    // make sends initWithFrame:, so initButtonsView has already built the stack when it is asked
    // for just below.
    self->rightActionButtonsView =
        static_cast<NCNotificationListCellActionButtonsView*>(make("NCNotificationListCellActionButtonsView"));
    id stack = send<id>(self->rightActionButtonsView.get(), "buttonsStackView"_sel);
    for (const char* title : kActionTitles) {
        id button = make("NCNotificationListCellActionButton");
        send(button, "setTitle:"_sel, static_cast<id>(ns::makeString(title)));
        send(stack, "addArrangedSubview:"_sel, button);
    }
    send(self->actionButtonsClippingView.get(), "addSubview:"_sel, static_cast<id>(self->rightActionButtonsView));
    // The buttons hang inside the scroll view's content, through the clipping view, and so move
    // with its content offset together with the notification.
    send(scroll, "addSubview:"_sel, static_cast<id>(self->actionButtonsClippingView));
    // This is what brings the end of a drag to cellDidEndDragging.
    send(scroll, "setDelegate:"_sel, static_cast<id>(self));
    send(self, "addSubview:"_sel, scroll);
    return self;
}

void cellDidEndDragging(NCNotificationListCell* self, SEL, id scroll, bool) {
    // The half is taken of the buttons' width and the gap before them. With three buttons that is
    // 252, so a drag let go at offset 126 settles at 252 and one at 125 goes back to 0. The last
    // argument, whether the scroll would go on by itself, plays no part.
    double revealed = revealedWidth(self);
    bool open = send<CGPoint>(scroll, "contentOffset"_sel).x >= revealed / 2;
    send(scroll, "setContentOffset:"_sel, CGPointMake(open ? revealed : 0, 0));
}

id contentViewController(NCNotificationListCell* self, SEL) { return self->contentViewController; }

void setContentViewController(NCNotificationListCell* self, SEL, id controller) {
    // The old controller's view has to be removed before the field changes, or it would stay in
    // the scroll view beneath the new one.
    if (self->contentViewController) send(send<id>(self->contentViewController.get(), "view"_sel), "removeFromSuperview"_sel);
    self->contentViewController = static_cast<ui::UIViewController*>(controller);
    // Index 0 puts the notification beneath the clipping view that initCell added. Its frame is
    // left to layoutCell, hence the layout asked for next.
    if (controller) send(self->cellScrollView.get(), "insertSubview:atIndex:"_sel, send<id>(controller, "view"_sel), 0l);
    send(self, "setNeedsLayout"_sel);
}

id rightActionButtonsView(NCNotificationListCell* self, SEL) { return self->rightActionButtonsView; }

// The notification across the cell, the buttons one gap to its right, where
// scrolling by their width and the gap brings them in.
void layoutCell(NCNotificationListCell* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    CGRect b = self->bounds();
    double w = b.size.width, h = b.size.height;
    // The offset is read before the scroll view's frame is set and put back after it, so that a
    // cell swiped open stays open through a layout.
    CGPoint offset = send<CGPoint>(self->cellScrollView.get(), "contentOffset"_sel);
    setFrame(self->cellScrollView, CGRectMake(0, 0, w, h));
    send(self->cellScrollView.get(), "setContentOffset:"_sel, offset);
    if (self->contentViewController) setFrame(send<id>(self->contentViewController.get(), "view"_sel), CGRectMake(0, 0, w, h));
    double buttons = buttonsWidth(self);
    // In a cell 343 wide with three buttons, the clipping view starts at 351 and is 244 wide,
    // which makes the content 595 wide. The furthest scroll is then 595 - 343 = 252, the same as
    // revealedWidth; a change to the gap or the widths must keep the two equal.
    setFrame(self->actionButtonsClippingView, CGRectMake(w + kActionButtonSpacing, 0, buttons, h));
    setFrame(self->rightActionButtonsView, CGRectMake(0, 0, buttons, h));
    send(self->cellScrollView.get(), "setContentSize:"_sel, CGSizeMake(w + kActionButtonSpacing + buttons, h));
}

CGSize cellSizeThatFits(NCNotificationListCell* self, SEL, CGSize size) {
    // The height is that of the notification alone, the buttons being stretched to match it in
    // layoutCell. A cell without a controller measures 0 high, so the controller must be set
    // before the cell is measured.
    id view = self->contentViewController ? send<id>(self->contentViewController.get(), "view"_sel) : nullptr;
    return CGSizeMake(size.width, view ? send<CGSize>(view, "sizeThatFits:"_sel, size).height : 0);
}

}  // namespace

// The one distance that both a finished drag and revealActionButtons scroll to. It includes the
// gap before the first button: 8 + 244 = 252 for three buttons.
double revealedWidth(NCNotificationListCell* cell) { return kActionButtonSpacing + buttonsWidth(cell); }

// The cell and its parts are made by class name, so all three classes must be registered before
// the first cell is made. The functions above are reached through the selectors given here.
void registerListCells() {
    ClassDef<NCNotificationListCellActionButton>("NCNotificationListCellActionButton", "UIControl")
        .method<initActionButton>("initWithFrame:")
        .method<buttonBackgroundView>("backgroundView")
        .method<setButtonBackgroundView>("setBackgroundView:")
        .method<buttonTitleLabel>("titleLabel")
        .method<buttonTitle>("title")
        .method<setButtonTitle>("setTitle:")
        .method<layoutActionButton>("layoutSubviews")
        .ivar<&NCNotificationListCellActionButton::backgroundView>("_backgroundView")
        .ivar<&NCNotificationListCellActionButton::titleLabel>("_titleLabel");

    ClassDef<NCNotificationListCellActionButtonsView>("NCNotificationListCellActionButtonsView", "UIView")
        .method<initButtonsView>("initWithFrame:")
        .method<buttonsStackView>("buttonsStackView")
        .method<layoutButtonsView>("layoutSubviews")
        .ivar<&NCNotificationListCellActionButtonsView::buttonsStackView>("_buttonsStackView");

    // The scroll view's delegate message is listed among the methods too; without that entry a
    // cell would stay wherever the finger left it.
    ClassDef<NCNotificationListCell>("NCNotificationListCell", "UIView")
        .method<initCell>("initWithFrame:")
        .method<contentViewController>("contentViewController")
        .method<setContentViewController>("setContentViewController:")
        .method<rightActionButtonsView>("rightActionButtonsView")
        .method<layoutCell>("layoutSubviews")
        .method<cellSizeThatFits>("sizeThatFits:")
        .method<cellDidEndDragging>("scrollViewDidEndDragging:willDecelerate:")
        .ivar<&NCNotificationListCell::contentViewController>("_contentViewController")
        .ivar<&NCNotificationListCell::cellScrollView>("_cellScrollView")
        .ivar<&NCNotificationListCell::actionButtonsClippingView>("_actionButtonsClippingView")
        .ivar<&NCNotificationListCell::rightActionButtonsView>("_rightActionButtonsView");
}

}  // namespace nc
