// The quick-action buttons at the bottom corners of the lock screen (the
// flashlight on the left, the camera on the right), and the timer platter
// that shows while a countdown runs.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "LockScreenViews.h"
#include "UIKit.h"
#include "Values.h"

namespace ls {

using namespace rt;

namespace {

// Makes two round buttons and a timer platter, all drawn or laid out by hand. The controller
// creates the buttons in loadView, ties their taps to its own selectors in viewDidLoad and places
// them at layout. A flashlight tap flips the controller's flag and copies it to the button, which
// picks its colours from it; a camera tap is handed to the cover sheet controller. The platter
// does not count by itself: it shows whatever setRemainingTime: last gave it.
constexpr double kButtonSize = 50;
constexpr double kButtonInset = 46;  // from the side to the button's centre

Class cls(const char* name) { return lookUpClass(name); }

// ---- CSQuickActionsViewController ------------------------------------------------------------------

CSQuickActionsButton* makeButton(QuickAction action) {
    auto* button = static_cast<CSQuickActionsButton*>(makeView("CSQuickActionsButton"));
    // drawContent chooses the glyph by this value, so it is set right after creation, before the
    // button is put into a view.
    button->action = action;
    return button;
}

void loadQuickActions(CSQuickActionsViewController* self, SEL) {
    CGRect screen = screenBounds();
    ui::UIView* view = makeView("CSQuickActionsView", CGRectMake(0, 0, screen.size.width, 100));
    self->flashlightButton = makeButton(QuickAction::flashlight);
    self->cameraButton = makeButton(QuickAction::camera);
    view->insertSubview(self->flashlightButton, 0);
    view->insertSubview(self->cameraButton, 1);
    send(self, "setView:"_sel, static_cast<id>(view));
}

void quickActionsDidLoad(CSQuickActionsViewController* self, SEL cmd) {
    sendSuper(cls("CSQuickActionsViewController"), self, cmd);
    // The buttons exist by now because loadView runs before viewDidLoad. The selectors named here
    // must match those registered for the controller below.
    send(self->flashlightButton.get(), "addTarget:action:forControlEvents:"_sel, static_cast<id>(self), "_toggleFlashlight"_sel,
         static_cast<unsigned long>(UIControlEventTouchUpInside));
    send(self->cameraButton.get(), "addTarget:action:forControlEvents:"_sel, static_cast<id>(self), "_launchCamera"_sel,
         static_cast<unsigned long>(UIControlEventTouchUpInside));
}

void layoutQuickActions(CSQuickActionsViewController* self, SEL) {
    CGRect b = self->view->bounds();
    double y = b.size.height / 2 - kButtonSize / 2;
    // The inset is measured to the centre, so half the button comes off: x = 46 - 25 = 21. In a
    // width of 390 the right button spans 319 to 369, which leaves the same 21 at its side.
    send(self->flashlightButton.get(), "setFrame:"_sel, CGRectMake(kButtonInset - kButtonSize / 2, y, kButtonSize, kButtonSize));
    send(self->cameraButton.get(), "setFrame:"_sel,
         CGRectMake(b.size.width - kButtonInset - kButtonSize / 2, y, kButtonSize, kButtonSize));
}

void toggleFlashlight(CSQuickActionsViewController* self, SEL) {
    self->flashlightOn = !self->flashlightOn;
    // The controller's flag is the one that isFlashlightOn reports; lit is the button's copy, used
    // for drawing.
    self->flashlightButton->lit = self->flashlightOn;
}

bool isFlashlightOn(CSQuickActionsViewController* self, SEL) { return self->flashlightOn; }

void launchCamera(CSQuickActionsViewController*, SEL) {
    id manager = send<id>(cls("SBLockScreenManager"), "sharedInstance"_sel);
    // The template argument has to match what the method returns, though the result itself is not
    // used.
    send<bool>(send<id>(manager, "coverSheetViewController"_sel), "activateCameraPage"_sel);
}

// ---- CSTimerView ----------------------------------------------------------------------------------

std::string countdown(double seconds) {
    // Rounding up keeps a part of a second on show: 59.2 reads 1:00, and 0:00 appears only when
    // nothing is left. Negative times count as zero.
    long total = long(std::ceil(std::max(0.0, seconds)));
    char text[32];
    // Hours appear only from 3600 seconds on: 3725 gives 1:02:05, while 3599 gives 59:59.
    if (total >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

id initTimerView(CSTimerView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("CSTimerView"), self, cmd, frame)) return nullptr;
    self->backgroundColor = ui::makeWhite(0.1, 0.55);
    self->layer().cornerRadius = 18;
    self->titleLabel = makeLabel("UILabel", 15, true, ui::makeColor(1, 0.62, 0.04));
    self->titleLabel->text = ns::makeString("Timer");
    self->timeLabel = makeLabel("UILabel", 30, true, ui::makeColor(1, 0.62, 0.04));
    // Right alignment holds the last digit in place as the text gets shorter.
    self->timeLabel->textAlignment = 2;
    self->insertSubview(self->titleLabel, 0);
    self->insertSubview(self->timeLabel, 1);
    return self;
}

void layoutTimerView(CSTimerView* self, SEL cmd) {
    sendSuper(cls("CSTimerView"), self, cmd);
    CGRect b = self->bounds();
    send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(16, 0, 120, b.size.height));
    // The label ends 16 from the right edge, like the title's 16 on the left. In a width of 360
    // the title spans 16 to 136 and the time 204 to 344.
    send(self->timeLabel.get(), "setFrame:"_sel, CGRectMake(b.size.width - 156, 0, 140, b.size.height));
}

double remainingTime(CSTimerView* self, SEL) { return self->remaining; }
void setRemainingTime(CSTimerView* self, SEL, double seconds) {
    // The exact seconds are kept, so remainingTime returns what was set; only the text is rounded
    // and held at zero.
    self->remaining = seconds;
    send(self->timeLabel.get(), "setText:"_sel, static_cast<id>(ns::makeString(countdown(seconds))));
}

// ---- the buttons' look ------------------------------------------------------------------------------

void flashlightGlyph(cairo_t* cr, double cx, double cy) {
    // The outline is 22 high around the centre: a head 12 wide that tapers to a grip 6 wide. The
    // fill uses the colour the caller has set.
    cairo_move_to(cr, cx - 6, cy - 11);
    cairo_line_to(cr, cx + 6, cy - 11);
    cairo_line_to(cr, cx + 6, cy - 6);
    cairo_line_to(cr, cx + 3, cy - 1);
    cairo_line_to(cr, cx + 3, cy + 11);
    cairo_line_to(cr, cx - 3, cy + 11);
    cairo_line_to(cr, cx - 3, cy - 1);
    cairo_line_to(cr, cx - 6, cy - 6);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void cameraGlyph(cairo_t* cr, double cx, double cy) {
    cairo_rectangle(cr, cx - 12, cy - 7, 24, 16);
    // The bump reaches one unit into the body, so the two fill as one shape without a seam.
    cairo_rectangle(cr, cx - 5, cy - 10, 10, 4);
    cairo_fill(cr);
    // Clearing cuts the lens out of everything drawn so far on this target, the disc included. It
    // relies on the caller's group; drawn directly, it would also wipe what lies under the button.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, cx, cy + 1, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
    // The operator goes back to the default, or later drawing in the group would erase instead of
    // paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

}  // namespace

void CSQuickActionsButton::drawContent(cairo_t* cr) {
    CGRect b = bounds();
    double cx = b.size.width / 2, cy = b.size.height / 2;
    // Disc and glyph are put together on a temporary layer, which the last two calls paint as a
    // whole. Thus the hole in the camera shows what is behind the button.
    cairo_push_group(cr);
    // The smaller half keeps the circle inside bounds that are not square; at 50 by 50 the radius
    // is 25.
    cairo_arc(cr, cx, cy, std::min(cx, cy), 0, 2 * M_PI);
    lit ? cairo_set_source_rgba(cr, 1, 1, 1, 0.95) : cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.45);
    cairo_fill(cr);
    lit ? cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 1) : cairo_set_source_rgba(cr, 1, 1, 1, 1);
    action == QuickAction::flashlight ? flashlightGlyph(cr, cx, cy) : cameraGlyph(cr, cx, cy);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void registerQuickActions() {
    // The superclass is UIControl because quickActionsDidLoad registers touch targets on the
    // buttons.
    ClassDef<CSQuickActionsButton>("CSQuickActionsButton", "UIControl");
    ClassDef<ui::UIView>("CSQuickActionsView", "UIView");
    ClassDef<CSQuickActionsViewController>("CSQuickActionsViewController", "UIViewController")
        .method<loadQuickActions>("loadView")
        .method<quickActionsDidLoad>("viewDidLoad")
        .method<layoutQuickActions>("viewDidLayoutSubviews")
        .method<toggleFlashlight>("_toggleFlashlight")
        .method<isFlashlightOn>("isFlashlightOn")
        .method<launchCamera>("_launchCamera")
        .ivar<&CSQuickActionsViewController::flashlightButton>("_flashlightButton")
        .ivar<&CSQuickActionsViewController::cameraButton>("_cameraButton");

    ClassDef<CSTimerView>("CSTimerView", "UIView")
        .method<initTimerView>("initWithFrame:")
        .method<layoutTimerView>("layoutSubviews")
        .method<remainingTime>("remainingTime")
        .method<setRemainingTime>("setRemainingTime:")
        .ivar<&CSTimerView::titleLabel>("_titleLabel")
        .ivar<&CSTimerView::timeLabel>("_timeLabel");
}

}  // namespace ls
