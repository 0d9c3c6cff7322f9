// The lock screen's views and controllers as the platform keeps them: the
// cover sheet with its pages, the date view and its controller, the
// prominent display, the Face ID lock, the teachable-moments overlay with
// the Control Center grabber and the unlock text, the notification list,
// quick actions, the timer, the charging view, the policy aggregator and
// the lock-screen manager. Platform-internal: products reach these classes
// by message only.
#pragma once

#include <string>
#include <vector>

#include "ClassDef.h"
#include "UIView.h"
#include "UIViewController.h"

namespace ls {

using rt::id;
using rt::Ref;
using rt::SEL;

// ---- the date view ----------------------------------------------------------------------

// A line under the time: the date, or a custom text such as the charging state.
struct SBFLockScreenDateSubtitleView : ui::UIView {
    Ref<ui::UILabel> label;
    CGSize naturalSize() override;
};

struct SBFLockScreenDateView : ui::UIView {
    Ref<ui::UILabel> timeLabel;
    Ref<SBFLockScreenDateSubtitleView> dateSubtitleView;
    Ref<SBFLockScreenDateSubtitleView> customSubtitleView;
    Ref<> date;
    Ref<> customSubtitleText;  // none: the date shows
    double alignmentPercent = 0;   // -1 flush left, 0 centred, 1 flush right
    double dateToTimeStretch = 0;  // 0 tight, 1 the resting gap between time and date
};

// Its view holds the date view, filling it; what is added to the view sits beside it.
struct SBFLockScreenDateViewController : ui::UIViewController {
    Ref<SBFLockScreenDateView> dateView;
    unsigned long minuteTick = 0;  // the run-loop entry that updates the date each minute
};

// The small lock screen the wallpaper settings show.
struct SBLockScreenPreviewView : ui::UIView {
    Ref<ui::UIImageView> wallpaperView;
    Ref<SBFLockScreenDateView> dateView;
};

// ---- the prominent display ------------------------------------------------------------------

// The time's place is kept by an empty view (the time itself is drawn with the
// wallpaper); transient subtitles appear one after another below it.
struct CSProminentDisplayView : ui::UIView {
    Ref<ui::UIView> timeView;
    Ref<ui::UILabel> subtitleView;
    Ref<ui::UILabel> customSubtitleView;
    Ref<ui::UIView> transientSubtitleView;  // the one shown now
    std::vector<Ref<ui::UIView>> pendedSubtitleViews;
};

// ---- the Face ID lock ----------------------------------------------------------------------------

enum LockState : long { lockLocked = 0, lockUnlocked = 1, lockFailed = 2 };

struct SBUIProudLockIconView : ui::UIView {
    Ref<ui::UIColor> contentColor;
    long state = lockLocked;
    CGSize naturalSize() override { return {24, 32}; }
    void drawContent(cairo_t* cr) override;
};

struct SBUIProudLockContainerViewController : ui::UIViewController {
    Ref<SBUIProudLockIconView> lockView;
    Ref<ui::UIView> morphingLabel;
    bool authenticated = false;
};

// ---- the teachable-moments overlay ------------------------------------------------------------------

struct SBUICallToActionLabel : ui::UIView {
    Ref<ui::UILabel> label;
    bool authenticated = false;
};

struct CSControlCenterGrabberView : ui::UIView {
    void drawContent(cairo_t* cr) override;
};

struct CSTeachableMomentsContainerView : ui::UIView {
    Ref<ui::UIView> controlCenterGrabberContainerView;
    Ref<CSControlCenterGrabberView> controlCenterGrabberView;
    Ref<SBUICallToActionLabel> callToActionLabel;
    Ref<ui::UIView> homeAffordanceView;
};

// ---- the notification list ------------------------------------------------------------------------

struct NCNotificationListSectionRevealHintView : ui::UIView {
    Ref<ui::UILabel> revealHintTitle;
};

// One notification as the list shows it: its app, title and message on a platter.
struct CSNotificationPlatterView : ui::UIView {
    Ref<ui::UILabel> appLabel;
    Ref<ui::UILabel> titleLabel;
    Ref<ui::UILabel> messageLabel;
};

struct CSCombinedListViewController : ui::UIViewController {
    Ref<ui::UIScrollView> listView;
    Ref<NCNotificationListSectionRevealHintView> revealHintView;
    std::vector<Ref<ui::UIView>> notificationViews;
};

// ---- quick actions and the timer ------------------------------------------------------------------------

enum class QuickAction { flashlight, camera };

struct CSQuickActionsButton : ui::UIControl {
    QuickAction action = QuickAction::flashlight;
    bool lit = false;
    void drawContent(cairo_t* cr) override;
};

struct CSQuickActionsViewController : ui::UIViewController {
    Ref<CSQuickActionsButton> flashlightButton;
    Ref<CSQuickActionsButton> cameraButton;
    bool flashlightOn = false;
};

struct CSTimerView : ui::UIView {
    Ref<ui::UILabel> titleLabel;
    Ref<ui::UILabel> timeLabel;
    double remaining = 0;
};

// ---- charging ----------------------------------------------------------------------------------------------

struct CSBatteryChargingView : ui::UIView {
    Ref<ui::UIImageView> batteryView;
    Ref<ui::UILabel> percentLabel;
};

// ---- pages and the cover sheet --------------------------------------------------------------------------------

enum CoverSheetPage : long { pageToday = -1, pageMain = 0, pageCamera = 1 };

struct CSMainPageContentViewController : ui::UIViewController {
    Ref<SBFLockScreenDateViewController> dateViewController;
    Ref<ui::UIViewController> prominentDisplayViewController;
    Ref<CSCombinedListViewController> combinedListViewController;
    Ref<CSQuickActionsViewController> quickActionsViewController;
    Ref<CSTimerView> timerView;
    unsigned long timerTick = 0;
};

struct CSCoverSheetViewController : ui::UIViewController {
    Ref<CSMainPageContentViewController> mainPageContentViewController;
    Ref<SBUIProudLockContainerViewController> proudLockViewController;
    Ref<ui::UIView> wallpaperView;
    Ref<CSTeachableMomentsContainerView> teachableMomentsContainerView;
    Ref<ui::UIView> statusBar;  // UIStatusBar_Modern
    Ref<CSBatteryChargingView> chargingView;
    Ref<ui::UIView> todayPageView;
    Ref<ui::UIView> cameraPageView;
    long activePage = pageMain;
    bool authenticated = false;
    bool chargingSubtitleVisible = false;
    unsigned long chargingHide = 0;  // the run-loop entry that hides the charging display again
};

// Answers what the main display may show; each capability has its own question.
struct SBMainDisplayPolicyAggregator : rt::Object {};

struct SBLockScreenManager : rt::Object {
    Ref<ui::UIWindow> window;
    Ref<CSCoverSheetViewController> coverSheetViewController;
    Ref<SBMainDisplayPolicyAggregator> policyAggregator;
    bool uiLocked = false;
};

// ---- shared helpers ----------------------------------------------------------------------------------

ui::UILabel* makeLabel(const char* className, double size, bool bold, ui::UIColor* colour);
ui::UIView* makeView(const char* className, CGRect frame = CGRectZero);
CGRect screenBounds();

// The device time in its time zone, as the stock clock shows it.
std::string clockTime(double secondsSince1970);   // "3:45"
std::string clockDate(double secondsSince1970);   // "Friday, December 18"

void registerDateView();
void registerProminentDisplay();
void registerProudLock();
void registerTeachableMoments();
void registerNotificationList();
void registerQuickActions();
void registerCoverSheet();

}  // namespace ls
