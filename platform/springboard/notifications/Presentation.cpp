// Showing notifications: each kind has a window of its own above the home
// screen. A banner stands at the top of the screen over whatever is beneath,
// which takes every touch off the banner; the long look and the list cell
// stand over the dimmed screen. The renders
// draw every shown window of the process, lowest level first, as the screen
// composites them.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Device.h"
#include "Foundation.h"
#include "NotificationViews.h"
#include "Notifications.h"
#include "Render.h"
#include "UIKitPlatform.h"
#include "ClassDef.h"
#include "Values.h"

namespace notifications {

using namespace rt;
using namespace nc;

namespace {

// Above the status bar (1000) and the cover sheet (1050), below Control Center (1100).
constexpr double kListWindowLevel = 1070;
constexpr double kBannerWindowLevel = 1080;
// The list lies lowest, then the banner, then the long look. renderScreen sorts by these levels,
// so their order is also the order of drawing.
constexpr double kLongLookWindowLevel = 1090;
constexpr double kSideInset = 8;
constexpr double kListSideInset = 16;
constexpr double kMaximumPlatterWidth = 420;

// The values serve as indices into the array in shown, which has exactly three places; another
// kind needs another place there.
enum class Kind { banner, longLook, list };

struct Shown {
    Ref<ui::UIWindow> window;
    Ref<> controller;  // the banner's and the long look's view controller
    Ref<> view;        // what the presentation gives
};

Shown& shown(Kind kind) {
    // Made at first use and never deleted, so the references in it are not released while the
    // process tears down its statics. The slots never move, and a Shown& stays valid through hide,
    // which only empties the slot.
    static auto* kinds = new Shown[3];
    return kinds[int(kind)];
}

device::Screen screen() { return device::screen(); }

// Where the top of a banner goes: below the sensor housing of a tall phone.
double topInset() {
    device::Screen s = screen();
    // The iPad is tested first because its portrait height also passes 812 and would give it the
    // phone's 48.
    if (s.model == "iPad") return 24;
    return s.height >= 812 ? 48 : 8;
}

// A screen 375 wide gives a banner 375 - 2 * 8 = 359 wide; one 1024 wide would give 1008 and is
// held to 420, which platterX then centres at x = 302.
double platterWidth(double inset) { return std::min(screen().width - 2 * inset, kMaximumPlatterWidth); }
double platterX(double width) { return std::round((screen().width - width) / 2); }

void hide(Kind kind) {
    Shown& s = shown(kind);
    // The window is hidden before its reference is dropped, as something else may still hold it,
    // and renderScreen leaves hidden windows out. Hiding a kind that is not shown changes nothing.
    if (s.window) send(s.window.get(), "setHidden:"_sel, true);
    s = Shown{};
}

Shown& showWindow(Kind kind, double level, id dim) {
    // The earlier window of this kind goes first, so there is at most one of each. The new one is
    // shown only by bringIn, once its content is in place.
    hide(kind);
    Shown& s = shown(kind);
    const char* windowClass = kind == Kind::banner ? "SBBannerWindow" : "UIWindow";
    s.window = static_cast<ui::UIWindow*>(autorelease(send<id>(send<id>(lookUpClass(windowClass), "alloc"_sel), "init"_sel)));
    send(s.window.get(), "setWindowLevel:"_sel, level);
    send(s.window.get(), "setBackgroundColor:"_sel, dim);
    return s;
}

void bringIn(Shown& s) {
    send(s.window.get(), "setHidden:"_sel, false);
    // Laying out now rather than at the next turn of the run loop gives the views their final
    // frames before the caller renders or measures them.
    send(s.window.get(), "layoutIfNeeded"_sel);
}

// A controller's view at its own height for the width, placed at the top.
id placeController(Shown& s, const char* controllerClass, id request, double inset, double top) {
    id controller = autorelease(send<id>(send<id>(lookUpClass(controllerClass), "alloc"_sel), "initWithNotificationRequest:"_sel, request));
    // A view does not keep its view controller alive, so the slot has to hold it for as long as
    // the window is shown.
    s.controller = controller;
    id view = send<id>(controller, "view"_sel);
    double width = platterWidth(inset);
    // Only the height of the answer is used; the 0 passed in is no limit. The width must be
    // settled first, since the height of wrapped text depends on it.
    double height = send<CGSize>(view, "sizeThatFits:"_sel, CGSizeMake(width, 0)).height;
    setFrame(view, CGRectMake(platterX(width), top, width, height));
    send(s.window.get(), "addSubview:"_sel, view);
    // The caller gets the content inside the controller's view, not the view that was just placed.
    // presentBanner therefore asks for the superview when it needs the frame.
    return send<id>(view, "contentView"_sel);
}

id dimmed() { return ui::makeWhite(0, 0.45); }

bool renderScreen(Kind kind, const std::string& hostPath) {
    // The kind only decides whether to draw at all; what is drawn is every window that is not
    // hidden.
    if (!shown(kind).window) return false;
    AutoreleasePool pool;
    std::vector<ui::UIWindow*> windows;
    for (id w : ui::windows())
        if (!send<bool>(w, "isHidden"_sel)) windows.push_back(static_cast<ui::UIWindow*>(w));
    // A stable sort keeps windows of equal level in the order ui::windows gives them.
    std::stable_sort(windows.begin(), windows.end(),
                     [](ui::UIWindow* a, ui::UIWindow* b) { return a->windowLevel < b->windowLevel; });
    device::Screen s = screen();
    // The image is measured in pixels: a screen of 375 by 812 points at scale 3 makes 1125 by
    // 2436. Window origins are scaled the same way below.
    int w = int(std::lround(s.width * s.scale)), h = int(std::lround(s.height * s.scale));
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(target);
    for (ui::UIWindow* window : windows) {
        cairo_surface_t* drawn = ui::renderToSurface(window, s.scale);
        CGRect f = window->frame();
        cairo_set_source_surface(cr, drawn, f.origin.x * s.scale, f.origin.y * s.scale);
        cairo_paint(cr);
        // The surface can be let go right after painting, because cairo holds its own reference to
        // the current source.
        cairo_surface_destroy(drawn);
    }
    cairo_destroy(cr);
    bool written = ui::writeFramePNG(target, hostPath);
    cairo_surface_destroy(target);
    return written;
}

id hitBannerWindow(ui::UIWindow* self, SEL cmd, CGPoint p, id event) {
    id hit = sendSuper<id>(lookUpClass("SBBannerWindow"), self, cmd, p, event);
    // A hit on the window itself means that no view in it was touched. Giving null instead lets
    // the touch go on to the windows beneath, while touches on the banner's views are kept.
    return hit == self ? nullptr : hit;
}

}  // namespace

void registerNotifications() {
    // One class stands for the whole set: if it is found, nothing below runs again.
    if (lookUpClass("NCNotificationShortLookView")) return;
    // UIKit has to come first, since SBBannerWindow just below is built on its UIWindow.
    ui::registerUIKit();
    materials::registerMaterials();
    ClassDef<ui::UIWindow>("SBBannerWindow", "UIWindow").method<hitBannerWindow>("hitTest:withEvent:");
    registerDateLabels();
    registerContentViews();
    registerPlatters();
    registerControllers();
    registerListCells();
    registerDelivery();
}

id makeNotificationRequest(const Notification& n) {
    id request = send<id>(lookUpClass("NCNotificationRequest"), "notificationRequestWithSectionIdentifier:title:message:"_sel,
                          static_cast<id>(ns::makeString(n.bundleIdentifier)), static_cast<id>(ns::makeString(n.title)),
                          static_cast<id>(ns::makeString(n.message)));
    auto* r = static_cast<NCNotificationRequest*>(request);
    // The age is counted back from the device clock: with the clock at 1000 and an age of 300, the
    // date is 700. These fields are written directly because the message above carries only the
    // three texts.
    r->date = ns::makeDate(device::now() - n.age);
    r->timeSensitive = n.timeSensitive;
    r->actions = n.actions;
    // Without a path the sender's picture stays empty, and configureContent then shows the app's
    // icon as the prominent one.
    if (!n.senderImagePath.empty())
        r->senderImage = autorelease(send<id>(send<id>(lookUpClass("UIImage"), "alloc"_sel), "initWithContentsOfFile:"_sel,
                                              static_cast<id>(ns::makeString(n.senderImagePath))));
    return request;
}

id makeNotificationCell(const Notification& n, double width) {
    id controller = autorelease(send<id>(send<id>(lookUpClass("NCNotificationShortLookViewController"), "alloc"_sel),
                                         "initWithNotificationRequest:"_sel, makeNotificationRequest(n)));
    id cell = make("NCNotificationListCell");
    send(cell, "setContentViewController:"_sel, controller);
    // Measured after the controller is set, as a cell without one gives height 0. The origin stays
    // at zero for the caller to move.
    double height = send<CGSize>(cell, "sizeThatFits:"_sel, CGSizeMake(width, 0)).height;
    setFrame(cell, CGRectMake(0, 0, width, height));
    return cell;
}

void revealActionButtons(id cell) {
    if (!isKindOf(cell, lookUpClass("NCNotificationListCell"))) return;
    auto* c = static_cast<NCNotificationListCell*>(cell);
    // The layout comes first so that the scroll view has its size and content before it is
    // scrolled. Later layouts keep the offset, as layoutCell puts it back.
    send(c, "layoutIfNeeded"_sel);
    send(c->cellScrollView.get(), "setContentOffset:"_sel, CGPointMake(revealedWidth(c), 0));
}

id presentBanner(const std::string& bundleIdentifier, const std::string& title, const std::string& message) {
    Notification n;
    n.bundleIdentifier = bundleIdentifier;
    n.title = title;
    n.message = message;
    return presentBanner(n);
}

id presentBanner(const Notification& n) {
    // The pool frees the temporary objects on return; the view given back outlives it because the
    // slot refers to it. Callers who need it after the banner is dismissed or replaced must retain
    // it.
    AutoreleasePool pool;
    Shown& s = showWindow(Kind::banner, kBannerWindowLevel, nullptr);
    s.view = placeController(s, "NCNotificationShortLookViewController", makeNotificationRequest(n), kSideInset, topInset());
    // The window ends under the banner: no more of the screen is drawn again for it.
    double bottom = CGRectGetMaxY(send<CGRect>(send<id>(s.view.get(), "superview"_sel), "frame"_sel));
    // Rounded up so that a fractional last row is not cut off: a banner ending at 128.4 gives a
    // window 129 high.
    setFrame(s.window.get(), CGRectMake(0, 0, screen().width, std::ceil(bottom)));
    bringIn(s);
    return s.view;
}

// The long look takes the banner's place, as a banner pulled down expands.
id presentExpanded(const Notification& n) {
    AutoreleasePool pool;
    hide(Kind::banner);
    Shown& s = showWindow(Kind::longLook, kLongLookWindowLevel, dimmed());
    s.view = placeController(s, "NCNotificationLongLookViewController", makeNotificationRequest(n), kSideInset,
                             topInset() + 16);
    bringIn(s);
    return s.view;
}

id presentNotificationCell(const Notification& n) {
    AutoreleasePool pool;
    Shown& s = showWindow(Kind::list, kListWindowLevel, dimmed());
    double width = platterWidth(kListSideInset);
    id cell = makeNotificationCell(n, width);
    CGRect f = send<CGRect>(cell, "frame"_sel);
    // The cell came back at the origin with its own height, which is kept here. On a phone 812
    // high its top is at 48 + 112 = 160.
    setFrame(cell, CGRectMake(platterX(width), topInset() + 112, width, f.size.height));
    send(s.window.get(), "addSubview:"_sel, cell);
    s.view = cell;
    bringIn(s);
    // Scrolled only after bringIn has laid the window out, then laid out once more so that the
    // cell is returned in its open state.
    revealActionButtons(cell);
    send(s.window.get(), "layoutIfNeeded"_sel);
    return s.view;
}

void dismissBanner() {
    AutoreleasePool pool;
    hide(Kind::banner);
}

void dismissExpanded() {
    AutoreleasePool pool;
    hide(Kind::longLook);
}

rt::id shownBanner() { return shown(Kind::banner).view; }

bool showsOverApps(rt::id window) {
    // The test for null comes first because an empty slot's window is null as well, and a null
    // argument would otherwise match it.
    return window && (window == shown(Kind::banner).window.get() || window == shown(Kind::longLook).window.get());
}

void dismissNotifications() {
    AutoreleasePool pool;
    for (Kind kind : {Kind::banner, Kind::longLook, Kind::list}) hide(kind);
}

bool renderBanner(const std::string& hostPath) { return renderScreen(Kind::banner, hostPath); }
bool renderExpanded(const std::string& hostPath) { return renderScreen(Kind::longLook, hostPath); }
bool renderNotificationCell(const std::string& hostPath) { return renderScreen(Kind::list, hostPath); }

}  // namespace notifications
