// Notifications on the running device (see Notify.h): the payload reader,
// the driver's check of a `notify` request and the home screen's delivery.
#include "Notify.h"

#include <climits>
#include <cmath>

#include "UIKitPlatform.h"
#include "notifications/Notifications.h"

namespace sim {

using nlohmann::json;

namespace {

// Whether the value nests no deeper than `left` more levels; never descends further.
bool nestsWithin(const json& value, int left) {
    if (!value.is_structured()) return true;
    if (left == 0) return false;
    for (const json& inner : value)
        if (!nestsWithin(inner, left - 1)) return false;
    return true;
}

std::string optionalText(const json& object, const char* key, const std::string& path) {
    if (!object.contains(key)) return "";
    if (!object[key].is_string()) throw PayloadRefused{"'" + path + "' is a string"};
    return object[key].get<std::string>();
}

std::optional<long> badgeOf(const json& aps) {
    if (!aps.contains("badge")) return std::nullopt;
    const json& badge = aps["badge"];
    double value = badge.is_number() ? badge.get<double>() : -1;
    if (!badge.is_number() || value < 0 || value > INT_MAX || value != std::floor(value))
        throw PayloadRefused{"'aps.badge' is a whole number from 0 to " + std::to_string(INT_MAX)};
    return long(value);
}

}  // namespace

NotificationPayload readNotificationPayload(const json& payload) {
    if (!payload.is_object()) throw PayloadRefused{"the payload is a JSON object"};
    if (!nestsWithin(payload, kDeepestPayload))
        throw PayloadRefused{"the payload nests deeper than " + std::to_string(kDeepestPayload) + " levels"};
    if (payload.dump().size() > kLongestPayload)
        throw PayloadRefused{"the payload is larger than " + std::to_string(kLongestPayload) + " bytes"};
    if (!payload.contains("aps") || !payload["aps"].is_object()) throw PayloadRefused{"the payload has no 'aps' object"};
    const json& aps = payload["aps"];
    NotificationPayload read;
    if (aps.contains("alert")) {
        const json& alert = aps["alert"];
        if (alert.is_string()) read.body = alert.get<std::string>();
        else if (alert.is_object()) {
            read.title = optionalText(alert, "title", "aps.alert.title");
            read.body = optionalText(alert, "body", "aps.alert.body");
        } else {
            throw PayloadRefused{"'aps.alert' is a text or an object with 'title' and 'body'"};
        }
    }
    read.badge = badgeOf(aps);
    read.threadIdentifier = optionalText(aps, "thread-id", "aps.thread-id");
    if (read.title.empty() && read.body.empty() && !read.badge)
        throw PayloadRefused{"the payload's 'aps' has no alert and no badge: nothing would show"};
    return read;
}

NotificationPayload readNotificationPayload(std::string_view text) {
    if (text.size() > kLongestPayload)
        throw PayloadRefused{"the payload is larger than " + std::to_string(kLongestPayload) + " bytes"};
    json payload = json::parse(text, nullptr, false);
    if (payload.is_discarded()) throw PayloadRefused{"the payload is not JSON"};
    return readNotificationPayload(payload);
}

json notificationStep(const json& request) {
    if (!request.contains("bundleIdentifier") || !request["bundleIdentifier"].is_string() ||
        request["bundleIdentifier"].get<std::string>().empty())
        throw PayloadRefused{"'bundleIdentifier' names the app the notification is from"};
    if (!request.contains("payload")) throw PayloadRefused{"'payload' is missing"};
    NotificationPayload payload = readNotificationPayload(request["payload"]);
    json step{{"do", "notify"},
              {"bundleIdentifier", request["bundleIdentifier"]},
              {"title", payload.title},
              {"body", payload.body},
              {"threadIdentifier", payload.threadIdentifier}};
    if (payload.badge) step["badge"] = *payload.badge;
    return step;
}

json deliverNotification(const json& step) {
    std::string bundle = step.at("bundleIdentifier");
    if (!ui::installedApplications().count(bundle)) throw PayloadRefused{"no app with the identifier '" + bundle + "' is installed"};
    notifications::Delivery delivery;
    delivery.notification.bundleIdentifier = bundle;
    delivery.notification.title = step.at("title");
    delivery.notification.message = step.at("body");
    delivery.threadIdentifier = step.at("threadIdentifier");
    if (step.contains("badge")) delivery.badge = step["badge"].get<long>();
    return {{"shown", notifications::deliver(delivery)}};
}

}  // namespace sim
