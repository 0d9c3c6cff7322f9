// The system surfaces' registration and what their files share: the window
// a surface opens in, and small helpers for making views by message.
#include <cairo.h>

#include "SystemSurfaces.h"

#include "Device.h"
#include "Foundation.h"
#include "Render.h"
#include "SpringBoard.h"
#include "SystemParts.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace sys {

using namespace rt;

namespace {

// The surfaces' own window, for a process whose home screen is not launched.
Ref<ui::UIWindow>& ownWindow() {
    // Allocated once and never deleted, so no static destructor releases the window while the
    // process exits.
    static auto* window = new Ref<ui::UIWindow>;
    return *window;
}

id homeWindow() {
    Class controllers = lookUpClass("SBIconController");
    // The live instances are checked before sharedInstance is sent, so looking for the window
    // can't be what creates the first controller.
    if (!controllers || liveInstances(controllers).empty()) return nullptr;
    return send<id>(send<id>(controllers, "sharedInstance"_sel), "window"_sel);
}

// The first view of a class under a view, depth first.
id findView(id view, Class cls) {
    // Ending on a null view lets callers pass homeWindow() straight in: before launch it is null,
    // and so is the result.
    if (!view || !cls) return nullptr;
    if (isKindOf(view, cls)) return view;
    id subviews = send<id>(view, "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(subviews); ++i)
        if (id found = findView(ns::objectAt(subviews, i), cls)) return found;
    return nullptr;
}

}  // namespace

ui::UIWindow* hostWindow() {
    // The choice is made afresh on each call. Once the home screen is launched its window is
    // returned, even if the surfaces' own window was made earlier.
    if (id home = homeWindow()) return static_cast<ui::UIWindow*>(home);
    if (!ownWindow()) {
        ownWindow() = static_cast<ui::UIWindow*>(fresh("UIWindow"));
        send(ownWindow().get(), "setBackgroundColor:"_sel, colour("blackColor"));
        send(ownWindow().get(), "makeKeyAndVisible"_sel);
    }
    return ownWindow();
}

void showOnTop(id view) {
    ui::UIWindow* window = hostWindow();
    // The frame is the window's bounds rather than its frame, because a subview is placed in the
    // window's own coordinates. Layout comes last, so the view and what it holds have their sizes
    // when this returns.
    send(view, "setFrame:"_sel, send<CGRect>(window, "bounds"_sel));
    send(window, "addSubview:"_sel, view);
    send(window, "layoutIfNeeded"_sel);
}

void takeOff(id view) { send(view, "removeFromSuperview"_sel); }

bool renderHost(const std::string& hostPath) {
    return ui::renderToPNG(hostWindow(), hostPath, device::screen().scale);
}

ui::UIWindow* windowAtLevel(double level) {
    // The window comes back autoreleased, so a caller that keeps it must hold its own reference.
    auto* window = static_cast<ui::UIWindow*>(fresh("UIWindow"));
    send(window, "setWindowLevel:"_sel, level);
    send(window, "setHidden:"_sel, false);
    return window;
}

bool renderHostUnder(ui::UIWindow* over, const std::string& hostPath) {
    // Both windows are drawn at one scale, so their pixels line up when the second is laid at 0,
    // 0.
    double scale = device::screen().scale;
    cairo_surface_t* screen = ui::renderToSurface(hostWindow(), scale);
    cairo_surface_t* drawn = ui::renderToSurface(over, scale);
    cairo_t* cr = cairo_create(screen);
    cairo_set_source_surface(cr, drawn, 0, 0);
    // Cairo's default operator blends the source over the target, so the host window shows through
    // wherever the upper one is transparent.
    cairo_paint(cr);
    cairo_destroy(cr);
    bool written = ui::writeFramePNG(screen, hostPath);
    // Both surfaces are freed whether or not the file was written; only the result of the write is
    // returned.
    cairo_surface_destroy(drawn);
    cairo_surface_destroy(screen);
    return written;
}

id homeWallpaperView() { return findView(homeWindow(), lookUpClass("SBFWallpaperView")); }
id homeRootFolderView() { return findView(homeWindow(), lookUpClass("SBRootFolderView")); }

id alloc(const char* cls) { return send<id>(lookUpClass(cls), "alloc"_sel); }
// The autorelease balances the ownership that alloc gives; a caller of alloc() alone has to
// balance it itself.
id fresh(const char* cls) { return autorelease(send<id>(alloc(cls), "init"_sel)); }
id makeView(const char* cls, CGRect frame) { return autorelease(send<id>(alloc(cls), "initWithFrame:"_sel, frame)); }
// The factory is the name of a UIColor class method without arguments, such as "blackColor".
id colour(const char* factory) { return send<id>(lookUpClass("UIColor"), selector(factory)); }
id whiteColour(double white, double alpha) {
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, white, alpha);
}
id systemFont(double size, bool bold) {
    return send<id>(lookUpClass("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size);
}

id appIcon(id bundleIdentifier) {
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                    bundleIdentifier, 2, scale);
}

id appName(id bundleIdentifier) {
    id apps = send<id>(lookUpClass("SBApplicationController"), "sharedInstance"_sel);
    id app = send<id>(apps, "applicationWithBundleIdentifier:"_sel, bundleIdentifier);
    return app ? send<id>(app, "displayName"_sel) : bundleIdentifier;
}

CGRect screenBounds() {
    device::Screen s = device::screen();
    return CGRectMake(0, 0, s.width, s.height);
}

}  // namespace sys

namespace systemsurfaces {

void registerSystemSurfaces() {
    springboard::registerSpringBoard();  // which registers the surfaces too, once it has them
    // This is checked after registerSpringBoard() because that call may already have registered
    // the surfaces; checking earlier would let the four calls below run a second time. The one
    // class stands for all four groups.
    if (rt::lookUpClass("SBPowerDownView")) return;
    sys::registerPowerDown();
    sys::registerSwitcher();
    sys::registerMotion();
    sys::registerSystemBehaviour();
}

}  // namespace systemsurfaces
