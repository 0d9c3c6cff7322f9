// Notifications posted in a booted home screen, with the tweak injected and
// chosen settings, and what the platform then shows of them, read by message.
#pragma once

#include <string>

#include "modules/HomeModuleFixture.h"
#include "notifications/Notifications.h"

namespace notification_tests {

using json = nlohmann::json;
using namespace rt;
using home_modules::Settings;
using notifications::Notification;
using testing_device::boolean;

inline constexpr const char* kMail = "com.apple.mobilemail";      // a blue icon
inline constexpr const char* kMessages = "com.apple.MobileSMS";   // a green icon
inline constexpr const char* kMessagesIcon = "/Applications/MobileSMS.app/AppIcon60x60@3x.png";
inline constexpr const char* kNotInstalled = "com.example.neverinstalled";

inline Notification note(const std::string& bundle) {
    Notification n;
    n.bundleIdentifier = bundle;
    n.title = "Lena Ortiz";
    n.message = "Lunch on Friday? The place by the harbour has a table at one.";
    return n;
}

class NotificationTest : public home_modules::HomeModules {
protected:
    // The home screen with the tweak on and the colouring set as asked.
    json withColouring(bool on, const std::function<json()>& look, Settings more = {}) const {
        more.emplace_back("kARDColorizeBanners", boolean(on));
        return withTweak(std::move(more), look);
    }
    // The home screen as the platform alone draws it.
    json stock(const std::function<json()>& look) const {
        return withTweak({{"kARDEnabled", boolean(false)}}, look);
    }
};

inline std::string describe(id object) { return object ? ns::text(ns::description(object)) : "nil"; }
inline std::string classNameOf(id object) { return object ? rt::className(classOf(object)) : ""; }
inline id subviewAt(id view, unsigned long i) { return ns::objectAt(send<id>(view, "subviews"_sel), i); }

inline id appIcon(const std::string& bundle) {
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                    ns::str(bundle), 2, scale);
}

// What the support library makes of an icon: the background and the text on it.
inline json coloursFor(id icon) {
    id background = send<id>(lookUpClass("LUMColor"), "dominantColor:"_sel, icon);
    return {{"background", describe(background)},
            {"text", describe(send<id>(lookUpClass("LUMColor"), "textColor:"_sel, background))}};
}

// Everything a colouring pass could change, for a view and all below it.
inline json lookOf(id view) {
    id layer = send<id>(view, "layer"_sel);
    json look{{"class", classNameOf(view)},
              {"background", describe(send<id>(view, "backgroundColor"_sel))},
              {"clips", send<bool>(view, "clipsToBounds"_sel)},
              {"radius", send<double>(layer, "cornerRadius"_sel)},
              {"opacity", send<float>(layer, "opacity"_sel)},
              {"filter", describe(send<id>(layer, "compositingFilter"_sel))}};
    if (respondsTo(view, "textColor"_sel)) look["textColor"] = describe(send<id>(view, "textColor"_sel));
    json children = json::array();
    id subviews = send<id>(view, "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(subviews); ++i) children.push_back(lookOf(ns::objectAt(subviews, i)));
    look["children"] = children;
    return look;
}

// A text's colour and whether the material still styles it.
inline json textLook(id label) {
    id layer = send<id>(label, "layer"_sel);
    return {{"colour", describe(send<id>(label, "textColor"_sel))},
            {"filter", describe(send<id>(layer, "compositingFilter"_sel))},
            {"opacity", send<float>(layer, "opacity"_sel)}};
}

// The seamless content view of a banner or of a list cell's short look.
inline id shortLookContent(id shortLook) { return send<id>(shortLook, "notificationContentView"_sel); }
inline id materialOf(id shortLook) { return ns::ivar(ns::ivar(shortLook, "_platterView"), "_backgroundView"); }
inline id textContainerOf(id content) { return ns::ivar(content, "_textContainerView"); }

}  // namespace notification_tests
