// Notifications on the running device. A notification comes as an app's
// server sends one: a bundle identifier and a payload, a JSON object whose
// "aps" holds the alert (a text, or "title" and "body"), the app's badge
// ("badge", 0 clears it) and the thread it belongs to ("thread-id"); other
// keys are the app's own data and are left alone.
//
//   {"request": "notify", "bundleIdentifier": "com.apple.mobilemail",
//    "payload": {"aps": {"alert": {"title": "Lena Ortiz", "body": "Lunch?"}, "badge": 3}}}
//
// The payload is outside input: it is read within a size and a depth, and a
// bad shape is refused in one line. The driver checks the request and hands
// the home screen a step; the home screen delivers it as the device does.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// As the device's push service takes them: at most this many bytes, written compactly.
inline constexpr size_t kLongestPayload = 4096;
inline constexpr int kDeepestPayload = 8;  // objects and arrays inside one another

struct PayloadRefused {
    std::string message;  // one line
};

struct NotificationPayload {
    std::string title;
    std::string body;
    std::optional<long> badge;
    std::string threadIdentifier;
};

// Reads a payload; throws PayloadRefused naming what is wrong.
NotificationPayload readNotificationPayload(const nlohmann::json& payload);
NotificationPayload readNotificationPayload(std::string_view text);

// The home screen's step for a `notify` request; throws PayloadRefused.
nlohmann::json notificationStep(const nlohmann::json& request);

// The home screen's side of the step: delivers the notification and
// answers what showed ({"shown": "banner"}, "list" or "badge").
nlohmann::json deliverNotification(const nlohmann::json& step);

}  // namespace sim
