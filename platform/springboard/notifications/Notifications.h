// Notifications in the home-screen process, as the rest of the platform
// posts and shows them: a banner at the top of the screen, the long look
// (the expanded platter, with the app's actions under it), and the cells of
// the notification list with the action buttons a swipe reveals. Products
// never include this: they reach the notification classes by name and by
// message.
//
//   notifications::registerNotifications();   // from registerSpringBoard()
//   notifications::presentBanner("com.apple.mobilemail", "Lena Ortiz", "Lunch on Friday?");
//   notifications::renderBanner("/tmp/banner.png");
//
// A notification comes from an app installed under /Applications and shows
// its icon; one from a bundle that is not installed shows a grey square with
// the first letter of its name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Runtime.h"

namespace notifications {

// Registers the notification classes in this process (the UI framework and
// the home screen's application classes first); calling it again does nothing.
void registerNotifications();

struct Notification {
    std::string bundleIdentifier;  // the app that posts it
    std::string title;
    std::string message;
    // A message from a person: the device path of that person's picture,
    // shown as the prominent icon with the app's icon as its badge.
    std::string senderImagePath;
    double age = 0;               // seconds since it came, on the device clock
    bool timeSensitive = false;   // marked "TIME SENSITIVE" above its title
    std::vector<std::string> actions;  // the app's own actions, listed under the long look
};

// An NCNotificationRequest for the notification (autoreleased).
rt::id makeNotificationRequest(const Notification& notification);

// An NCNotificationListCell showing the notification at the given width and
// its own height, for a list to place (autoreleased).
rt::id makeNotificationCell(const Notification& notification, double width);

// Scrolls a cell as a swipe to the left does, bringing its action buttons in.
void revealActionButtons(rt::id cell);

// Shows the notification and lays it out at once, as the device does before
// it comes into view; each replaces what was shown before of its kind.
// Each gives the view it shows: the banner's NCNotificationShortLookView,
// the long look's NCExpandedPlatterView, the list's NCNotificationListCell.
rt::id presentBanner(const std::string& bundleIdentifier, const std::string& title, const std::string& message);
rt::id presentBanner(const Notification& notification);
rt::id presentExpanded(const Notification& notification);
// A cell of the notification list over the dimmed screen, swiped open.
rt::id presentNotificationCell(const Notification& notification);

// Whether the window is the banner's or the long look's: the windows of this
// process that show over the app in front, and take the touches that land on them.
bool showsOverApps(rt::id window);

// Takes every banner, long look and list cell shown away; or only the banner,
// or only the long look. The banner shown now (its short look), or nothing.
void dismissNotifications();
void dismissBanner();
void dismissExpanded();
rt::id shownBanner();

// Draws the screen as it is with the banner, the long look or the list cell
// shown over it (the home screen beneath, when launched), to a PNG at the
// screen's scale. False when nothing of that kind is shown or the file
// cannot be written.
bool renderBanner(const std::string& hostPath);
bool renderExpanded(const std::string& hostPath);
bool renderNotificationCell(const std::string& hostPath);

// ---- delivery --------------------------------------------------------------------------------

// How long a banner stays when nobody touches it, in seconds of device time.
inline constexpr double kBannerSeconds = 5;

struct Delivery {
    Notification notification;  // no title and no message: a badge alone
    std::string threadIdentifier;
    std::optional<long> badge;  // the app's badge from now on; 0 clears it
};

// Delivers a notification as the device does. Its badge goes on the app's
// icon and is kept. Its alert joins the notification list, where those of
// one app and thread stack (a tap spreads a stack out); a swipe to the left
// shows a row's actions ("Clear" takes it away, "View" opens its app,
// "Options" its long look). On an unlocked device it also shows as a banner:
// a tap opens its app, a press and hold expands it, a swipe up dismisses it,
// and it leaves by itself after kBannerSeconds. Gives what showed: "banner",
// "list" (the locked device's) or "badge".
std::string deliver(const Delivery& delivery);

}  // namespace notifications
