// The prominent display under the clock: a kept place for the time, a
// subtitle line, a custom subtitle line, and the transient subtitles (the
// charging state, for one) that others hand it. A transient subtitle waits in
// line, shows for a few seconds, and makes way for the next; every step goes
// by message, so the waiting, showing and moving on can each be watched.
#include "LockScreenViews.h"
#include "RunLoop.h"
#include "Values.h"

namespace ls {

using namespace rt;

namespace {

// Builds a view with a time place and two fixed labels, and runs a queue that puts one transient
// subtitle at a time over them. A subtitle joins the back of pendedSubtitleViews, and the
// transition message moves the front one into transientSubtitleView, which marks the display as
// taken. A timer later takes that view out, empties the slot and sends the delayed transition for
// the next one. The classes must be registered before a display is made, since views are created
// by class name.
constexpr double kTransientSeconds = 3.0;
// With three subtitles waiting, they start at about 0, 3.3 and 6.6 seconds. One that arrives
// during the gap sends its own transition, so the front of the queue then shows at once.
constexpr double kGapBetweenTransients = 0.3;

Class cls(const char* name) { return lookUpClass(name); }

id initProminentDisplay(CSProminentDisplayView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("CSProminentDisplayView"), self, cmd, frame)) return nullptr;
    self->timeView = makeView("CSProminentTimeView");
    self->subtitleView = makeLabel("CSProminentSubtitleView", 17, false, ui::makeWhite(1));
    self->customSubtitleView = makeLabel("CSProminentSubtitleView", 17, false, ui::makeWhite(1));
    // The time view is a plain UIView, so the cast below gives null for it and only the two labels
    // are centred. Each view goes in at the current count, which stacks them in list order.
    for (ui::UIView* v : {self->timeView.get(), static_cast<ui::UIView*>(self->subtitleView.get()),
                          static_cast<ui::UIView*>(self->customSubtitleView.get())}) {
        self->insertSubview(v, self->subviews.size());
        if (auto* label = dynamic_cast<ui::UILabel*>(v)) label->textAlignment = 1;
    }
    return self;
}

void layoutProminentDisplay(CSProminentDisplayView* self, SEL cmd) {
    sendSuper(cls("CSProminentDisplayView"), self, cmd);
    CGRect b = self->bounds();
    // The time view keeps its width but takes no height, so both labels can use the whole bounds.
    send(self->timeView.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, 0));
    send(self->subtitleView.get(), "setFrame:"_sel, b);
    send(self->customSubtitleView.get(), "setFrame:"_sel, b);
    if (ui::UIView* transient = self->transientSubtitleView) {
        CGSize s = send<CGSize>(transient, "intrinsicContentSize"_sel);
        // A negative width is UIKit's way to say a view has no size of its own; such a view fills
        // the display. Otherwise it is centred: 120 by 20 in 390 by 34 lands at 135, 7.
        if (s.width < 0) s = b.size;
        send(transient, "setFrame:"_sel,
             CGRectMake((b.size.width - s.width) / 2, (b.size.height - s.height) / 2, s.width, s.height));
    }
}

void prominentDidMoveToWindow(CSProminentDisplayView* self, SEL) {
    // This message also comes when the view leaves its window, and then no layout is asked for.
    if (self->window()) self->setNeedsLayout();
}

void showTransientSubtitle(CSProminentDisplayView* self, SEL, id view) {
    ui::UIView* subtitle = ui::asView(view);
    if (!subtitle) return;
    self->pendedSubtitleViews.emplace_back(subtitle);
    // Sent on every arrival; while another subtitle shows, it returns early and the new one stays
    // queued.
    send(self, "_transitionToNextPendedSubtitleIfNecessary"_sel);
}

void showTransientSubtitleLater(CSProminentDisplayView* self, SEL, id view, double delay) {
    // The references keep the display and the subtitle alive until the timer fires. The subtitle
    // joins the queue only then, so one with a shorter delay can get ahead.
    Ref<> me(self), subtitle(view);
    ns::scheduleAfter(delay, [me, subtitle] { send(me.get(), "_showTransientSubtitleView:"_sel, subtitle.get()); });
}

// The next waiting subtitle shows when none does; it goes again after a few seconds.
void transitionToNextPended(CSProminentDisplayView* self, SEL) {
    if (self->transientSubtitleView || self->pendedSubtitleViews.empty()) return;
    Ref<ui::UIView> next = self->pendedSubtitleViews.front();
    // The reference in next is taken first, because erasing destroys the queue's own.
    self->pendedSubtitleViews.erase(self->pendedSubtitleViews.begin());
    self->transientSubtitleView = next;
    self->insertSubview(next, self->subviews.size());
    self->setNeedsLayout();
    Ref<CSProminentDisplayView> me(self);
    ns::scheduleAfter(kTransientSeconds, [me, next] {
        // The timer acts only for the subtitle it was started for; if the slot holds something
        // else, it leaves that alone.
        if (me->transientSubtitleView != next) return;
        send(next.get(), "removeFromSuperview"_sel);
        // The slot must be empty before the next transition runs, or its first check would turn it
        // back and the queue would stall.
        me->transientSubtitleView = nullptr;
        send(me.get(), "_transitionToNextPendedSubtitleIfNecessaryWithDelay:"_sel, kGapBetweenTransients);
    });
}

void transitionToNextPendedLater(CSProminentDisplayView* self, SEL, double delay) {
    Ref<> me(self);
    // The plain transition checks the slot and the queue again when it runs, so a late message
    // does nothing if a subtitle already shows or none waits.
    ns::scheduleAfter(delay, [me] { send(me.get(), "_transitionToNextPendedSubtitleIfNecessary"_sel); });
}

id transientSubtitleView(CSProminentDisplayView* self, SEL) { return self->transientSubtitleView; }

void loadProminentController(ui::UIViewController* self, SEL) {
    CGRect b = screenBounds();
    send(self, "setView:"_sel, static_cast<id>(makeView("CSProminentDisplayView", CGRectMake(0, 0, b.size.width, 34))));
}

}  // namespace

void registerProminentDisplay() {
    ClassDef<ui::UIView>("CSProminentTimeView", "UIView");
    ClassDef<ui::UILabel>("CSProminentSubtitleView", "UILabel");
    ClassDef<CSProminentDisplayView>("CSProminentDisplayView", "UIView")
        .method<initProminentDisplay>("initWithFrame:")
        .method<layoutProminentDisplay>("layoutSubviews")
        .method<prominentDidMoveToWindow>("didMoveToWindow")
        .method<showTransientSubtitle>("_showTransientSubtitleView:")
        .method<showTransientSubtitleLater>("_showTransientSubtitleView:withDelay:")
        .method<transitionToNextPended>("_transitionToNextPendedSubtitleIfNecessary")
        .method<transitionToNextPendedLater>("_transitionToNextPendedSubtitleIfNecessaryWithDelay:")
        .method<transientSubtitleView>("transientSubtitleView")
        .ivar<&CSProminentDisplayView::timeView>("_timeView")
        .ivar<&CSProminentDisplayView::subtitleView>("_subtitleView")
        .ivar<&CSProminentDisplayView::customSubtitleView>("_customSubtitleView")
        .ivar<&CSProminentDisplayView::transientSubtitleView>("_transientSubtitleView");
    ClassDef<ui::UIViewController>("CSProminentDisplayViewController", "UIViewController")
        .method<loadProminentController>("loadView");
}

}  // namespace ls
