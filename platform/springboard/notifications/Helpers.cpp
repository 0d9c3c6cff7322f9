// Small pieces the notification views share: making views and their light
// material, the app's icon and name for a notification, and filling a
// content view from a request.
#include <cctype>

#include "Device.h"
#include "Foundation.h"
#include "NotificationViews.h"
#include "UIColor.h"
#include "Values.h"

namespace nc {

using namespace rt;

namespace {

// The icon format the home screen draws its icons in.
constexpr int kIconImageFormat = 2;

}  // namespace

id make(const char* cls) { return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, CGRectZero)); }

id makeLabel(double size, bool bold) {
    id label = make("UILabel");
    send(label, "setFont:"_sel,
         send<id>(lookUpClass("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size));
    return label;
}

void setFrame(id view, CGRect frame) { send(view, "setFrame:"_sel, frame); }

id makeMaterial() {
    id material = make("MTMaterialView");
    send(material, "setBackgroundColor:"_sel, static_cast<id>(ui::makeWhite(0.96, 0.9)));
    send(send<id>(material, "layer"_sel), "setCornerRadius:"_sel, kPlatterCornerRadius);
    return material;
}

id applicationIcon(id bundleIdentifier) {
    if (!bundleIdentifier) return nullptr;
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                    bundleIdentifier, kIconImageFormat, scale);
}

std::string applicationName(id bundleIdentifier) {
    id controller = send<id>(lookUpClass("SBApplicationController"), "sharedInstance"_sel);
    id app = send<id>(controller, "applicationWithBundleIdentifier:"_sel, bundleIdentifier);
    if (id name = send<id>(app, "displayName"_sel); ns::isString(name)) return ns::stringValue(name);
    const std::string& identifier = ns::stringValue(bundleIdentifier);
    size_t dot = identifier.rfind('.');
    return dot == std::string::npos ? identifier : identifier.substr(dot + 1);
}

// A message from a person shows that person's picture with the app's icon as
// its badge; any other notification, the app's icon alone.
void configureContent(id content, NCNotificationRequest* request) {
    id appIcon = applicationIcon(request->sectionIdentifier);
    id sender = request->senderImage;
    send(content, "setProminentIcon:"_sel, sender ? sender : appIcon);
    send(content, "setSubordinateIcon:"_sel, sender ? appIcon : nullptr);
    std::string name = applicationName(request->sectionIdentifier);
    std::string initial = name.empty() ? "?" : std::string(1, char(std::toupper(static_cast<unsigned char>(name[0]))));
    send(send<id>(content, "badgedIconView"_sel), "setPlaceholderText:"_sel, static_cast<id>(ns::makeString(initial)));
    send(content, "setPrimaryText:"_sel, request->title.get());
    send(content, "setSecondaryText:"_sel, request->message.get());
    send(content, "setImportantText:"_sel, static_cast<id>(ns::makeString(request->timeSensitive ? "TIME SENSITIVE" : "")));
    send(content, "setDate:"_sel, request->date.get());
}

}  // namespace nc
