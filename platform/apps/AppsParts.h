// What the stock apps' sources share. Platform-internal: nothing outside
// platform/apps/ includes this.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Runtime.h"

typedef struct _cairo cairo_t;

namespace apps {

// ---- the apps -------------------------------------------------------------------------

void registerMessages();
void registerPhone();
void registerSafari();
void registerSettingsAppAdditions();

void launchMessages();
// Opens the first conversation someone is typing in, when the list is shown.
void openTypingConversation();
void launchPhone();
void launchSafari();
// An app with no model of its own: its launch screen, when the process runs
// from an app bundle; false, and nothing shown, for any other process.
void registerLaunchScreen();
bool showLaunchScreen();

// The app's window, once launched.
rt::id appWindow();
void setAppWindow(rt::id window);
// Puts a controller in a new key window the size of the screen and lays it out.
void showInWindow(rt::id rootController);

// A colour from 0-255 components.
rt::id rgb(int red, int green, int blue, double alpha = 1);

// A subclass of a platform class whose C++ side is private to its framework:
// its instances are the superclass's, its methods free functions taking the
// receiver as `id`, and its own object variables live beside the object.
struct Inherits : rt::Object {
    Inherits() = delete;
};
rt::Class defineSubclass(const char* name, const char* superclass);
void defineObjectIvar(rt::Class cls, const char* name);

// A label, an image view or a plain view made by message and added to a view.
rt::id addLabel(rt::id parent, rt::id font, rt::id colour);
rt::id addView(rt::id parent, const char* className);
rt::id systemFont(double size, bool bold = false);

// A template image (drawn in its view's tint) of the given size in points,
// at the screen's scale, whose shape `draw` fills or strokes in the
// points' coordinates with the current source.
rt::id drawnTemplateImage(double width, double height, const std::function<void(cairo_t*)>& draw);

}  // namespace apps
