// The Face ID lock at the top of the lock screen: SBUIProudLockIconView
// draws a padlock in its content colour (closed, open once authenticated),
// and its container controller places it, shows and hides it with the lock
// screen, and puts a morphing label under it that tells what Face ID found.
// A failed match has the lock tell of it for a moment.
//
// UIMorphingLabel gets its text here: a label inside it that fades in once
// the morphing label has moved to a window.
#include <cairo.h>

#include "LockScreenViews.h"
#include "RunLoop.h"
#include "UIImage.h"
#include "Values.h"

namespace ls {

using namespace rt;

namespace {

// Keeps the padlock, the label's text and the stored result of authentication in step.
// setAuthenticated: records the result, then derives the icon's state and the text from it; a
// failed match changes only the state and the text, and a delayed call sends setAuthenticated:
// again with the recorded result to bring both back. The icon picks its glyph from the state when
// it draws. The text itself lives in an inner label that is tied to the UIMorphingLabel as an
// associated object and made the first time it is needed.
constexpr double kLockCentreY = 60;
constexpr double kFailureSeconds = 1.0;

Class cls(const char* name) { return lookUpClass(name); }

// ---- SBUIProudLockIconView ---------------------------------------------------------------------

id initLockIcon(SBUIProudLockIconView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("SBUIProudLockIconView"), self, cmd, frame)) return nullptr;
    self->contentColor = ui::makeWhite(1);
    return self;
}

// This and setFrame: pass straight to the superclass; they change nothing, but give the icon class
// an implementation of its own for both selectors.
void setLockHidden(SBUIProudLockIconView* self, SEL cmd, bool hidden) { sendSuper(cls("SBUIProudLockIconView"), self, cmd, hidden); }
void setLockFrame(SBUIProudLockIconView* self, SEL cmd, CGRect frame) { sendSuper(cls("SBUIProudLockIconView"), self, cmd, frame); }

id lockContentColor(SBUIProudLockIconView* self, SEL) { return self->contentColor; }
void setLockContentColor(SBUIProudLockIconView* self, SEL, id colour) {
    // asColor gives a pointer to const while the field holds a mutable one, hence the cast; the
    // colour is not modified through it here.
    self->contentColor = const_cast<ui::UIColor*>(ui::asColor(colour));
}
long lockState(SBUIProudLockIconView* self, SEL) { return self->state; }
void setLockState(SBUIProudLockIconView* self, SEL, long state) { self->state = state; }

// ---- SBUIProudLockContainerViewController ------------------------------------------------------------

void loadProudLock(SBUIProudLockContainerViewController* self, SEL) {
    CGRect screen = screenBounds();
    ui::UIView* view = makeView("UIView", CGRectMake(0, 0, screen.size.width, 110));
    // Autorelease balances the reference that alloc gives, and the Ref field then holds the icon.
    // The zero frame stands until layoutProudLock places it.
    id lock = autorelease(send<id>(send<id>(cls("SBUIProudLockIconView"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
    self->lockView = static_cast<SBUIProudLockIconView*>(lock);
    send(lock, "setContentColor:"_sel, static_cast<id>(ui::makeWhite(1)));
    self->morphingLabel = static_cast<ui::UIView*>(autorelease(send<id>(cls("UIMorphingLabel"), "new"_sel)));
    view->insertSubview(self->lockView, 0);
    view->insertSubview(self->morphingLabel, 1);
    send(self, "setView:"_sel, static_cast<id>(view));
}

// The icon is centred on kLockCentreY: in a view 390 wide its 24 by 32 box lies at x = 183, y =
// 44. The label takes the full width from y = 86 to 106, which stays inside the 110 points
// loadProudLock gives the view.
void layoutProudLock(SBUIProudLockContainerViewController* self, SEL) {
    double width = self->view->bounds().size.width;
    CGSize lock = self->lockView->naturalSize();
    send(self->lockView.get(), "setFrame:"_sel,
         CGRectMake(width / 2 - lock.width / 2, kLockCentreY - lock.height / 2, lock.width, lock.height));
    send(self->morphingLabel.get(), "setFrame:"_sel, CGRectMake(0, kLockCentreY + 26, width, 20));
}

// The icon is shown before the transition starts and, in proudLockDidDisappear, hidden only after
// it has ended, so it stays visible throughout both.
void proudLockWillAppear(SBUIProudLockContainerViewController* self, SEL cmd, bool animated) {
    sendSuper(cls("SBUIProudLockContainerViewController"), self, cmd, animated);
    send(self->lockView.get(), "setHidden:"_sel, false);
}

void proudLockDidDisappear(SBUIProudLockContainerViewController* self, SEL cmd, bool animated) {
    sendSuper(cls("SBUIProudLockContainerViewController"), self, cmd, animated);
    send(self->lockView.get(), "setHidden:"_sel, true);
}

void setMorphingText(SBUIProudLockContainerViewController* self, const char* text) {
    send(self->morphingLabel.get(), "setText:"_sel, static_cast<id>(ns::makeString(text)));
}

void setProudLockAuthenticated(SBUIProudLockContainerViewController* self, SEL, bool authenticated) {
    // Recorded first, because the failure's delayed call reads this field to know what to return
    // to.
    self->authenticated = authenticated;
    // The cast matters: the argument's type is taken from the expression, and setState: expects a
    // long, not the enum.
    send(self->lockView.get(), "setState:"_sel, long(authenticated ? lockUnlocked : lockLocked));
    // The empty text also clears a failure message when the lock settles back to locked.
    setMorphingText(self, authenticated ? "Unlocked" : "");
}

// The lock shows the failure and the label says so, then the lock settles back.
void updateLockForBiometricMatchFailure(SBUIProudLockContainerViewController* self, SEL) {
    send(self->lockView.get(), "setState:"_sel, long(lockFailed));
    setMorphingText(self, "Face ID Not Recognized");
    // The block holds its own reference, so the controller outlives the delay even if everyone
    // else lets go of it.
    Ref<SBUIProudLockContainerViewController> me(self);
    ns::scheduleAfter(kFailureSeconds, [me] {
        // If the state has moved on in the meantime, for example through a successful match, that
        // newer state and its text are left alone.
        if (send<long>(me->lockView.get(), "state"_sel) != lockFailed) return;
        // A failure never touches the authenticated field, so this restores the open lock with
        // "Unlocked" or the closed one with no text, whichever held before.
        send(me.get(), "setAuthenticated:"_sel, me->authenticated);
    });
}

id proudLockView(SBUIProudLockContainerViewController* self, SEL) {
    self->loadedView();
    return self->lockView;
}

// ---- UIMorphingLabel -----------------------------------------------------------------------------

const char kInnerLabel = 0;
// As with kInnerLabel, the variable's address is the key and its value is not used. Both hold 0
// yet stay apart because they are separate objects.
const char kMorphedIn = 0;

// Makes the inner label on first use and finds it again through the association, so reading the
// text, setting it, layout and window changes may come in whichever order.
ui::UILabel* innerLabel(ui::UIView* self) {
    if (id label = associatedObject(self, &kInnerLabel)) return static_cast<ui::UILabel*>(label);
    ui::UILabel* label = makeLabel("UILabel", 15, false, ui::makeWhite(1));
    label->textAlignment = 1;
    // A label made after the view has reached a window must start visible, since no further window
    // change may come to reveal it.
    label->layer().opacity = associatedObject(self, &kMorphedIn) ? 1 : 0;
    // Associated before it is inserted, so a call that comes back here during the insertion finds
    // this label and does not make a second.
    setAssociatedObject(self, &kInnerLabel, label, Association::retainNonatomic);
    self->insertSubview(label, 0);
    return label;
}

id morphingText(ui::UIView* self, SEL) { return send<id>(innerLabel(self), "text"_sel); }
void setMorphingLabelText(ui::UIView* self, SEL, id text) { send(innerLabel(self), "setText:"_sel, text); }

// The text fades in once the label is in a window, and out when it leaves.
void morphingDidMoveToWindow(ui::UIView* self, SEL) {
    bool inWindow = self->window() != nullptr;
    // Noted before innerLabel is called, because a label made by that call takes its first opacity
    // from this mark. Storing null clears the mark.
    setAssociatedObject(self, &kMorphedIn, inWindow ? static_cast<id>(ns::makeBool(true)) : nullptr,
                        Association::retainNonatomic);
    send(innerLabel(self), "setAlpha:"_sel, inWindow ? 1.0 : 0.0);
}

void layoutMorphingLabel(ui::UIView* self, SEL) { send(innerLabel(self), "setFrame:"_sel, self->bounds()); }

}  // namespace

void SBUIProudLockIconView::drawContent(cairo_t* cr) {
    const ui::UIColor* c = contentColor ? contentColor.get() : ui::makeWhite(1);
    cairo_set_source_rgba(cr, c->red, c->green, c->blue, c->alpha);
    // Only lockUnlocked opens the padlock; a failure keeps the closed glyph and differs by its
    // shift.
    const ui::Symbol* glyph = ui::findSymbol(state == lockUnlocked ? "lock.open.fill" : "lock.fill");
    // Leaving here, ahead of cairo_save, keeps save and restore paired when there is no such
    // symbol.
    if (!glyph) return;
    CGRect b = bounds();
    // The height sets the scale and the width follows the glyph's proportions. In the 24 by 32 box
    // h is 25.6; a glyph three quarters as wide as high would get w = 19.2 and start at x = 2.4, y
    // = 3.2, or at x = 5.4 after a failure.
    double h = b.size.height * 0.8, w = h * glyph->width / glyph->height;
    double shift = state == lockFailed ? 3 : 0;  // leans aside while it tells of the failure
    cairo_save(cr);
    cairo_translate(cr, (b.size.width - w) / 2 + shift, (b.size.height - h) / 2);
    glyph->draw(cr, w, h);
    cairo_restore(cr);
}

void registerProudLock() {
    ClassDef<SBUIProudLockIconView>("SBUIProudLockIconView", "UIView")
        .method<initLockIcon>("initWithFrame:")
        .method<setLockHidden>("setHidden:")
        .method<setLockFrame>("setFrame:")
        .method<lockContentColor>("contentColor")
        .method<setLockContentColor>("setContentColor:")
        .method<lockState>("state")
        .method<setLockState>("setState:")
        .ivar<&SBUIProudLockIconView::contentColor>("_contentColor");

    ClassDef<SBUIProudLockContainerViewController>("SBUIProudLockContainerViewController", "UIViewController")
        .method<loadProudLock>("loadView")
        .method<layoutProudLock>("viewDidLayoutSubviews")
        .method<proudLockWillAppear>("viewWillAppear:")
        .method<proudLockDidDisappear>("viewDidDisappear:")
        .method<setProudLockAuthenticated>("setAuthenticated:")
        .method<updateLockForBiometricMatchFailure>("updateLockForBiometricMatchFailure")
        .method<proudLockView>("lockView")
        .ivar<&SBUIProudLockContainerViewController::lockView>("_lockView")
        .ivar<&SBUIProudLockContainerViewController::morphingLabel>("_morphingLabel");

    // Takes a class that already exists and adds methods to it, where the definitions above create
    // theirs from a name and a parent. UIMorphingLabel must therefore be known before
    // registerProudLock runs.
    ClassDef<ui::UIView>(lookUpClass("UIMorphingLabel"))
        .method<morphingText>("text")
        .method<setMorphingLabelText>("setText:")
        .method<morphingDidMoveToWindow>("didMoveToWindow")
        .method<layoutMorphingLabel>("layoutSubviews");
}

}  // namespace ls
