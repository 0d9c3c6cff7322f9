// The stock apps' start-up and drawing (see Apps.h), and the small helpers
// their sources share.
#include "Apps.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AppsParts.h"
#include "Device.h"
#include "Foundation.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace apps {

using namespace rt;

namespace {

// The slot is allocated once and not deleted, so no destructor releases the window while the
// process exits. The `Ref` in it keeps the launched window alive between calls.
Ref<>& windowSlot() {
    static auto* window = new Ref<>;
    return *window;
}

bool isApp(const std::string& name) {
    return name == "Preferences" || name == "MobileSMS" || name == "MobilePhone" || name == "MobileSafari";
}

bool drawnIn(const char* process, const std::string& hostPath) {
    if (device::process().name != process || !appWindow()) return false;
    return ui::renderScreenToPNG(hostPath);  // its status bar over it
}

}  // namespace

id appWindow() { return windowSlot().get(); }
void setAppWindow(id window) { windowSlot() = window; }

void showInWindow(id rootController) {
    id window = autorelease(send<id>(send<id>(lookUpClass("UIWindow"), "alloc"_sel), "init"_sel));
    send(window, "setRootViewController:"_sel, rootController);
    send(window, "makeKeyAndVisible"_sel);
    send(window, "layoutIfNeeded"_sel);
    setAppWindow(window);
}

id rgb(int red, int green, int blue, double alpha) {
    // Dividing by 255.0 keeps the fraction that integer division would drop: 132 becomes about
    // 0.518, not 0.
    return send<id>(lookUpClass("UIColor"), "colorWithRed:green:blue:alpha:"_sel, red / 255.0, green / 255.0,
                    blue / 255.0, alpha);
}

Class defineSubclass(const char* name, const char* superclass) { return ClassDef<Inherits>(name, superclass).cls(); }

void defineObjectIvar(Class cls, const char* name) {
    Ivar ivar;
    ivar.name = name;
    ivar.types = internTypes("@");
    // The key joins class and variable name, as in "ivar
    // CKConversationListStandardCell._fromLabel", so two classes can use the same variable name
    // without sharing storage.
    ivar.storageKey = selector(std::string("ivar ") + className(cls) + "." + name);
    ivar.readObject = [](Object* o, const Ivar& v) { return associatedObject(o, v.storageKey); };
    ivar.writeObject = [](Object* o, const Ivar& v, id value) {
        // The object retains the value stored this way, so a caller need not keep its own
        // reference.
        setAssociatedObject(o, v.storageKey, value, Association::retainNonatomic);
    };
    defineIvar(cls, std::move(ivar));
}

id systemFont(double size, bool bold) {
    return send<id>(lookUpClass("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size);
}

id addView(id parent, const char* className) {
    id view = autorelease(send<id>(lookUpClass(className), "new"_sel));
    send(parent, "addSubview:"_sel, view);
    return view;
}

id addLabel(id parent, id font, id colour) {
    id label = addView(parent, "UILabel");
    send(label, "setFont:"_sel, font);
    send(label, "setTextColor:"_sel, colour);
    return label;
}

id drawnTemplateImage(double width, double height, const std::function<void(cairo_t*)>& draw) {
    double scale = device::screen().scale;
    // Sizes are rounded to whole pixels, and at least 1, so a tiny or zero size still gives a
    // valid surface. At scale 3, 10 points become 30 pixels.
    int w = std::max(1, int(std::lround(width * scale))), h = std::max(1, int(std::lround(height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // From here on `draw` works in points, while the surface is in pixels.
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    draw(cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the flush must come before the pixels are read directly.
    cairo_surface_flush(surface);
    // Black shapes: only the coverage matters, which is the alpha.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // A row may be longer than w * 4 bytes, so rows are stepped by the stride when reading, while
    // the output is tightly packed.
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            // An ARGB32 pixel is a native-endian 32-bit value with alpha in its top byte, so the
            // shift works on either byte order. Red, green and blue stay 0.
            rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(pixel >> 24);
        }
    cairo_surface_destroy(surface);
    id image = ui::makeImage(w, h, std::move(rgba), scale);
    return send<id>(image, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate));
}

void registerAppClasses(const std::string& processName) {
    if (!isApp(processName)) {
        if (processName != "SpringBoard" && !lookUpClass("LaunchScreenViewController")) registerLaunchScreen();
        return;
    }
    if (processName == "MobileSMS" && !lookUpClass("CKConversationListController")) registerMessages();
    if (processName == "MobilePhone" && !lookUpClass("PhoneTabBarController")) registerPhone();
    if (processName == "MobileSafari" && !lookUpClass("SearchSuggestion")) registerSafari();
    if (processName == "Preferences") registerSettingsAppAdditions();
}

void launchApp(const std::string& processName) {
    if (appWindow()) return;
    AutoreleasePool pool;
    if (processName == "MobileSMS") launchMessages();
    else if (processName == "MobilePhone") launchPhone();
    else if (processName == "MobileSafari") launchSafari();
    else if (!isApp(processName) && processName != "SpringBoard") showLaunchScreen();
}

bool renderMessages(const std::string& hostPath) { return drawnIn("MobileSMS", hostPath); }
bool renderPhone(const std::string& hostPath) { return drawnIn("MobilePhone", hostPath); }
bool renderSafari(const std::string& hostPath) { return drawnIn("MobileSafari", hostPath); }

bool renderConversation(const std::string& hostPath) {
    // Checked before opening anything, because openTypingConversation works from the app's window.
    // If no conversation is being typed in, the screen already shown is drawn.
    if (device::process().name != "MobileSMS" || !appWindow()) return false;
    openTypingConversation();
    return drawnIn("MobileSMS", hostPath);
}

}  // namespace apps
