// Delivering a notification as the device does (see Notifications.h): the
// app's badge, the notification list the lock screen shows, and the banner.
//
// The list keeps what was delivered, newest last, and shows it in the cover
// sheet's combined list as one NCNotificationStackView for each app and
// thread, newest first. A stack of several shows its newest row with the
// edges of two more behind it until a tap spreads it out; spread, a "Show
// Less" above it gathers it again. Every row is an NCNotificationListCell
// whose action buttons the stack answers.
//
// SBNotificationBannerDestination shows the banner of the newest
// notification on an unlocked device and answers its gestures.
#include <algorithm>
#include <map>

#include "ClassDef.h"
#include "Foundation.h"
#include "NotificationViews.h"
#include "Notifications.h"
#include "PropertyList.h"
#include "RunLoop.h"
#include "SpringBoard.h"
#include "UIKit.h"
#include "Values.h"
#include "lockscreen/LockScreen.h"
#include "system/SystemSurfaces.h"

namespace nc {

using namespace rt;
using namespace notifications;

namespace {

constexpr size_t kMostListed = 100;  // beyond these, the list lets the oldest go
constexpr double kRowGap = 8;        // between the rows of a spread stack
constexpr double kEdgeShows = 8;     // how much of each row behind a gathered stack shows below it
constexpr double kEdgeInset = 14;    // and how much narrower it is on each side
constexpr int kEdgesShown = 2;
constexpr double kShowLessHeight = 32;
constexpr double kSwipeUpDismisses = 20;  // points a banner is drawn up before it goes

Class cls(const char* name) { return lookUpClass(name); }

// ---- the list's contents --------------------------------------------------------------------

struct Listed {
    unsigned long serial;
    Notification notification;
    double postedAt;
    std::string group;  // the app and the thread
};

std::vector<Listed>& listed() {
    static auto* all = new std::vector<Listed>;
    return *all;
}

const Listed* listedWith(unsigned long serial) {
    for (const Listed& l : listed())
        if (l.serial == serial) return &l;
    return nullptr;
}

// The notification as it shows now: its age counts from when it came.
Notification asShownNow(const Listed& l) {
    Notification n = l.notification;
    n.age = std::max(0.0, ns::deviceNow() - l.postedAt);
    return n;
}

// ---- acting on a notification ------------------------------------------------------------------

id iconManager() { return send<id>(send<id>(cls("SBIconController"), "sharedInstance"_sel), "iconManager"_sel); }

void openApplication(const std::string& bundleIdentifier) {
    systemsurfaces::unlockAsOwner();
    send(iconManager(), "setLastLaunchedBundleIdentifier:"_sel, static_cast<id>(ns::makeString(bundleIdentifier)));
}

void showList();

void forget(const std::vector<unsigned long>& serials) {
    std::erase_if(listed(), [&](const Listed& l) { return std::count(serials.begin(), serials.end(), l.serial) > 0; });
    showList();
}

// Opening a notification takes it out of the list.
void open(unsigned long serial) {
    const Listed* l = listedWith(serial);
    if (!l) return;
    std::string bundleIdentifier = l->notification.bundleIdentifier;
    forget({serial});
    openApplication(bundleIdentifier);
}

void addTap(id view, id target, SEL action) {
    id tap = autorelease(send<id>(send<id>(cls("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel, target, action));
    send(view, "addGestureRecognizer:"_sel, tap);
}

// The long look over the dimmed screen: a tap on it opens its app, a tap beside it closes it.
struct SBNotificationLongLookDestination : Object {
    unsigned long serial = 0;
};

void presentLongLook(unsigned long serial);

// ---- NCNotificationStackView --------------------------------------------------------------------------

struct Row {
    unsigned long serial;
    Ref<NCNotificationListCell> cell;
};

struct NCNotificationStackView : ui::UIView {
    std::string group;
    std::vector<Row> rows;  // newest first
    std::vector<Ref<ui::UIView>> edges;
    Ref<ui::UIView> showLess;
    bool spread = false;

    bool gathered() const { return !spread && rows.size() > 1; }
};

double rowHeight(const Row& row, double width) {
    return send<CGSize>(row.cell.get(), "sizeThatFits:"_sel, CGSizeMake(width, 0)).height;
}

int edgesShown(const NCNotificationStackView* self) {
    return self->gathered() ? std::min<int>(kEdgesShown, int(self->rows.size()) - 1) : 0;
}

CGSize stackSizeThatFits(NCNotificationStackView* self, SEL, CGSize size) {
    if (self->rows.empty()) return CGSizeMake(size.width, 0);
    if (!self->spread) return CGSizeMake(size.width, rowHeight(self->rows[0], size.width) + kEdgeShows * edgesShown(self));
    double height = kShowLessHeight;
    for (const Row& row : self->rows) height += rowHeight(row, size.width) + kRowGap;
    return CGSizeMake(size.width, height - kRowGap);
}

// Gathered: the newest row in front, the edges of the next ones behind it.
// Spread: "Show Less", then every row at its own height.
void layoutStack(NCNotificationStackView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    double width = self->bounds().size.width, y = self->spread ? kShowLessHeight : 0;
    send(self->showLess.get(), "setHidden:"_sel, !self->spread);
    setFrame(self->showLess, CGRectMake(0, 0, width, kShowLessHeight));
    for (size_t i = 0; i < self->rows.size(); ++i) {
        id cell = self->rows[i].cell.get();
        bool shown = self->spread || i == 0;
        send(cell, "setHidden:"_sel, !shown);
        if (!shown) continue;
        double height = rowHeight(self->rows[i], width);
        setFrame(cell, CGRectMake(0, y, width, height));
        y += height + kRowGap;
    }
    double front = self->rows.empty() ? 0 : rowHeight(self->rows[0], width);
    for (int i = 0; i < kEdgesShown; ++i) {
        id edge = self->edges[size_t(i)].get();
        send(edge, "setHidden:"_sel, i >= edgesShown(self));
        double inset = kEdgeInset * (i + 1), height = std::min(front, 2 * kPlatterCornerRadius);
        setFrame(edge, CGRectMake(inset, front + kEdgeShows * (i + 1) - height, std::max(0.0, width - 2 * inset), height));
    }
}

// What clears the front row of a gathered stack clears the whole stack.
void titleClearButton(NCNotificationStackView* self) {
    for (size_t i = 0; i < self->rows.size(); ++i) {
        id stack = send<id>(self->rows[i].cell->rightActionButtonsView.get(), "buttonsStackView"_sel);
        id buttons = send<id>(stack, "arrangedSubviews"_sel);
        id clear = ns::objectAt(buttons, ns::count(buttons) - 1);
        const char* title = i == 0 && self->gathered() ? "Clear All" : "Clear";
        send(clear, "setTitle:"_sel, static_cast<id>(ns::makeString(title)));
    }
}

void setSpread(NCNotificationStackView* self, bool spread) {
    self->spread = spread;
    titleClearButton(self);
    send(self, "setNeedsLayout"_sel);
    // The combined list places its rows when its own view lays out: the list view's holder.
    send(send<id>(send<id>(self, "superview"_sel), "superview"_sel), "setNeedsLayout"_sel);
}

unsigned long serialOfCellAbove(NCNotificationStackView* self, id view) {
    for (ui::UIView* v = ui::asView(view); v; v = v->superview)
        for (const Row& row : self->rows)
            if (row.cell.get() == v) return row.serial;
    return 0;
}

// A gathered stack spreads out; otherwise the row under the finger opens.
void stackTapped(NCNotificationStackView* self, SEL, id recognizer) {
    if (self->gathered()) return setSpread(self, true);
    CGPoint p = send<CGPoint>(recognizer, "locationInView:"_sel, static_cast<id>(self));
    id hit = send<id>(self, "hitTest:withEvent:"_sel, p, static_cast<id>(nullptr));
    if (unsigned long serial = serialOfCellAbove(self, hit)) open(serial);
}

void showLessTapped(NCNotificationStackView* self, SEL, id) { setSpread(self, false); }

void actionTapped(NCNotificationStackView* self, SEL, id button) {
    unsigned long serial = serialOfCellAbove(self, button);
    if (!serial) return;
    std::string title = ns::stringValue(send<id>(button, "title"_sel));
    if (title == "Clear All") {
        std::vector<unsigned long> all;
        for (const Row& row : self->rows) all.push_back(row.serial);
        forget(all);
    } else if (title == "Clear") {
        forget({serial});
    } else if (title == "View") {
        open(serial);
    } else {
        presentLongLook(serial);
    }
}

id makeCell(NCNotificationStackView* stack, const Listed& l) {
    id cell = makeNotificationCell(asShownNow(l), 0);
    id buttons = send<id>(send<id>(send<id>(cell, "rightActionButtonsView"_sel), "buttonsStackView"_sel), "arrangedSubviews"_sel);
    for (unsigned long i = 0; i < ns::count(buttons); ++i)
        send(ns::objectAt(buttons, i), "addTarget:action:forControlEvents:"_sel, static_cast<id>(stack),
             "_actionButtonTapped:"_sel, static_cast<unsigned long>(UIControlEventTouchUpInside));
    return cell;
}

id initStack(NCNotificationStackView* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    for (int i = 0; i < kEdgesShown; ++i) {
        id edge = makeMaterial();
        send(edge, "setAlpha:"_sel, 0.7 - 0.2 * i);
        self->edges.emplace_back(ui::asView(edge));
        send(self, "insertSubview:atIndex:"_sel, edge, 0l);
    }
    id showLess = send<id>(cls("UIButton"), "buttonWithType:"_sel, 0l);
    send(showLess, "setTitle:forState:"_sel, static_cast<id>(ns::makeString("Show Less")), 0ul);
    send(showLess, "setTitleColor:forState:"_sel, static_cast<id>(ui::makeWhite(1, 0.9)), 0ul);
    send(showLess, "addTarget:action:forControlEvents:"_sel, static_cast<id>(self), "_showLess:"_sel,
         static_cast<unsigned long>(UIControlEventTouchUpInside));
    self->showLess = ui::asView(showLess);
    send(self, "addSubview:"_sel, showLess);
    addTap(self, self, "_handleTap:"_sel);
    return self;
}

// The rows of the stack's group, newest first; a row keeps its cell, and so
// whether its buttons show, while it stays.
void fillStack(NCNotificationStackView* stack) {
    std::vector<Row> rows;
    for (auto it = listed().rbegin(); it != listed().rend(); ++it) {
        if (it->group != stack->group) continue;
        auto kept = std::find_if(stack->rows.begin(), stack->rows.end(), [&](const Row& r) { return r.serial == it->serial; });
        rows.push_back(kept != stack->rows.end() ? *kept : Row{it->serial, static_cast<NCNotificationListCell*>(makeCell(stack, *it))});
    }
    for (const Row& old : stack->rows)
        if (std::none_of(rows.begin(), rows.end(), [&](const Row& r) { return r.serial == old.serial; }))
            send(old.cell.get(), "removeFromSuperview"_sel);
    for (const Row& row : rows)
        if (row.cell->superview != stack) send(stack, "addSubview:"_sel, static_cast<id>(row.cell.get()));
    stack->rows = std::move(rows);
    if (stack->rows.size() < 2) stack->spread = false;
    titleClearButton(stack);
    send(stack, "setNeedsLayout"_sel);
}

std::map<std::string, Ref<NCNotificationStackView>>& stacks() {
    static auto* all = new std::map<std::string, Ref<NCNotificationStackView>>;
    return *all;
}

// The list as the cover sheet shows it: a stack for each group, the group
// that heard last first.
void showList() {
    AutoreleasePool pool;
    std::vector<std::string> order;
    for (auto it = listed().rbegin(); it != listed().rend(); ++it)
        if (std::find(order.begin(), order.end(), it->group) == order.end()) order.push_back(it->group);
    for (auto& [group, stack] : stacks()) lockscreen::removeNotificationView(stack.get());
    std::erase_if(stacks(), [&](const auto& entry) { return std::find(order.begin(), order.end(), entry.first) == order.end(); });
    for (const std::string& group : order) {
        Ref<NCNotificationStackView>& stack = stacks()[group];
        if (!stack) {
            stack = static_cast<NCNotificationStackView*>(make("NCNotificationStackView"));
            stack->group = group;
        }
        fillStack(stack);
        lockscreen::addNotificationView(stack.get());
    }
}

// ---- SBNotificationBannerDestination ---------------------------------------------------------------

struct SBNotificationBannerDestination : Object {
    unsigned long serial = 0;  // the notification the banner shows
    unsigned long timer = 0;
    double top = 0;
};

SBNotificationBannerDestination& destination() {
    static auto* shared = new Ref(makeInstance<SBNotificationBannerDestination>("SBNotificationBannerDestination"));
    return **shared;
}

void endBanner() {
    SBNotificationBannerDestination& d = destination();
    if (d.timer) ns::cancelScheduled(std::exchange(d.timer, 0));
    d.serial = 0;
    dismissBanner();
}

id bannerContainer() { return send<id>(shownBanner(), "superview"_sel); }

void bannerTapped(SBNotificationBannerDestination* self, SEL, id) {
    unsigned long serial = self->serial;
    endBanner();
    open(serial);
}

void bannerPressed(SBNotificationBannerDestination* self, SEL, id recognizer) {
    if (send<long>(recognizer, "state"_sel) != UIGestureRecognizerStateBegan) return;
    unsigned long serial = self->serial;
    endBanner();
    presentLongLook(serial);
}

// The banner follows a finger drawn up; let go high enough, it goes.
void bannerPanned(SBNotificationBannerDestination* self, SEL, id recognizer) {
    id container = bannerContainer();
    CGRect frame = send<CGRect>(container, "frame"_sel);
    double drawn = std::min(0.0, send<CGPoint>(recognizer, "translationInView:"_sel, static_cast<id>(nullptr)).y);
    if (send<long>(recognizer, "state"_sel) == UIGestureRecognizerStateEnded) {
        if (drawn < -kSwipeUpDismisses) return endBanner();
        drawn = 0;
    }
    frame.origin.y = self->top + drawn;
    send(container, "setFrame:"_sel, frame);
}

void presentBannerFor(const Listed& l) {
    SBNotificationBannerDestination& d = destination();
    endBanner();
    id banner = presentBanner(asShownNow(l));
    d.serial = l.serial;
    d.top = send<CGRect>(bannerContainer(), "frame"_sel).origin.y;
    id self = &d;
    addTap(banner, self, "_handleTap:"_sel);
    id press = autorelease(send<id>(send<id>(cls("UILongPressGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel, self,
                                    "_handlePress:"_sel));
    send(banner, "addGestureRecognizer:"_sel, press);
    id pan = autorelease(send<id>(send<id>(cls("UIPanGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel, self,
                                  "_handlePan:"_sel));
    send(banner, "addGestureRecognizer:"_sel, pan);
    unsigned long serial = l.serial;
    d.timer = ns::scheduleAfter(kBannerSeconds, [serial] {
        if (destination().serial != serial) return;
        destination().timer = 0;
        endBanner();
    });
}

// ---- the long look ---------------------------------------------------------------------------------

SBNotificationLongLookDestination& longLookDestination() {
    static auto* shared = new Ref(makeInstance<SBNotificationLongLookDestination>("SBNotificationLongLookDestination"));
    return **shared;
}

void longLookTapped(SBNotificationLongLookDestination* self, SEL, id) {
    dismissExpanded();
    open(self->serial);
}

void besideLongLookTapped(SBNotificationLongLookDestination*, SEL, id) { dismissExpanded(); }

void presentLongLook(unsigned long serial) {
    const Listed* l = listedWith(serial);
    if (!l) return;
    SBNotificationLongLookDestination& d = longLookDestination();
    d.serial = serial;
    id platter = presentExpanded(asShownNow(*l));
    addTap(send<id>(platter, "superview"_sel), &d, "_handleTap:"_sel);
    addTap(send<id>(platter, "window"_sel), &d, "_handleTapBeside:"_sel);
}

// ---- badges ---------------------------------------------------------------------------------------

// The icon shows the badge at once; the device keeps it for the next start.
void setBadge(const std::string& bundleIdentifier, long badge) {
    id number = badge > 0 ? static_cast<id>(ns::makeInteger(badge)) : nullptr;
    id model = send<id>(iconManager(), "iconModel"_sel);
    send(send<id>(model, "applicationIconForBundleIdentifier:"_sel, static_cast<id>(ns::makeString(bundleIdentifier))),
         "setBadge:"_sel, number);
    id kept = ns::readPropertyListFile(springboard::kBadgeValuesPath);
    id badges = ns::isDictionary(kept) ? autorelease(send<id>(kept, "mutableCopy"_sel)) : ns::makeMutableDictionary();
    id key = ns::makeString(bundleIdentifier);
    if (number) send(badges, "setObject:forKey:"_sel, number, key);
    else send(badges, "removeObjectForKey:"_sel, key);
    ns::writeFileAtomically(springboard::kBadgeValuesPath, ns::writePropertyList(badges, ns::PlistFormat::binary));
}

unsigned long nextSerial() {
    static unsigned long serial = 0;
    return ++serial;
}

}  // namespace

void registerDelivery() {
    ClassDef<NCNotificationStackView>("NCNotificationStackView", "UIView")
        .method<initStack>("initWithFrame:")
        .method<layoutStack>("layoutSubviews")
        .method<stackSizeThatFits>("sizeThatFits:")
        .method<stackTapped>("_handleTap:")
        .method<showLessTapped>("_showLess:")
        .method<actionTapped>("_actionButtonTapped:");
    ClassDef<SBNotificationBannerDestination>("SBNotificationBannerDestination", "NSObject")
        .method<bannerTapped>("_handleTap:")
        .method<bannerPressed>("_handlePress:")
        .method<bannerPanned>("_handlePan:");
    ClassDef<SBNotificationLongLookDestination>("SBNotificationLongLookDestination", "NSObject")
        .method<longLookTapped>("_handleTap:")
        .method<besideLongLookTapped>("_handleTapBeside:");
}

}  // namespace nc

namespace notifications {

using namespace rt;
using namespace nc;

std::string deliver(const Delivery& delivery) {
    AutoreleasePool pool;
    const Notification& n = delivery.notification;
    if (delivery.badge) setBadge(n.bundleIdentifier, *delivery.badge);
    if (n.title.empty() && n.message.empty()) return "badge";
    Listed l{nextSerial(), n, ns::deviceNow(), n.bundleIdentifier + '\n' + delivery.threadIdentifier};
    if (l.notification.title.empty()) l.notification.title = applicationName(ns::makeString(n.bundleIdentifier));
    listed().push_back(l);
    if (listed().size() > kMostListed) listed().erase(listed().begin());
    showList();
    if (lockscreen::isLocked()) return "list";
    presentBannerFor(l);
    return "banner";
}

}  // namespace notifications
