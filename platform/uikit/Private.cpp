// The framework's own private classes that the products name: the modern
// status bar with its items, the action slider, the morphing label, cut-out
// shadows, scroll indicators, separators, tab-bar buttons and the motion
// effect engine. They exist in every process, as the framework does.
//
// A status bar begins with the device's facts (statusBarData) and then shows
// what its data says. `setData:` takes a dictionary with
// any of "timeString" and "serviceName" (strings) and "alarm", "bluetooth",
// "carPlay", "quietMode", "location", "rotationLock", "vpn", "airplaneMode",
// "lock" (Booleans); each item whose entry changed receives an update
// through `applyUpdate:toDisplayItem:`, which shows or hides what it displays.
// A display item shows and hides a container of its own around its view, so
// the view's own hidden flag stays whatever its owner made it.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Device.h"
#include "Foundation.h"
#include "Locales.h"
#include "RunLoop.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

constexpr double pi = std::numbers::pi;

Class cls(const char* name) { return lookUpClass(name); }

// "new" hands back an owned object and autorelease gives that ownership up, so a caller that wants
// the object past the current pool must hold it in a Ref. The cast is unchecked: the class named
// must be registered with T or with a struct derived from T, as when a registered glyph view is
// made as a plain UIView.
template <class T>
T* make(const char* className) {
    return static_cast<T*>(autorelease(send<id>(cls(className), "new"_sel)));
}

// ---- status bar items ---------------------------------------------------------------

struct StatusBarDisplayItem : Object {
    Ref<UIView> view;
    Ref<UIView> container;  // holds the view; shown while the item is enabled
    bool enabled = false;
};

// What one item is told about a change: the whole status data as it stood after the merge, and
// whether the item's own entry is true. Items that depend on more than their own entry read the
// rest from data.
struct StatusBarItemUpdate : Object {
    Ref<> data;
    bool enabled = false;
};

struct StatusBarItem : Object {
    std::string key;  // the data entry this item shows
    Ref<StatusBarDisplayItem> displayItem;
};

struct CellularItem : StatusBarItem {
    Ref<UILabel> serviceNameView;
};

struct StringItem : StatusBarItem {
    Ref<UILabel> stringView;
};

id displayView(StatusBarDisplayItem* self, SEL) { return self->view; }
bool displayEnabled(StatusBarDisplayItem* self, SEL) { return self->enabled; }
// The time's display item has no container, so for it just the flag changes and nothing is hidden.
void setDisplayEnabled(StatusBarDisplayItem* self, SEL, bool on) {
    self->enabled = on;
    if (self->container) send(self->container.get(), "setHidden:"_sel, !on);
}
id updateData(StatusBarItemUpdate* self, SEL) { return self->data; }
bool updateEnabled(StatusBarItemUpdate* self, SEL) { return self->enabled; }

// The public selector forwards to the underscored one by message and not by a direct call, so the
// cellular and time classes, which register their own underscored method, get theirs run.
id applyUpdate(StatusBarItem* self, SEL, id update, id displayItem) {
    return send<id>(self, "_applyUpdate:toDisplayItem:"_sel, update, displayItem);
}
// An item shows its display item while its update says it is on; no animation.
id applyToDisplayItem(StatusBarItem*, SEL, id update, id displayItem) {
    send(displayItem, "setEnabled:"_sel, send<bool>(update, "isEnabled"_sel));
    return nullptr;
}
id itemDisplayItem(StatusBarItem* self, SEL) { return self->displayItem; }

// In airplane mode the signal bars and the carrier's name step aside.
id cellularApply(CellularItem* self, SEL, id update, id displayItem) {
    // The update's enabled flag is passed over here, because this item's own entry is the
    // carrier's name and not a Boolean. The name's label is not inside the display item's
    // container, so it has to be hidden separately from the bars.
    id data = send<id>(update, "data"_sel);
    bool airplaneMode = send<bool>(ns::objectForKey(data, "airplaneMode"), "boolValue"_sel);
    send(displayItem, "setEnabled:"_sel, !airplaneMode);
    send(self->serviceNameView.get(), "setText:"_sel, ns::objectForKey(data, "serviceName"));
    send(self->serviceNameView.get(), "setHidden:"_sel, airplaneMode);
    return nullptr;
}

// The entry is text, so the update's enabled flag means nothing here and the item is switched on
// whatever it says. The text is looked up under the item's own key in the update's snapshot.
id stringApply(StringItem* self, SEL, id update, id displayItem) {
    send(displayItem, "setEnabled:"_sel, true);
    send(self->stringView.get(), "setText:"_sel, ns::objectForKey(send<id>(update, "data"_sel), self->key));
    return nullptr;
}

// ---- the status bar's own glyphs ----------------------------------------------------------

void tintSource(cairo_t* cr, UIView* view) {
    // White stands in when the view has no tint colour.
    const UIColor* c = asColor(send<id>(view, "tintColor"_sel));
    cairo_set_source_rgba(cr, c ? c->red : 1, c ? c->green : 1, c ? c->blue : 1, c ? c->alpha : 1);
}

struct CellularSignalView : UIView {
    CGSize naturalSize() override { return {18, 12}; }
    void drawContent(cairo_t* cr) override {
        tintSource(cr, this);
        // Four bars, each 3 taller than the last and all standing on y = 12: the first is at x = 0
        // from y = 9 with height 3, the last at x = 14.4 from y = 0 with height 12. The last ends
        // at 17.6, within the natural width of 18.
        for (int i = 0; i < 4; ++i) cairo_rectangle(cr, i * 4.8, 9 - i * 3, 3.2, 3 + i * 3);
        cairo_fill(cr);
    }
};

struct WifiSignalView : UIView {
    CGSize naturalSize() override { return {17, 12}; }
    void drawContent(cairo_t* cr) override {
        tintSource(cr, this);
        cairo_move_to(cr, 8.5, 12);
        // Cairo's angles grow clockwise on a y-down canvas, so 1.25 pi to 1.75 pi is the quarter
        // circle facing up. From its tip at the bottom centre the wedge reaches 12 * sin 45°,
        // about 8.5, to each side, which just fills the width of 17.
        cairo_arc(cr, 8.5, 12, 12, pi * 1.25, pi * 1.75);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
};

struct LockGlyphView : UIView {
    CGSize naturalSize() override { return {9, 12}; }
    void drawContent(cairo_t* cr) override {
        tintSource(cr, this);
        cairo_rectangle(cr, 0, 5, 9, 7);
        cairo_fill(cr);
        // The fill above has emptied the path, so the shackle starts a path of its own. Its upper
        // half circle tops out at y = 2, or 1.2 with half the line's width, and so stays inside
        // the glyph's 12 points.
        cairo_arc(cr, 4.5, 5, 3, pi, 2 * pi);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
};

struct BluetoothGlyphView : UIView {
    CGSize naturalSize() override { return {8, 13}; }
    void drawContent(cairo_t* cr) override {
        tintSource(cr, this);
        // One unbroken line draws the whole rune: down across to the right, back to the foot of
        // the stem, up the stem at x = 4, then out to the right and down across to the left. The
        // order of the points matters, since each segment starts where the last one ended.
        cairo_move_to(cr, 1, 3.5);
        cairo_line_to(cr, 7, 9.5);
        cairo_line_to(cr, 4, 12.5);
        cairo_line_to(cr, 4, 0.5);
        cairo_line_to(cr, 7, 3.5);
        cairo_line_to(cr, 1, 9.5);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
    }
};

// Labels start white like the bar's first tint; a later foreground colour reaches them through
// colourLabelsUnder.
UILabel* statusLabel(const char* className, double size, bool bold) {
    auto* label = make<UILabel>(className);
    label->font = systemFont(size, bold);
    label->textColor = makeWhite(1);
    return label;
}

UIImageView* symbolView(const char* symbol, double size) {
    auto* v = make<UIImageView>("_UIStatusBarImageView");
    id config = send<id>(cls("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, size);
    v->image = asImage(send<id>(cls("UIImage"), "systemImageNamed:withConfiguration:"_sel, ns::str(symbol), config));
    return v;
}

// ---- the status bar -------------------------------------------------------------------

struct StatusBar : UIView {
    std::vector<Ref<StatusBarItem>> items;  // from the right edge inwards; the time is on the left
    Ref<StringItem> timeItem;
    Ref<UIImageView> batteryView;
    Ref<> data;
    unsigned long clockTimer = 0;
    // The scheduled clock block holds a bare pointer to the bar, so it must be cancelled before
    // the bar's memory goes.
    ~StatusBar() override { ns::cancelScheduled(clockTimer); }
};

void tickStatusBarClock(StatusBar* bar);

// The container starts hidden to match the display item's enabled = false, so the item stays out
// of sight until an update turns it on. The order of calls is the order of places from the right
// edge, since layout walks bar->items from front to back. The bar's list keeps the returned item
// alive.
StatusBarItem* addItem(StatusBar* bar, const char* className, const char* key, UIView* view) {
    auto* item = make<StatusBarItem>(className);
    item->key = key;
    item->displayItem = make<StatusBarDisplayItem>("_UIStatusBarDisplayItem");
    item->displayItem->view = view;
    item->displayItem->container = make<UIView>("UIView");
    item->displayItem->container->layer().hidden = true;
    item->displayItem->container->insertSubview(view, 0);
    bar->insertSubview(item->displayItem->container, bar->subviews.size());
    bar->items.emplace_back(item);
    return item;
}

// The wall-clock time in the device's time zone, as the status bar shows it.
std::string deviceTime() { return ns::formatPattern(device::now(), "h:mm", device::state().locale); }

// Any state but "Unplugged" gives the charging symbol, whatever the level. Otherwise the level, on
// a scale of 0 to 100, goes to the nearest quarter by cuts about halfway between them: 60 is above
// 37 but not above 62 and gives battery.50, while 12 gives battery.0.
const char* batterySymbol() {
    double level = device::state().batteryLevel;
    if (device::state().batteryState != "Unplugged") return "battery.100.bolt";
    return level > 87 ? "battery.100" : level > 62 ? "battery.75" : level > 37 ? "battery.50" : level > 12 ? "battery.25" : "battery.0";
}

// Merges the changes into the bar's data: entries that are not named keep their values, and
// anything but a dictionary is ignored. The merge is finished before any item hears of it, so an
// item that reads several entries sees them all up to date.
void setStatusData(StatusBar* self, SEL, id changes) {
    if (!ns::isDictionary(changes)) return;
    std::vector<std::string> changed;
    for (auto& [key, value] : static_cast<ns::NSDictionary*>(changes)->entries) {
        // An entry equal to what the bar holds is not counted as a change, so its item gets no
        // update.
        if (ns::equal(static_cast<ns::NSDictionary*>(self->data.get())->find(key), value)) continue;
        static_cast<ns::NSDictionary*>(self->data.get())->set(key, value);
        changed.push_back(ns::stringValue(key));
    }
    // The updates share one copy, so an update that is kept goes on showing this state after later
    // merges change the bar's own dictionary.
    id snapshot = autorelease(send<id>(self->data.get(), "copy"_sel));
    auto didChange = [&](const std::string& key) { return std::find(changed.begin(), changed.end(), key) != changed.end(); };
    // Walks a copy of the list, because each update runs through message sends and a method that
    // altered the bar's items would otherwise upset the loop.
    for (auto& item : std::vector<Ref<StatusBarItem>>(self->items)) {
        bool cellular = dynamic_cast<CellularItem*>(item.get()) != nullptr;  // it follows airplane mode too
        if (!didChange(item->key) && !(cellular && didChange("airplaneMode"))) continue;
        auto* update = make<StatusBarItemUpdate>("_UIStatusBarItemUpdate");
        update->data = snapshot;
        update->enabled = send<bool>(ns::objectForKey(snapshot, item->key), "boolValue"_sel);
        send<id>(item.get(), "applyUpdate:toDisplayItem:"_sel, static_cast<id>(update), static_cast<id>(item->displayItem.get()));
    }
    // Asked for even when no entry changed. The battery glyph is not part of the data and is
    // chosen afresh in layout, so the minute tick refreshes it this way too.
    self->setNeedsLayout();
}
id statusData(StatusBar* self, SEL) { return autorelease(send<id>(self->data.get(), "copy"_sel)); }

id initStatusBar(StatusBar* self, SEL, CGRect frame) {
    send(self, "setFrame:"_sel, frame);
    self->tintColor = makeWhite(1);
    // Must exist before the first setData: below, which compares with it and writes into it.
    self->data = ns::makeMutableDictionary();
    // The battery is a plain subview and not an item: it has no data entry and no container, and
    // layout places it first, at the right edge.
    self->batteryView = symbolView(batterySymbol(), 13);
    self->insertSubview(self->batteryView, 0);

    // The calls from here on fix the order leftwards from the battery: wifi, the signal bars with
    // the carrier's name, then the indicators in the table's order, with airplane mode nearest and
    // the lock farthest.
    addItem(self, "_UIStatusBarWifiItem", "wifi", make<UIView>("_UIStatusBarWifiSignalView"));
    // The cast holds because this class is registered with CellularItem as its struct. The label
    // must be set before the first setData:, since the item's update writes to it.
    auto* cellular = static_cast<CellularItem*>(
        addItem(self, "_UIStatusBarCellularItem", "serviceName", make<UIView>("_UIStatusBarCellularSignalView")));
    cellular->serviceNameView = statusLabel("_UIStatusBarStringView", 14, false);
    self->insertSubview(cellular->serviceNameView, self->subviews.size());
    struct Indicator { const char* cls; const char* key; UIView* view; };
    const Indicator indicators[] = {
        {"_UIStatusBarIndicatorAirplaneModeItem", "airplaneMode", symbolView("airplane", 12)},
        {"_UIStatusBarBluetoothItem", "bluetooth", make<UIView>("_UIStatusBarBluetoothView")},
        {"_UIStatusBarIndicatorAlarmItem", "alarm", symbolView("alarm.fill", 12)},
        {"_UIStatusBarIndicatorCarPlayItem", "carPlay", symbolView("car.fill", 12)},
        {"_UIStatusBarIndicatorQuietModeItem", "quietMode", symbolView("moon.fill", 12)},
        {"_UIStatusBarIndicatorLocationItem", "location", symbolView("location.fill", 12)},
        {"_UIStatusBarIndicatorRotationLockItem", "rotationLock", symbolView("lock.rotation", 12)},
        {"_UIStatusBarIndicatorVPNItem", "vpn", statusLabel("_UIStatusBarStringView", 12, true)},
        {"_UIStatusBarLockItem", "lock", make<UIView>("_UIStatusBarLockView")},
    };
    for (const Indicator& i : indicators) addItem(self, i.cls, i.key, i.view);
    // Row 7, counting from 0, is the VPN row, the one in the table whose view is a label. Adding,
    // removing or moving a row above it means changing this index, or the cast would treat an
    // image view as a label.
    static_cast<UILabel*>(indicators[7].view)->text = ns::makeString("VPN");

    self->timeItem = make<StringItem>("_UIStatusBarTimeItem");
    self->timeItem->key = "timeString";
    self->timeItem->stringView = statusLabel("_UIStatusBarStringView", 16, true);
    // No container is made: the time's label sits directly on the bar. The item still joins the
    // list, so that setData: updates it like the others, and layout steps over it there.
    self->timeItem->displayItem = make<StatusBarDisplayItem>("_UIStatusBarDisplayItem");
    self->timeItem->displayItem->view = self->timeItem->stringView.get();
    self->insertSubview(self->timeItem->stringView, self->subviews.size());
    self->items.emplace_back(self->timeItem);

    // The first state goes through setData: like any later one, so there is a single path that
    // fills labels and shows items. The time is added first so that the bar does not start without
    // one.
    id initial = statusBarData();
    send(initial, "setObject:forKey:"_sel, ns::str(deviceTime()), ns::str("timeString"));
    send(self, "setData:"_sel, initial);
    double now = device::now();
    // The first tick waits for the next full minute and the rest follow 60 seconds apart: at a
    // clock reading of 125 seconds the remainder is 5, so the wait is 55.
    self->clockTimer = ns::scheduleAfter(60 - std::fmod(now, 60), [self] { tickStatusBarClock(self); }, 60);
    send(send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         static_cast<id>(self), "_systemTimeZoneDidChange:"_sel, ns::str("NSSystemTimeZoneDidChangeNotification"),
         static_cast<id>(nullptr));
    return self;
}

// The time at the left; battery, signal and the shown indicators from the right edge inwards.
void layoutStatusBar(StatusBar* self, SEL) {
    CGRect b = self->bounds();
    // In a tall bar the contents sit a little below the middle: a height of 44 gives 24.2, while a
    // height of 20 gives 10.
    double mid = b.size.height > 30 ? b.size.height * 0.55 : b.size.height / 2;
    // Puts a view with its right edge at the given x and returns the right edge for the next one,
    // 5 points further left: a view 27 wide at 376 starts at 349 and returns 344. A negative width
    // means the view has no size of its own, and it is laid out empty.
    auto place = [&](UIView* v, double right) {
        CGSize s = send<CGSize>(v, "intrinsicContentSize"_sel);
        if (s.width < 0) s = {0, 0};
        send(v, "setFrame:"_sel, CGRectMake(right - s.width, mid - s.height / 2, s.width, s.height));
        return right - s.width - 5;
    };
    UILabel* time = self->timeItem->stringView;
    CGSize t = time->naturalSize();
    // In a bar wider than 380 the time is centred on x = 54, so a label 34 wide starts at 37 and
    // stays centred as its digits change. A narrower bar starts it 8 points from the edge.
    send(time, "setFrame:"_sel, CGRectMake(b.size.width > 380 ? 54 - t.width / 2 : 8, mid - t.height / 2, t.width, t.height));
    self->batteryView->image = asImage(send<id>(cls("UIImage"), "systemImageNamed:withConfiguration:"_sel,
                                                ns::str(batterySymbol()),
                                                send<id>(cls("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, 13.0)));
    double right = place(self->batteryView, b.size.width - 14);
    // Indicators that would run into the time are left out, as the device drops them.
    double leftmost = time->frame().origin.x + t.width + 8;
    // Runs leftwards with right as the edge still free. One that does not fit leaves right as it
    // was, so a narrower one after it may still find room.
    for (auto& item : self->items) {
        if (item == self->timeItem) continue;
        UIView* container = item->displayItem->container;
        UIView* v = item->displayItem->view;
        CGSize s = send<CGSize>(v, "intrinsicContentSize"_sel);
        // With leftmost at 80 and right at 90, an item 12 wide would start at 78 and is left out.
        // It gets an empty frame and not a hidden flag, so its enabled state is untouched and it
        // can come back at a later layout with more room.
        bool shown = !container->layer().hidden && !v->layer().hidden && right - s.width >= leftmost;
        send(container, "setFrame:"_sel, shown ? CGRectMake(right - s.width, mid - s.height / 2, s.width, s.height) : CGRectZero);
        send(v, "setFrame:"_sel, CGRectMake(0, 0, s.width, s.height));
        if (shown) right -= s.width + 5;
        // The carrier's name goes directly left of the signal bars and moves the free edge along
        // with it, so the indicators that follow start beyond the name. When hidden it takes no
        // room.
        if (auto* cellular = dynamic_cast<CellularItem*>(item.get()); cellular && !cellular->serviceNameView->layer().hidden)
            right = place(cellular->serviceNameView, right);
    }
}

// Each new minute of the device clock shows in every status bar.
void tickStatusBarClock(StatusBar* bar) {
    // Going through setData: keeps the stored data and the label in step, and a time that has not
    // changed sends the item no update.
    ns::NSDictionary* change = ns::makeMutableDictionary();
    change->set(ns::makeString("timeString"), ns::makeString(deviceTime()));
    send(bar, "setData:"_sel, static_cast<id>(change));
}

// Text and glyphs alike, white on the home screen, dark over an app's light screen.
void colourLabelsUnder(UIView* view, UIColor* colour) {
    // Goes down the whole tree, because the VPN label lies inside its item's container while the
    // time and the carrier's name lie directly on the bar. The drawn glyphs need nothing here, as
    // they ask for tintColor each time they draw.
    for (auto& sub : view->subviews) {
        if (auto* label = dynamic_cast<UILabel*>(sub.get())) label->textColor = colour;
        colourLabelsUnder(sub, colour);
    }
}
id statusBarForeground(StatusBar* self, SEL) { return self->tintColor; }
void setStatusBarForeground(StatusBar* self, SEL, id colour) {
    UIColor* c = const_cast<UIColor*>(asColor(colour));
    // Anything that is not a colour leaves the present one in place.
    if (!c) return;
    self->tintColor = c;
    colourLabelsUnder(self, c);
    self->setNeedsLayout();
}

// A new zone shows at once, not at the next minute.
void statusBarTimeZoneChanged(StatusBar* self, SEL, id) { tickStatusBarClock(self); }

// ---- UIStatusBar_Modern ------------------------------------------------------------------

struct ModernStatusBar : UIView {
    Ref<UIView> statusBar;
};

id modernStatusBar(ModernStatusBar* self, SEL) { return self->statusBar; }

// The old bar is taken out before its reference is replaced, since afterwards nothing here could
// reach it. When asView gives no view, the outer bar is simply left without an inner one.
void setModernStatusBar(ModernStatusBar* self, SEL, id bar) {
    if (self->statusBar) self->statusBar->removeFromSuperview();
    self->statusBar = asView(bar);
    if (!self->statusBar) return;
    send(self->statusBar.get(), "setFrame:"_sel, self->bounds());
    self->insertSubview(self->statusBar, self->subviews.size());
}
id initModernStatusBar(ModernStatusBar* self, SEL, CGRect frame) {
    send(self, "setFrame:"_sel, frame);
    // The inner bar's frame is in this view's own coordinates, so it starts at 0, 0 wherever the
    // outer frame lies. The autoreleased object is kept alive by the setStatusBar: that follows.
    id bar = autorelease(send<id>(send<id>(cls("_UIStatusBar"), "alloc"_sel), "initWithFrame:"_sel, CGRectMake(0, 0, frame.size.width, frame.size.height)));
    send(self, "setStatusBar:"_sel, bar);
    return self;
}
void layoutModernStatusBar(ModernStatusBar* self, SEL) {
    if (self->statusBar) send(self->statusBar.get(), "setFrame:"_sel, self->bounds());
}

// ---- the action slider ---------------------------------------------------------------------

struct ActionSlider : UIControl {
    Ref<UIView> knobView;
    Ref<UIImageView> knobImageView;
    Ref<UILabel> trackLabel;
    // Weak, so the slider does not keep its delegate alive; completeActionSlide checks that there
    // still is one.
    Weak<> delegate;
};

id initActionSlider(ActionSlider* self, SEL, CGRect frame) {
    send(self, "setFrame:"_sel, frame);
    self->backgroundColor = makeWhite(0, 0.25);
    self->knobView = make<UIView>("UIView");
    self->knobView->backgroundColor = makeWhite(1);
    self->knobImageView = make<UIImageView>("UIImageView");
    self->trackLabel = statusLabel("UILabel", 20, false);
    self->trackLabel->textAlignment = 1;
    // The label goes in below the knob, so the knob covers it where they overlap.
    self->insertSubview(self->trackLabel, 0);
    self->insertSubview(self->knobView, 1);
    self->knobView->insertSubview(self->knobImageView, 0);
    return self;
}
void layoutActionSlider(ActionSlider* self, SEL) {
    CGRect b = self->bounds();
    // The knob is a circle inset by 4 points on each side of a fully rounded track: a height of 60
    // gives a knob of 52 with radius 26. The label starts at x = 60, clear of the knob, and in a
    // slider 300 wide gets 300 - 60 - 8 = 232. The lower limits of 0 keep sizes from going
    // negative in a very small slider.
    double h = b.size.height, knob = std::max(0.0, h - 8);
    self->layer().cornerRadius = h / 2;
    send(self->knobView.get(), "setFrame:"_sel, CGRectMake(4, 4, knob, knob));
    self->knobView->layer().cornerRadius = knob / 2;
    CGSize image = self->knobImageView->naturalSize();
    if (image.width < 0) image = {0, 0};
    send(self->knobImageView.get(), "setFrame:"_sel,
         CGRectMake((knob - image.width) / 2, (knob - image.height) / 2, image.width, image.height));
    send(self->trackLabel.get(), "setFrame:"_sel, CGRectMake(h, 0, std::max(0.0, b.size.width - h - 8), h));
}
id trackText(ActionSlider* self, SEL) { return self->trackLabel->text; }
void setTrackText(ActionSlider* self, SEL, id text) { send(self->trackLabel.get(), "setText:"_sel, text); }
id knobView(ActionSlider* self, SEL) { return self->knobView; }
id sliderDelegate(ActionSlider* self, SEL) { return self->delegate.get(); }
void setSliderDelegate(ActionSlider* self, SEL, id d) { self->delegate = d; }

// ---- scroll indicators ------------------------------------------------------------------------

// Constraints first, as every view lays out; then the indicators, shown
// wherever the content is larger than what the scroll view shows.
void layoutScrollView(UIScrollView* self, SEL) {
    sendSuper(self, "UIView", "layoutSubviews"_sel);
    CGRect b = self->bounds();
    // An indicator is made the first time it is wanted. When it is not wanted it leaves the view
    // tree but stays in its slot, so the same view returns later.
    auto indicator = [&](Ref<UIView>& slot, bool wanted, CGRect frame) {
        if (!wanted) {
            if (slot) slot->removeFromSuperview();
            return;
        }
        if (!slot) {
            slot = make<UIView>("_UIScrollViewScrollIndicator");
            slot->backgroundColor = makeWhite(0, 0.35);
            slot->layer().cornerRadius = 1.5;
        }
        if (slot->superview != self) self->insertSubview(slot, self->subviews.size());
        send(slot.get(), "setFrame:"_sel, frame);
    };
    double ch = self->contentSize.height, cw = self->contentSize.width;
    // The length is the share of the content in view: 600 points showing of 2400 give 150. The
    // place is in content coordinates, so the scroll offset is added to hold the indicator still
    // on screen: at offset 900 of a possible 1800 it is 900 + 450 * 0.5 = 1125. At the far end it
    // is 2250, and its foot meets the content's end at 2400. The conditions keep both divisions
    // away from zero.
    double vLength = ch > 0 ? b.size.height * b.size.height / ch : 0;
    double vTop = ch > b.size.height ? b.origin.y + (b.size.height - vLength) * (b.origin.y / (ch - b.size.height)) : 0;
    indicator(self->verticalIndicator, self->showsVerticalScrollIndicator && ch > b.size.height,
              CGRectMake(CGRectGetMaxX(b) - 6, vTop, 3, vLength));
    double hLength = cw > 0 ? b.size.width * b.size.width / cw : 0;
    double hLeft = cw > b.size.width ? b.origin.x + (b.size.width - hLength) * (b.origin.x / (cw - b.size.width)) : 0;
    indicator(self->horizontalIndicator, self->showsHorizontalScrollIndicator && cw > b.size.width,
              CGRectMake(hLeft, CGRectGetMaxY(b) - 6, hLength, 3));
}

// ---- tab bars -------------------------------------------------------------------------------

struct TabBarItem : Object {
    Ref<> title;
    Ref<UIImage> image;
};

// The tag is taken because the selector has one, but it is not stored.
id initTabBarItem(TabBarItem* self, SEL, id title, id image, long) {
    self->title = title;
    self->image = asImage(image);
    return self;
}
id tabBarItemTitle(TabBarItem* self, SEL) { return self->title; }
id tabBarItemImage(TabBarItem* self, SEL) { return self->image; }

// A button: its image centred near the top, its label along the bottom.
void layoutTabBarButton(UIControl* self, SEL) {
    CGRect b = self->bounds();
    // Sizes come from the views themselves, and one without a size of its own keeps the frame it
    // has. In a button 49 high, a label 12 high lands at y = 35, while an image starts at y = 4.
    for (auto& sub : std::vector<Ref<UIView>>(self->subviews)) {
        CGSize s = send<CGSize>(sub.get(), "intrinsicContentSize"_sel);
        if (s.width < 0) continue;
        bool isLabel = isKindOf(sub.get(), cls("UILabel"));
        double y = isLabel ? b.size.height - s.height - 2 : 4;
        send(sub.get(), "setFrame:"_sel, CGRectMake((b.size.width - s.width) / 2, y, s.width, s.height));
    }
}

struct TabBar : UIView {
    std::vector<Ref<TabBarItem>> items;
};

// Rebuilds the bar from nothing: the old buttons go and a new one is made for each item. Anything
// but an array leaves the bar empty, and entries that are not tab-bar items are skipped. Titles
// and images are read once, here.
void setTabBarItems(TabBar* self, SEL, id list) {
    // Removing a view changes the subviews list, so the loop runs over a copy.
    for (auto& sub : std::vector<Ref<UIView>>(self->subviews)) sub->removeFromSuperview();
    self->items.clear();
    if (!ns::isArray(list)) return;
    for (auto& entry : static_cast<ns::NSArray*>(list)->items) {
        if (!isKindOf(entry, cls("UITabBarItem"))) continue;
        auto* item = static_cast<TabBarItem*>(entry.get());
        self->items.emplace_back(item);
        auto* button = make<UIControl>("UITabBarButton");
        auto* image = make<UIImageView>("UITabBarSwappableImageView");
        image->image = item->image;
        auto* label = make<UILabel>("UITabBarButtonLabel");
        label->text = item->title;
        label->font = systemFont(10);
        button->insertSubview(image, 0);
        button->insertSubview(label, 1);
        self->insertSubview(button, self->subviews.size());
    }
    self->setNeedsLayout();
}
// Builds a new array at each call, so a caller's array does not change when the bar's items do.
id tabBarItems(TabBar* self, SEL) {
    std::vector<Ref<>> items(self->items.begin(), self->items.end());
    return ns::makeArray(std::move(items));
}
void layoutTabBar(TabBar* self, SEL) {
    // The width is shared equally among all subviews, not among the items, so any other subview
    // would take up a column as well. With four in 390 points each gets 97.5 and the third starts
    // at 195. Buttons stay at most 49 high, so a taller bar leaves its lower part free. With no
    // subviews the loop does not run and nothing is divided by zero.
    CGRect b = self->bounds();
    size_t n = self->subviews.size();
    for (size_t i = 0; i < n; ++i)
        send(self->subviews[i].get(), "setFrame:"_sel,
             CGRectMake(b.size.width * double(i) / double(n), 0, b.size.width / double(n), std::min(b.size.height, 49.0)));
}

// ---- motion effects --------------------------------------------------------------------------

bool no(Object*, SEL) { return false; }
bool yes() { return true; }
// Takes the settings the selector passes and makes no use of them.
id initAnalyzer(Object* self, SEL, id) { return self; }

}  // namespace

// Tells a slider's delegate that the slide is complete. The class check must come first, because
// the cast after it is unchecked. The effect is noted whether or not a delegate is there to hear
// of it, and before the delegate runs, so it precedes whatever the delegate sets off.
void completeActionSlide(id slider) {
    if (!isKindOf(slider, cls("_UIActionSlider"))) return;
    id delegate = static_cast<ActionSlider*>(slider)->delegate.get();
    SEL done = "actionSliderDidCompleteSlide:"_sel;
    noteTouchEffect({"control", className(classOf(slider)), "slideCompleted", {selectorName(done)}});
    if (delegate && respondsTo(delegate, done)) send(delegate, done, slider);
}

// Ties the structs and functions above to the class names that cls() and make() look up, so it has
// to run before any of these objects is made. Within it a superclass is registered ahead of the
// classes that name it, and that order must be kept when adding one.
void registerPrivateClasses() {
    ClassDef<StatusBarDisplayItem>("_UIStatusBarDisplayItem", "NSObject")
        .method<displayView>("view")
        .method<displayEnabled>("isEnabled")
        .method<setDisplayEnabled>("setEnabled:");
    // The same flag answers under both spellings, isEnabled and enabled.
    ClassDef<StatusBarItemUpdate>("_UIStatusBarItemUpdate", "NSObject")
        .method<updateData>("data")
        .method<updateEnabled>("isEnabled")
        .method<updateEnabled>("enabled");
    // Subclasses inherit the public applyUpdate:toDisplayItem: and replace just the underscored
    // method when they need behaviour of their own. The indicators, bluetooth, wifi and lock
    // classes add nothing and show or hide by their Boolean entry.
    ClassDef<StatusBarItem>("_UIStatusBarItem", "NSObject")
        .method<applyUpdate>("applyUpdate:toDisplayItem:")
        .method<applyToDisplayItem>("_applyUpdate:toDisplayItem:")
        .method<itemDisplayItem>("displayItem");
    ClassDef<StatusBarItem>("_UIStatusBarIndicatorItem", "_UIStatusBarItem");
    for (const char* name : {"_UIStatusBarIndicatorAirplaneModeItem", "_UIStatusBarIndicatorAlarmItem",
                             "_UIStatusBarIndicatorCarPlayItem", "_UIStatusBarIndicatorQuietModeItem",
                             "_UIStatusBarIndicatorLocationItem", "_UIStatusBarIndicatorRotationLockItem",
                             "_UIStatusBarIndicatorVPNItem"})
        ClassDef<StatusBarItem>(name, "_UIStatusBarIndicatorItem");
    ClassDef<StatusBarItem>("_UIStatusBarBluetoothItem", "_UIStatusBarItem");
    ClassDef<StatusBarItem>("_UIStatusBarWifiItem", "_UIStatusBarItem");
    ClassDef<StatusBarItem>("_UIStatusBarLockItem", "_UIStatusBarItem");
    ClassDef<CellularItem>("_UIStatusBarCellularItem", "_UIStatusBarItem")
        .method<cellularApply>("_applyUpdate:toDisplayItem:")
        .ivar<&CellularItem::serviceNameView>("_serviceNameView");
    // The label is found from outside under the name _timeView, although the field is called
    // stringView.
    ClassDef<StringItem>("_UIStatusBarTimeItem", "_UIStatusBarItem")
        .method<stringApply>("_applyUpdate:toDisplayItem:")
        .ivar<&StringItem::stringView>("_timeView");

    ClassDef<UILabel>("_UIStatusBarStringView", "UILabel");
    ClassDef<UIImageView>("_UIStatusBarImageView", "UIImageView");
    ClassDef<CellularSignalView>("_UIStatusBarSignalView", "UIView");
    ClassDef<CellularSignalView>("_UIStatusBarCellularSignalView", "_UIStatusBarSignalView");
    ClassDef<WifiSignalView>("_UIStatusBarWifiSignalView", "_UIStatusBarSignalView");
    ClassDef<LockGlyphView>("_UIStatusBarLockView", "UIView");
    ClassDef<BluetoothGlyphView>("_UIStatusBarBluetoothView", "UIView");
    ClassDef<StatusBar>("_UIStatusBar", "UIView")
        .method<initStatusBar>("initWithFrame:")
        .method<layoutStatusBar>("layoutSubviews")
        .method<setStatusData>("setData:")
        .method<statusData>("currentData")
        .method<statusBarTimeZoneChanged>("_systemTimeZoneDidChange:")
        .method<statusBarForeground>("foregroundColor")
        .method<setStatusBarForeground>("setForegroundColor:");
    ClassDef<UIView>("UIStatusBar_Base", "UIView");
    ClassDef<ModernStatusBar>("UIStatusBar_Modern", "UIStatusBar_Base")
        .method<initModernStatusBar>("initWithFrame:")
        .method<modernStatusBar>("statusBar")
        .method<setModernStatusBar>("setStatusBar:")
        .method<layoutModernStatusBar>("layoutSubviews")
        .ivar<&ModernStatusBar::statusBar>("_statusBar");

    ClassDef<ActionSlider>("_UIActionSlider", "UIControl")
        .method<initActionSlider>("initWithFrame:")
        .method<layoutActionSlider>("layoutSubviews")
        .method<knobView>("_knobView")
        .method<trackText>("trackText")
        .method<setTrackText>("setTrackText:")
        .method<sliderDelegate>("delegate")
        .method<setSliderDelegate>("setDelegate:")
        .ivar<&ActionSlider::knobView>("_knobView")
        .ivar<&ActionSlider::knobImageView>("_knobImageView")
        .ivar<&ActionSlider::trackLabel>("_trackLabel");

    ClassDef<UIView>("UIMorphingLabel", "UIView");
    ClassDef<UIView>("_UICutoutShadowView", "UIView");
    ClassDef<UIView>("_UIScrollViewScrollIndicator", "UIView");
    // Given a class and not a name with a superclass, this adds to the UIScrollView that already
    // exists. The two ivars expose the slots that layoutScrollView fills, which are empty until an
    // indicator is first wanted.
    ClassDef<UIScrollView>(cls("UIScrollView"))
        .method<layoutScrollView>("layoutSubviews")
        .ivar<&UIScrollView::verticalIndicator>("_verticalScrollIndicator")
        .ivar<&UIScrollView::horizontalIndicator>("_horizontalScrollIndicator");
    ClassDef<UIView>("_UIInterfaceActionVibrantSeparatorView", "UIView");
    ClassDef<UIView>("_UITableViewCellSeparatorView", "UIView");

    ClassDef<TabBarItem>("UITabBarItem", "UIBarItem")
        .method<initTabBarItem>("initWithTitle:image:tag:")
        .method<tabBarItemTitle>("title")
        .method<tabBarItemImage>("image");
    ClassDef<TabBar>("UITabBar", "UIView")
        .method<setTabBarItems>("setItems:")
        .method<tabBarItems>("items")
        .method<layoutTabBar>("layoutSubviews");
    ClassDef<UIControl>("UITabBarButton", "UIControl").method<layoutTabBarButton>("layoutSubviews");
    ClassDef<UILabel>("UITabBarButtonLabel", "UILabel");
    ClassDef<UIImageView>("UITabBarSwappableImageView", "UIImageView");

    // The engine reports motion effects as supported, enabled and not suspended; these fixed
    // answers are all that is registered for it here.
    ClassDef<Object>("_UIMotionEffectEngine", "NSObject")
        .classMethod<yes>("_motionEffectsSupported")
        .classMethod<yes>("_motionEffectsEnabled")
        .method<no>("_isSuspended");
    ClassDef<Object>("_UIMotionAnalyzer", "NSObject").method<initAnalyzer>("initWithSettings:");
}

}  // namespace ui
