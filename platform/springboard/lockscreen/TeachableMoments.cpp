// The overlay that teaches the lock screen's gestures: the Control Center
// grabber at the top right (a small bar in its container) and, at the
// bottom, the call-to-action label ("Swipe up to unlock", "Swipe up to open"
// once Face ID has recognised the owner) above the home affordance.
// The label's text comes from `_updateLabelTextWithLanguage:`, sent whenever
// the text should change, with the device's language.
#include <cairo.h>

#include "Device.h"
#include "LockScreenViews.h"
#include "Values.h"

namespace ls {

using namespace rt;

namespace {

// Builds the overlay's subviews once, at init, and places them at fixed distances from its edges
// at each layout. The label's wording depends on two inputs: the language arrives as the argument
// of the update message, the authentication state is read from the label's own field. Whoever
// changes that state must therefore store it before sending the message. The overlay passes the
// label its frame through a message of its own, and the label in turn stretches its inner text
// label over its bounds.
Class cls(const char* name) { return lookUpClass(name); }

// ---- SBUICallToActionLabel ----------------------------------------------------------------------

std::string language() {
    // Cuts the locale at the first underscore: "de_DE" gives "de". With no underscore find returns
    // npos and substr keeps the whole string, so "fr" stays "fr".
    const std::string& locale = device::state().locale;
    return locale.substr(0, locale.find('_'));
}

// The language must match exactly; whatever is neither "de" nor "fr" gets the English text. The
// results are string literals, so the pointer stays valid after the language string is gone.
const char* callToActionText(const std::string& language, bool authenticated) {
    if (language == "de") return authenticated ? "Zum Öffnen nach oben streichen" : "Zum Entsperren nach oben streichen";
    if (language == "fr") return authenticated ? "Balayez vers le haut pour ouvrir" : "Balayez vers le haut pour déverrouiller";
    return authenticated ? "Swipe up to open" : "Swipe up to unlock";
}

id initCallToAction(SBUICallToActionLabel* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("SBUICallToActionLabel"), self, cmd, frame)) return nullptr;
    self->label = makeLabel("UILabel", 17, false, ui::makeWhite(1, 0.85));
    self->label->textAlignment = 1;
    self->insertSubview(self->label, 0);
    // Sent only once the label exists, as the update writes into it. The authenticated field is
    // still false here, so the first text is the unlock wording.
    send(self, "_updateLabelTextWithLanguage:"_sel, static_cast<id>(ns::makeString(language())));
    return self;
}

void updateCallToActionText(SBUICallToActionLabel* self, SEL, id languageCode) {
    // With "de" and authenticated false this sets "Zum Entsperren nach oben streichen"; with true
    // it sets "Zum Öffnen nach oben streichen".
    send(self->label.get(), "setText:"_sel,
         static_cast<id>(ns::makeString(callToActionText(ns::stringValue(languageCode), self->authenticated))));
    self->setNeedsLayout();
}

void setCallToActionAuthenticated(SBUICallToActionLabel* self, SEL, bool authenticated) {
    // Stored before the message, because the update chooses the wording from this field; the other
    // way round the label would show the previous state's text.
    self->authenticated = authenticated;
    send(self, "_updateLabelTextWithLanguage:"_sel, static_cast<id>(ns::makeString(language())));
}

id callToActionString(SBUICallToActionLabel* self, SEL) { return send<id>(self->label.get(), "text"_sel); }

void layoutCallToAction(SBUICallToActionLabel* self, SEL cmd) {
    sendSuper(cls("SBUICallToActionLabel"), self, cmd);
    send(self->label.get(), "setFrame:"_sel, self->bounds());
}

// ---- CSTeachableMomentsContainerView -------------------------------------------------------------

id initTeachableMoments(CSTeachableMomentsContainerView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("CSTeachableMomentsContainerView"), self, cmd, frame)) return nullptr;
    self->userInteractionEnabled = false;
    self->controlCenterGrabberContainerView = makeView("CSControlCenterGrabberContainerView");
    self->controlCenterGrabberView = static_cast<CSControlCenterGrabberView*>(makeView("CSControlCenterGrabberView"));
    // The bar is a child of the container, so its frame is in the container's coordinates and it
    // moves and hides along with it.
    self->controlCenterGrabberContainerView->insertSubview(self->controlCenterGrabberView, 0);
    self->callToActionLabel = static_cast<SBUICallToActionLabel*>(makeView("SBUICallToActionLabel"));
    self->homeAffordanceView = makeView("UIView");
    self->homeAffordanceView->backgroundColor = ui::makeWhite(1, 0.9);
    // The casts give the list a single element type. The order is also the stacking order, with
    // the home affordance on top.
    for (ui::UIView* v : {self->controlCenterGrabberContainerView.get(), static_cast<ui::UIView*>(self->callToActionLabel.get()),
                          self->homeAffordanceView.get()})
        self->insertSubview(v, self->subviews.size());
    return self;
}

void teachableDidMoveToWindow(CSTeachableMomentsContainerView* self, SEL) {
    // The message comes on leaving a window as well; a layout is asked for only when there is one
    // to be shown in.
    if (self->window()) self->setNeedsLayout();
}

// A step of its own, sent by message from the layout, so the label can be placed without laying
// out the rest. In an overlay 844 high it spans y = 782 to 806, which leaves 25 points to the home
// affordance at 831.
void layoutCallToActionLabel(CSTeachableMomentsContainerView* self, SEL) {
    CGRect b = self->bounds();
    send(self->callToActionLabel.get(), "setFrame:"_sel, CGRectMake(0, b.size.height - 62, b.size.width, 24));
}

void layoutTeachableMoments(CSTeachableMomentsContainerView* self, SEL cmd) {
    sendSuper(cls("CSTeachableMomentsContainerView"), self, cmd);
    CGRect b = self->bounds();
    // At a width of 390 the container starts at x = 308 and ends at 368, 22 points short of the
    // edge. The bar's 36 points sit in the middle of its 60, with 12 at each side.
    send(self->controlCenterGrabberContainerView.get(), "setFrame:"_sel, CGRectMake(b.size.width - 82, 42, 60, 12));
    send(self->controlCenterGrabberView.get(), "setFrame:"_sel, CGRectMake(12, 4, 36, 5));
    send(self, "_layoutCallToActionLabel"_sel);
    // Centred by its width of 134: at 390 it starts at x = 128, and its lower edge stays 8 points
    // above the bottom.
    send(self->homeAffordanceView.get(), "setFrame:"_sel, CGRectMake((b.size.width - 134) / 2, b.size.height - 13, 134, 5));
    // Half the height of 5, which makes the ends fully round; a change of height needs the radius
    // changed with it.
    self->homeAffordanceView->layer().cornerRadius = 2.5;
}

// The overlay stands over the whole lock screen but takes only the touches
// that land on what it shows; the rest reach the notifications beneath.
id hitTeachableMoments(CSTeachableMomentsContainerView* self, SEL cmd, CGPoint p, id event) {
    id hit = sendSuper<id>(cls("CSTeachableMomentsContainerView"), self, cmd, p, event);
    // A hit on the overlay itself means the point met none of its subviews. Answering null lets
    // the search go on to the views behind.
    return hit == self ? nullptr : hit;
}

// Neither getter has to load anything first: the subviews are made in initWithFrame: and stay the
// same from then on.
id grabberContainer(CSTeachableMomentsContainerView* self, SEL) { return self->controlCenterGrabberContainerView; }
id callToActionLabel(CSTeachableMomentsContainerView* self, SEL) { return self->callToActionLabel; }

}  // namespace

// Draws a pill from two half circles. For bounds of 36 by 5 the radius is 2.5, with centres at x =
// 33.5 and x = 2.5. The angles are quarter turns in radians, and as y points down, the first arc
// runs from top to bottom on the right and the second from bottom to top on the left. The shape
// relies on the bounds being at least as wide as they are high.
void CSControlCenterGrabberView::drawContent(cairo_t* cr) {
    CGRect b = bounds();
    double r = b.size.height / 2;
    // Starts clear of an earlier current point, from which cairo_arc would otherwise draw a line
    // to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.size.width - r, r, r, -1.5708, 1.5708);
    // cairo_arc joins the current point to its start with a straight line, which makes the lower
    // edge; closing the path makes the upper one.
    cairo_arc(cr, r, r, r, 1.5708, 4.7124);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
}

void registerTeachableMoments() {
    ClassDef<SBUICallToActionLabel>("SBUICallToActionLabel", "UIView")
        .method<initCallToAction>("initWithFrame:")
        .method<updateCallToActionText>("_updateLabelTextWithLanguage:")
        .method<setCallToActionAuthenticated>("setAuthenticated:")
        .method<callToActionString>("text")
        .method<layoutCallToAction>("layoutSubviews")
        .ivar<&SBUICallToActionLabel::label>("_label");
    // Defined without methods, just so the container can be made and found under its own class
    // name.
    ClassDef<ui::UIView>("CSControlCenterGrabberContainerView", "UIView");
    ClassDef<CSControlCenterGrabberView>("CSControlCenterGrabberView", "UIView");
    // layoutSubviews sends _layoutCallToActionLabel to self, so that entry must stay registered
    // for the label to get its frame.
    ClassDef<CSTeachableMomentsContainerView>("CSTeachableMomentsContainerView", "UIView")
        .method<initTeachableMoments>("initWithFrame:")
        .method<teachableDidMoveToWindow>("didMoveToWindow")
        .method<layoutCallToActionLabel>("_layoutCallToActionLabel")
        .method<layoutTeachableMoments>("layoutSubviews")
        .method<hitTeachableMoments>("hitTest:withEvent:")
        .method<grabberContainer>("controlCenterGrabberContainerView")
        .method<callToActionLabel>("callToActionLabel")
        .ivar<&CSTeachableMomentsContainerView::controlCenterGrabberContainerView>("_controlCenterGrabberContainerView")
        .ivar<&CSTeachableMomentsContainerView::callToActionLabel>("_callToActionLabel")
        .ivar<&CSTeachableMomentsContainerView::homeAffordanceView>("_homeAffordanceView");
}

}  // namespace ls
