// The stock apps as the rest of the platform starts and shows them:
// Messages (MobileSMS), Phone (MobilePhone) and Safari (MobileSafari), and
// what the Settings app (Preferences) needs beside its own classes. The boot
// registers a process's classes and launches it; the simulator and tests
// draw each app's screen. Products never include this: they reach the apps'
// classes by name and by message.
//
//   apps::registerAppClasses("MobilePhone");
//   apps::launchApp("MobilePhone");          // after the tweak is injected
//   apps::renderPhone("/tmp/phone.png");
#pragma once

#include <string>

namespace apps {

// Where the apps find their content on the device. Each file is optional:
// without it an app shows a few sample items placed around the device clock.
//
// Recents: an array of dictionaries with "name" (text), "label" (text, the
// number's kind, "mobile"), "date" (a date) and "missed" (Boolean).
inline constexpr const char* kRecentCallsPath = "/var/mobile/Library/CallHistoryDB/Recents.plist";
// Conversations: an array of dictionaries with "name", "preview" (texts),
// "date" (a date), "unread" and "typing" (Booleans) and "messages" (an array
// of dictionaries with "text" and "fromMe").
inline constexpr const char* kConversationsPath = "/var/mobile/Library/SMS/Conversations.plist";
// Safari's address bar: a dictionary with "typed" (the text in the bar) and
// "suggestions" (an array of texts).
inline constexpr const char* kSearchSuggestionsPath = "/var/mobile/Library/Safari/Suggestions.plist";
// Phone keeps the tab last chosen under this key of its own defaults suite.
inline constexpr const char* kPhoneDefaultsSuite = "com.apple.mobilephone";
inline constexpr const char* kPhoneLastTabKey = "PhoneLastTabViewType";

// Registers the app's own classes, each only in its own process; any other
// app gets the launch screen's controller. Calling it again does nothing.
void registerAppClasses(const std::string& processName);

// What the app does once its libraries are loaded: builds its main screen in
// a window the size of the screen and lays it out once (Messages: the
// conversation list; Phone: its tabs, on the one the app chooses; Safari: the
// address bar with its suggestions). Any other app (a process run from an app
// bundle with an identifier, not the home screen nor the Settings app, whose
// framework launches it) shows its launch screen: its icon's colour with its
// name. Launching again does nothing.
void launchApp(const std::string& processName);

// Draws the screen as the app shows it (its status bar over its window), to
// a PNG at the screen's scale. False before launch, in another process, or when the file cannot be
// written.
bool renderMessages(const std::string& hostPath);      // the screen shown now
bool renderConversation(const std::string& hostPath);  // opens the first conversation someone types in, then draws
bool renderPhone(const std::string& hostPath);
bool renderSafari(const std::string& hostPath);

}  // namespace apps
