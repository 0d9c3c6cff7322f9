// The launch screen of an app the device has no model of (Mail, Clock, ...):
// a plain screen in its icon's colour with the app's name in the middle, as
// an app shows while it starts. Over a dark colour it asks for light
// status-bar content.
#include <algorithm>
#include <cstdint>
#include <string>

#include "AppsParts.h"
#include "Foundation.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIViewController.h"
#include "Values.h"

namespace apps {

using namespace rt;

namespace {

struct LaunchScreenController : ui::UIViewController {
    bool lightContent = false;
};

long launchStatusBarStyle(LaunchScreenController* self, SEL) { return self->lightContent ? 1 : 0; }

struct Colour {
    double red = 0.5, green = 0.5, blue = 0.5;
    double luminance() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }
};

// The colour of the icon's ground: the mean of the opaque pixels along its
// edges, where the glyph does not reach; a middle grey without an icon.
Colour iconColour(id bundleIdentifier) {
    id icon = send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                       bundleIdentifier, 2, 1.0);
    auto pixels = ui::imagePixels(icon);
    if (!pixels) return {};
    int w = pixels->width, h = pixels->height, edge = std::max(1, std::min(w, h) / 8);
    double sum[3] = {0, 0, 0}, count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x >= edge && x < w - edge && y >= edge && y < h - edge) continue;
            const uint8_t* p = pixels->rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (p[3] < 250) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++count;
        }
    if (count == 0) return {};
    return {sum[0] / count / 255, sum[1] / count / 255, sum[2] / count / 255};
}

std::string displayName(id bundle) {
    for (const char* key : {"CFBundleDisplayName", "CFBundleName", "CFBundleExecutable"}) {
        std::string name = ns::stringValue(send<id>(bundle, "objectForInfoDictionaryKey:"_sel, ns::str(key)));
        if (!name.empty()) return name;
    }
    return "";
}

}  // namespace

void registerLaunchScreen() {
    ClassDef<LaunchScreenController>("LaunchScreenViewController", "UIViewController")
        .method<launchStatusBarStyle>("preferredStatusBarStyle");
}

bool showLaunchScreen() {
    id bundle = send<id>(lookUpClass("NSBundle"), "mainBundle"_sel);
    id identifier = send<id>(bundle, "bundleIdentifier"_sel);
    if (!identifier) return false;
    Colour colour = iconColour(identifier);
    auto* controller = static_cast<LaunchScreenController*>(autorelease(send<id>(lookUpClass("LaunchScreenViewController"), "new"_sel)));
    controller->lightContent = colour.luminance() < 0.6;
    id view = send<id>(controller, "view"_sel);
    send(view, "setBackgroundColor:"_sel, rgb(int(colour.red * 255), int(colour.green * 255), int(colour.blue * 255)));
    int ink = controller->lightContent ? 255 : 0;
    id name = addLabel(view, systemFont(28, true), rgb(ink, ink, ink));
    send(name, "setText:"_sel, ns::str(displayName(bundle)));
    send(name, "setTextAlignment:"_sel, 1l);
    CGRect b = send<CGRect>(view, "bounds"_sel);
    send(name, "setFrame:"_sel, CGRectMake(0, b.size.height / 2 - 20, b.size.width, 40));
    showInWindow(static_cast<id>(controller));
    return true;
}

}  // namespace apps
