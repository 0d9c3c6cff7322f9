// The lock screen's notification list: CSCombinedListViewController keeps
// the notifications that arrived, stacks them in its list view from the top
// inset that `_listViewDefaultContentInsets` gives (asked by message at each
// layout), each at the height it asks for the list's width, and shows the
// reveal hint "No Older Notifications" while the list is empty. A
// notification shows as a platter with its app, title and message; other
// surfaces may hand the list views of their own making, and take them back.
#include <cairo.h>

#include <algorithm>

#include "LockScreenViews.h"
#include "UIKit.h"
#include "Values.h"

namespace ls {

using namespace rt;

namespace {

// Keeps a vector of notification views in step with the subviews of a scroll view. Adding or
// removing a view changes the vector and the subview tree together, switches the hint and asks for
// a layout; the layout pass then walks the vector in arrival order and gives each view its frame.
// The scroll view and the hint come into being in loadView, so the entry points that touch them
// load the view first. Views are made by class name, which means registerNotificationList has to
// run before the controller is used.
constexpr double kCellHeight = 76;
constexpr double kCellSpacing = 8;
constexpr double kSideInset = 8;
// Only the top inset is non-zero, so the column's left and right margins come from kSideInset
// alone unless another answer to the insets message adds to them.
constexpr UIEdgeInsets kDefaultInsets{12, 0, 0, 0};

// Looked up at each call and not kept in a static, so a class needs to be registered only by the
// time one of these functions runs.
Class cls(const char* name) { return lookUpClass(name); }

// ---- CSNotificationPlatterView -----------------------------------------------------------------

id initCell(CSNotificationPlatterView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("CSNotificationPlatterView"), self, cmd, frame)) return nullptr;
    self->backgroundColor = ui::makeWhite(0.96, 0.78);
    self->layer().cornerRadius = 18;
    // Without the mask the corner radius would round the platter's background but leave its
    // contents unclipped.
    self->layer().masksToBounds = true;
    self->appLabel = makeLabel("UILabel", 13, false, ui::makeWhite(0.35));
    self->titleLabel = makeLabel("UILabel", 15, true, ui::makeWhite(0.05));
    self->messageLabel = makeLabel("UILabel", 15, false, ui::makeWhite(0.1));
    // The index is read anew for each label, so each one goes on top of those before it.
    for (ui::UILabel* l : {self->appLabel.get(), self->titleLabel.get(), self->messageLabel.get()})
        self->insertSubview(l, self->subviews.size());
    return self;
}

// The rows are fixed: app at 10 to 26, title at 30 to 49, message at 50 to 69, which leaves 7
// points under the message in a platter of kCellHeight. The text keeps 14 points free at each
// side, so a platter 374 wide gives labels of 346; one narrower than 28 gives them width 0, not a
// negative one.
void layoutCell(CSNotificationPlatterView* self, SEL cmd) {
    sendSuper(cls("CSNotificationPlatterView"), self, cmd);
    double w = std::max(0.0, self->bounds().size.width - 28);
    send(self->appLabel.get(), "setFrame:"_sel, CGRectMake(14, 10, w, 16));
    send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(14, 30, w, 19));
    send(self->messageLabel.get(), "setFrame:"_sel, CGRectMake(14, 50, w, 19));
}

// ---- NCNotificationListSectionRevealHintView ---------------------------------------------------------

id initRevealHint(NCNotificationListSectionRevealHintView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("NCNotificationListSectionRevealHintView"), self, cmd, frame)) return nullptr;
    self->revealHintTitle = makeLabel("UILabel", 15, true, ui::makeWhite(1, 0.7));
    self->revealHintTitle->textAlignment = 1;
    self->revealHintTitle->text = ns::makeString("No Older Notifications");
    self->insertSubview(self->revealHintTitle, 0);
    return self;
}

void layoutRevealHint(NCNotificationListSectionRevealHintView* self, SEL cmd) {
    sendSuper(cls("NCNotificationListSectionRevealHintView"), self, cmd);
    send(self->revealHintTitle.get(), "setFrame:"_sel, self->bounds());
}

// ---- CSCombinedListViewController ---------------------------------------------------------------------

void loadCombinedList(CSCombinedListViewController* self, SEL) {
    // The view is built as a local and handed over by setView: at the end, when the list and the
    // hint are already in place inside it. The hint goes in at index 0 and notifications are later
    // added at the end, so the hint stays behind them.
    ui::UIView* view = makeView("CSCombinedListView", screenBounds());
    self->listView = static_cast<ui::UIScrollView*>(makeView("NCNotificationListView"));
    self->listView->showsVerticalScrollIndicator = false;
    self->listView->showsHorizontalScrollIndicator = false;
    self->revealHintView = static_cast<NCNotificationListSectionRevealHintView*>(makeView("NCNotificationListSectionRevealHintView"));
    self->listView->insertSubview(self->revealHintView, 0);
    view->insertSubview(self->listView, 0);
    send(self, "setView:"_sel, static_cast<id>(view));
}

UIEdgeInsets defaultInsets(CSCombinedListViewController*, SEL) { return kDefaultInsets; }

// Reads the vector alone, so it can be asked before the view is loaded and does not cause it to
// load.
bool hasContent(CSCombinedListViewController* self, SEL) { return !self->notificationViews.empty(); }

// The hint shows only under an empty list; it lays itself out again, so that
// what its own layout decides about it still holds.
void showRevealHintWhenEmpty(CSCombinedListViewController* self) {
    // The hint and the view are used directly from here on, so callers load the view before they
    // come here.
    send(self->revealHintView.get(), "setHidden:"_sel, !self->notificationViews.empty());
    self->revealHintView->setNeedsLayout();
    // Laying out the view leads to viewDidLayoutSubviews, where the remaining notifications close
    // up and the hint and the content size follow.
    self->view->setNeedsLayout();
}

void addNotificationView(CSCombinedListViewController* self, SEL, id view) {
    ui::UIView* v = ui::asView(view);
    // What is not a view is dropped before anything is loaded or changed.
    if (!v) return;
    self->loadedView();
    self->notificationViews.emplace_back(v);
    self->listView->insertSubview(v, self->listView->subviews.size());
    showRevealHintWhenEmpty(self);
}

// Finds the view by identity, not by equality of content. One that is not in the list leaves the
// vector, the subviews and the layout as they were.
void removeNotificationView(CSCombinedListViewController* self, SEL, id view) {
    self->loadedView();
    auto found = std::find_if(self->notificationViews.begin(), self->notificationViews.end(),
                              [view](const Ref<ui::UIView>& v) { return v.get() == view; });
    if (found == self->notificationViews.end()) return;
    // The erase drops the vector's own reference; this one keeps the view alive until it has left
    // its superview.
    Ref<ui::UIView> keep = *found;
    self->notificationViews.erase(found);
    send(keep.get(), "removeFromSuperview"_sel);
    showRevealHintWhenEmpty(self);
}

// The array is filled from a fresh copy of the vector, so later additions and removals do not
// alter an array already handed out.
id notificationViews(CSCombinedListViewController* self, SEL) {
    return ns::makeArray(std::vector<Ref<>>(self->notificationViews.begin(), self->notificationViews.end()));
}

id combinedListView(CSCombinedListViewController* self, SEL) {
    self->loadedView();
    return self->listView;
}

// The notifications from the top inset down, each at the height it asks for
// the width (a platter's when it asks for none), then the reveal hint.
void layoutCombinedList(CSCombinedListViewController* self, SEL) {
    CGRect b = self->view->bounds();
    UIEdgeInsets insets = send<UIEdgeInsets>(self, "_listViewDefaultContentInsets"_sel);
    send(self->listView.get(), "setFrame:"_sel, b);
    send(self->listView.get(), "setContentInset:"_sel, insets);
    // The width loses both insets and both side margins: with the default insets a view 390 wide
    // gives x = 8 and width = 374. The floor of 0 keeps a view narrower than its margins from
    // handing the cells a negative width.
    double x = insets.left + kSideInset, width = std::max(0.0, b.size.width - insets.left - insets.right - 2 * kSideInset);
    double y = insets.top;
    // With the top at 12 and two cells that ask for no height, the first lies at 12, the second at
    // 96, and y ends at 180. The spacing is added after the last cell too, so the hint, 4 points
    // further down, begins 12 points below it.
    for (auto& cell : self->notificationViews) {
        // Only the width is a real limit here; the height of 0 is a placeholder, and just the
        // height of the answer is used.
        double asked = send<CGSize>(cell.get(), "sizeThatFits:"_sel, CGSizeMake(width, 0)).height;
        double h = asked > 0 ? asked : kCellHeight;
        send(cell.get(), "setFrame:"_sel, CGRectMake(x, y, width, h));
        y += h + kCellSpacing;
    }
    send(self->revealHintView.get(), "setFrame:"_sel, CGRectMake(x, y + 4, width, 24));
    // y + 28 is the hint's bottom edge, 4 points of gap and 24 of height. Two default cells give
    // 208, an empty list 40. The hint's room is counted even while it is hidden.
    send(self->listView.get(), "setContentSize:"_sel, CGSizeMake(b.size.width, y + 28));
}

}  // namespace

void registerNotificationList() {
    ClassDef<CSNotificationPlatterView>("CSNotificationPlatterView", "UIView")
        .method<initCell>("initWithFrame:")
        .method<layoutCell>("layoutSubviews")
        .ivar<&CSNotificationPlatterView::appLabel>("_appLabel")
        .ivar<&CSNotificationPlatterView::titleLabel>("_titleLabel")
        .ivar<&CSNotificationPlatterView::messageLabel>("_messageLabel");
    ClassDef<NCNotificationListSectionRevealHintView>("NCNotificationListSectionRevealHintView", "UIView")
        .method<initRevealHint>("initWithFrame:")
        .method<layoutRevealHint>("layoutSubviews")
        .ivar<&NCNotificationListSectionRevealHintView::revealHintTitle>("_revealHintTitle");
    // These two add a name and no methods, which is why loadView may treat an
    // NCNotificationListView as a plain UIScrollView.
    ClassDef<ui::UIScrollView>("NCNotificationListView", "UIScrollView");
    ClassDef<ui::UIView>("CSCombinedListView", "UIView");
    // The insets, the list view and the layout are reached by selector, so the names here must
    // match those sent above letter for letter.
    ClassDef<CSCombinedListViewController>("CSCombinedListViewController", "UIViewController")
        .method<loadCombinedList>("loadView")
        .method<defaultInsets>("_listViewDefaultContentInsets")
        .method<hasContent>("hasContent")
        .method<addNotificationView>("addNotificationView:")
        .method<removeNotificationView>("removeNotificationView:")
        .method<notificationViews>("notificationViews")
        .method<combinedListView>("listView")
        .method<layoutCombinedList>("viewDidLayoutSubviews")
        .ivar<&CSCombinedListViewController::listView>("_listView")
        .ivar<&CSCombinedListViewController::revealHintView>("_revealHintView");
}

}  // namespace ls
