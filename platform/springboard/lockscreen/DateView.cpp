// The lock screen's clock: SBFLockScreenDateView shows the time with the
// date under it (or a custom subtitle in the date's place, such as the
// charging state), aligned by its alignment percent and with a gap between
// time and date set by its date-to-time stretch. Its controller keeps it in a
// view of the controller's own, which it fills, and gives it the date every
// minute while it appears. The wallpaper settings' small preview builds a
// date view of its own through `_setupDateViewWithOptions:`.
//
// Every label update goes through `_updateLabels`, sent by message whenever
// the date, the custom subtitle or the device's time zone changes.
#include <algorithm>
#include <cmath>

#include "Device.h"
#include "LockScreen.h"
#include "LockScreenViews.h"
#include "RunLoop.h"
#include "UIKit.h"
#include "Values.h"

namespace ls {

using namespace rt;

namespace {

// The label font sizes set the line sizes too, since layout takes each line's width and height
// from its label. The margin is kept on both sides, so a line has the view's width less 48 to move
// in. The height is shared by the controller's container and the preview's date view.
constexpr double kTimeFontSize = 82;
constexpr double kDateFontSize = 22;
constexpr double kSideMargin = 24;
constexpr double kDateViewHeight = 170;

Class cls(const char* name) { return lookUpClass(name); }

// Anything that ns::isDate rejects falls back to the current moment, so the labels always have a
// time to format.
double secondsOf(id date) { return ns::isDate(date) ? static_cast<ns::NSDate*>(date)->secondsSince1970 : device::now(); }

// Builds one line under the time: a wrapper view with a single white label in it. The class name
// picks the date or the custom variant; both have the same C++ type and so the same label field.
SBFLockScreenDateSubtitleView* makeSubtitle(const char* className) {
    auto* subtitle = static_cast<SBFLockScreenDateSubtitleView*>(makeView(className));
    subtitle->label = makeLabel("UILabel", kDateFontSize, false, ui::makeWhite(1));
    subtitle->insertSubview(subtitle->label, 0);
    return subtitle;
}

// ---- SBFLockScreenDateSubtitleView -----------------------------------------------------------

void layoutSubtitle(SBFLockScreenDateSubtitleView* self, SEL) {
    // The label fills its wrapper. The date view sizes the wrapper from the label's own natural
    // size, so the text fits without further placing here.
    send(self->label.get(), "setFrame:"_sel, self->bounds());
}

// ---- SBFLockScreenDateView --------------------------------------------------------------------

id initDateView(SBFLockScreenDateView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("SBFLockScreenDateView"), self, cmd, frame)) return nullptr;
    self->timeLabel = makeLabel("SBUILegibilityLabel", kTimeFontSize, true, ui::makeWhite(1));
    self->dateSubtitleView = makeSubtitle("SBFLockScreenDateSubtitleDateView");
    self->customSubtitleView = makeSubtitle("SBFLockScreenDateSubtitleView");
    // The custom line starts hidden, as a new date view shows the date. From then on
    // `_updateLabels` switches the two lines.
    self->customSubtitleView->layer().opacity = 0;
    for (ui::UIView* v : {static_cast<ui::UIView*>(self->timeLabel.get()), static_cast<ui::UIView*>(self->dateSubtitleView.get()),
                          static_cast<ui::UIView*>(self->customSubtitleView.get())})
        self->insertSubview(v, self->subviews.size());
    // This must come after all three views exist: it runs `_updateLabels`, which reaches into the
    // time label and both subtitle lines.
    send(self, "setDate:"_sel, static_cast<id>(ns::makeDate(device::now())));
    // The null object means the notification is taken from any sender.
    send(send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         static_cast<id>(self), "_timeZoneDidChange:"_sel,
         static_cast<id>(ns::makeString("NSSystemTimeZoneDidChangeNotification")), static_cast<id>(nullptr));
    return self;
}

// The same moment in the new zone, at once.
void dateViewTimeZoneChanged(SBFLockScreenDateView* self, SEL, id) { send(self, "_updateLabels"_sel); }

id dateViewDate(SBFLockScreenDateView* self, SEL) { return self->date; }
void setDateViewDate(SBFLockScreenDateView* self, SEL, id date) {
    self->date = date;
    send(self, "_updateLabels"_sel);
}

id customSubtitleText(SBFLockScreenDateView* self, SEL) { return self->customSubtitleText; }
// Null brings the date back. An empty string is not null, so it still hides the date and leaves
// the second line blank.
void setCustomSubtitleText(SBFLockScreenDateView* self, SEL, id text) {
    self->customSubtitleText = text;
    send(self, "_updateLabels"_sel);
}

// The stock labels show the date's time and day; a custom subtitle takes the
// date's place while there is one. Both lines are switched by alpha.
void updateDateLabels(SBFLockScreenDateView* self, SEL) {
    // The moment is read once for both labels. With two readings of the clock, an update around
    // midnight could pair the old day's time with the new day's date.
    double moment = secondsOf(self->date);
    send(self->timeLabel.get(), "setText:"_sel, static_cast<id>(ns::makeString(clockTime(moment))));
    send(self->dateSubtitleView->label.get(), "setText:"_sel, static_cast<id>(ns::makeString(clockDate(moment))));
    send(self->customSubtitleView->label.get(), "setText:"_sel, self->customSubtitleText.get());
    bool custom = self->customSubtitleText != nullptr;
    send(self->dateSubtitleView.get(), "setAlpha:"_sel, custom ? 0.0 : 1.0);
    send(self->customSubtitleView.get(), "setAlpha:"_sel, custom ? 1.0 : 0.0);
    // Frames are cut to the text's width, so new text needs a new layout; otherwise a longer line
    // would keep its old frame and alignment.
    self->setNeedsLayout();
}

double dateViewAlignment(SBFLockScreenDateView* self, SEL) { return self->alignmentPercent; }
// The percent is stored as given and clamped only in `alignedX`, so the getter can return a value
// outside -1 to 1.
void setDateViewAlignment(SBFLockScreenDateView* self, SEL, double percent) {
    self->alignmentPercent = percent;
    self->setNeedsLayout();
}

double dateViewStretch(SBFLockScreenDateView* self, SEL) { return self->dateToTimeStretch; }
void setDateViewStretch(SBFLockScreenDateView* self, SEL, double stretch) {
    self->dateToTimeStretch = stretch;
    self->setNeedsLayout();
}

void dateViewDidMoveToWindow(SBFLockScreenDateView* self, SEL) {
    // This message also comes when the view leaves its window; the window is null then and no
    // layout is asked for.
    if (self->window()) self->setNeedsLayout();
}

// Where a line of the given width starts: -1 at the left margin, 0 centred, 1 at the right margin.
double alignedX(double width, double lineWidth, double percent) {
    double free = std::max(0.0, width - 2 * kSideMargin - lineWidth);
    return kSideMargin + free / 2 * (1 + std::clamp(percent, -1.0, 1.0));
}

// Stacks the lines from the top: the time at 0, the second line under it by the time's height plus
// the gap. The view's own height plays no part, so a low view does not squeeze the text.
void layoutDateView(SBFLockScreenDateView* self, SEL cmd) {
    sendSuper(cls("SBFLockScreenDateView"), self, cmd);
    double width = self->bounds().size.width;
    CGSize time = send<CGSize>(self->timeLabel.get(), "intrinsicContentSize"_sel);
    send(self->timeLabel.get(), "setFrame:"_sel,
         CGRectMake(alignedX(width, time.width, self->alignmentPercent), 0, time.width, time.height));
    double gap = 2 + 12 * self->dateToTimeStretch;
    // Both second lines are placed, the hidden one too, at the same height. Each is aligned by its
    // own width, so showing the other one needs only the alpha change.
    for (SBFLockScreenDateSubtitleView* line : {self->dateSubtitleView.get(), self->customSubtitleView.get()}) {
        CGSize size = send<CGSize>(line, "intrinsicContentSize"_sel);
        send(line, "setFrame:"_sel,
             CGRectMake(alignedX(width, size.width, self->alignmentPercent), time.height + gap, size.width, size.height));
    }
}

// ---- the controller's view: the date view fills it ----------------------------------------------

void layoutDateContainer(ui::UIView* self, SEL cmd) {
    // The loop runs over a copy that holds a reference to each subview, so a change to the list
    // caused by `setFrame:` cannot upset it.
    for (auto& sub : std::vector<Ref<ui::UIView>>(self->subviews))
        if (isKindOf(sub.get(), cls("SBFLockScreenDateView"))) send(sub.get(), "setFrame:"_sel, self->bounds());
    sendSuper(cls("SBFLockScreenDateContainerView"), self, cmd);
}

// ---- SBFLockScreenDateViewController -------------------------------------------------------------

void loadDateViewController(SBFLockScreenDateViewController* self, SEL) {
    CGRect frame = CGRectMake(0, 0, screenBounds().size.width, kDateViewHeight);
    ui::UIView* container = makeView("SBFLockScreenDateContainerView", frame);
    // Autorelease hands back the reference that `alloc` gave; the container keeps the date view
    // alive as its subview.
    id dateView = autorelease(send<id>(send<id>(cls("SBFLockScreenDateView"), "alloc"_sel), "initWithFrame:"_sel, frame));
    self->dateView = static_cast<SBFLockScreenDateView*>(dateView);
    container->insertSubview(self->dateView, 0);
    send(self, "setView:"_sel, static_cast<id>(container));
}

id controllerDateView(SBFLockScreenDateViewController* self, SEL) {
    // The date view is made in `loadView`, so the view is asked for first. Without this, a caller
    // arriving before the first load would get null.
    self->loadedView();
    return self->dateView;
}

void stopMinuteTick(SBFLockScreenDateViewController* self) {
    // Zero means no tick is scheduled. The handle is zeroed as it is taken, so a second stop does
    // nothing.
    if (self->minuteTick) ns::cancelScheduled(std::exchange(self->minuteTick, 0));
}

// While it appears, the date view gets the date at every full minute.
void dateControllerWillAppear(SBFLockScreenDateViewController* self, SEL cmd, bool animated) {
    sendSuper(cls("SBFLockScreenDateViewController"), self, cmd, animated);
    id dateView = send<id>(self, "dateView"_sel);
    // Each appearance puts the clock back to centred with the full gap, overwriting any alignment
    // or stretch set before it.
    send(dateView, "setAlignmentPercent:"_sel, 0.0);
    send(dateView, "setDateToTimeStretch:"_sel, 1.0);
    send(dateView, "setDate:"_sel, static_cast<id>(ns::makeDate(device::now())));
    // An appearance may follow another with no disappearance between. Stopping first keeps one
    // tick running; otherwise the old handle would be overwritten and its tick could no longer be
    // cancelled.
    stopMinuteTick(self);
    double now = device::now();
    // For a clock at 125 seconds the remainder is 5 and the wait 55. Exactly on a minute the wait
    // is 60 rather than 0, which is right because the date has just been set.
    double toNextMinute = 60 - std::fmod(now, 60.0);
    // The tick holds its own reference to the date view, not to the controller, so the view lives
    // at least until the tick is cancelled. Each firing reads the clock anew, so a late one still
    // shows the true time.
    Ref<> view(dateView);
    self->minuteTick = ns::scheduleAfter(
        toNextMinute, [view] { send(view.get(), "setDate:"_sel, static_cast<id>(ns::makeDate(device::now()))); }, 60);
}

void dateControllerDidDisappear(SBFLockScreenDateViewController* self, SEL cmd, bool animated) {
    sendSuper(cls("SBFLockScreenDateViewController"), self, cmd, animated);
    // The labels keep their last minute while out of sight; the next appearance sets the date
    // before it starts a new tick.
    stopMinuteTick(self);
}

// ---- SBLockScreenPreviewView -------------------------------------------------------------------------

id initPreview(SBLockScreenPreviewView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("SBLockScreenPreviewView"), self, cmd, frame)) return nullptr;
    self->wallpaperView = static_cast<ui::UIImageView*>(makeView("UIImageView"));
    send(self->wallpaperView.get(), "setContentMode:"_sel, long(UIViewContentModeScaleAspectFill));
    // Aspect fill can make the image larger than the view, so the overflow is clipped to the
    // preview's bounds.
    send(self->wallpaperView.get(), "setClipsToBounds:"_sel, true);
    send(self->wallpaperView.get(), "setImage:"_sel,
         send<id>(cls("UIImage"), "imageWithContentsOfFile:"_sel, static_cast<id>(ns::makeString(lockscreen::kLockWallpaperPath))));
    self->insertSubview(self->wallpaperView, 0);
    send(self, "_setupDateViewWithOptions:"_sel, 0ul);
    return self;
}

// The options are ignored. A repeated call returns early, so the preview never stacks two clocks.
void setupPreviewDateView(SBLockScreenPreviewView* self, SEL, unsigned long) {
    if (self->dateView) return;
    // The frame can be zero here because `layoutPreview` gives the real one. The date is set once,
    // by the initializer; no minute tick is started for the preview.
    id dateView = autorelease(send<id>(send<id>(cls("SBFLockScreenDateView"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
    self->dateView = static_cast<SBFLockScreenDateView*>(dateView);
    // Added at the end of the subviews, so the clock is drawn over the wallpaper.
    self->insertSubview(self->dateView, self->subviews.size());
    self->setNeedsLayout();
}

void layoutPreview(SBLockScreenPreviewView* self, SEL cmd) {
    sendSuper(cls("SBLockScreenPreviewView"), self, cmd);
    CGRect b = self->bounds();
    send(self->wallpaperView.get(), "setFrame:"_sel, b);
    // The clock starts 12 percent down, at 24 in a preview 200 high, and spans the full width so
    // that its alignment works across the whole preview. Its height and fonts are not scaled down
    // with the preview.
    if (self->dateView) send(self->dateView.get(), "setFrame:"_sel, CGRectMake(0, b.size.height * 0.12, b.size.width, kDateViewHeight));
}

}  // namespace

// Without a label the size is -1 by -1, UIKit's value for no intrinsic size. With one, the line is
// as large as its text, which `layoutDateView` relies on.
CGSize SBFLockScreenDateSubtitleView::naturalSize() { return label ? label->naturalSize() : CGSize{-1, -1}; }

// Classes are found by name when the code above runs, so this must run before any of these views
// or controllers is made. A superclass is registered before the class that names it.
void registerDateView() {
    ClassDef<ui::UILabel>("SBUILegibilityLabel", "UILabel");
    ClassDef<SBFLockScreenDateSubtitleView>("SBFLockScreenDateSubtitleView", "UIView")
        .method<layoutSubtitle>("layoutSubviews")
        .ivar<&SBFLockScreenDateSubtitleView::label>("_label");
    // It adds no methods: the layout and the `_label` ivar come from its superclass, and the
    // separate name lets the date line be told from the custom one.
    ClassDef<SBFLockScreenDateSubtitleView>("SBFLockScreenDateSubtitleDateView", "SBFLockScreenDateSubtitleView");

    ClassDef<SBFLockScreenDateView>("SBFLockScreenDateView", "UIView")
        .method<initDateView>("initWithFrame:")
        .method<dateViewDate>("date")
        .method<setDateViewDate>("setDate:")
        .method<customSubtitleText>("customSubtitleText")
        .method<setCustomSubtitleText>("setCustomSubtitleText:")
        .method<updateDateLabels>("_updateLabels")
        .method<dateViewTimeZoneChanged>("_timeZoneDidChange:")
        .method<dateViewAlignment>("alignmentPercent")
        .method<setDateViewAlignment>("setAlignmentPercent:")
        .method<dateViewStretch>("dateToTimeStretch")
        .method<setDateViewStretch>("setDateToTimeStretch:")
        .method<dateViewDidMoveToWindow>("didMoveToWindow")
        .method<layoutDateView>("layoutSubviews")
        .ivar<&SBFLockScreenDateView::timeLabel>("_timeLabel")
        .ivar<&SBFLockScreenDateView::dateSubtitleView>("_dateSubtitleView")
        .ivar<&SBFLockScreenDateView::customSubtitleView>("_customSubtitleView");

    ClassDef<ui::UIView>("SBFLockScreenDateContainerView", "UIView").method<layoutDateContainer>("layoutSubviews");
    ClassDef<SBFLockScreenDateViewController>("SBFLockScreenDateViewController", "UIViewController")
        .method<loadDateViewController>("loadView")
        .method<controllerDateView>("dateView")
        .method<dateControllerWillAppear>("viewWillAppear:")
        .method<dateControllerDidDisappear>("viewDidDisappear:");

    ClassDef<SBLockScreenPreviewView>("SBLockScreenPreviewView", "UIView")
        .method<initPreview>("initWithFrame:")
        .method<setupPreviewDateView>("_setupDateViewWithOptions:")
        .method<layoutPreview>("layoutSubviews")
        .ivar<&SBLockScreenPreviewView::wallpaperView>("_wallpaperView")
        .ivar<&SBLockScreenPreviewView::dateView>("_dateView");
}

}  // namespace ls
