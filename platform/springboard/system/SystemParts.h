// What the system surfaces' own files share: the window a surface opens in,
// small helpers for making views by message, and each file's registration.
// Platform-internal.
#pragma once

#include <string>

#include "ClassDef.h"
#include "UIView.h"
#include "UIViewController.h"

namespace sys {

using rt::id;
using rt::Ref;
using rt::SEL;

// The window a surface opens in: the home screen's once it is launched,
// otherwise a window of the surfaces' own, made visible on first need.
ui::UIWindow* hostWindow();
// Puts a surface's view on top of the host window and lays the window out.
void showOnTop(id view);
// Takes a surface's view off the screen again.
void takeOff(id view);
// Draws the host window with what it shows, at the screen's scale.
bool renderHost(const std::string& hostPath);
// A window of a surface's own over the screen at that level, shown.
ui::UIWindow* windowAtLevel(double level);
// Draws the host window with another window laid over it, at the screen's scale.
bool renderHostUnder(ui::UIWindow* over, const std::string& hostPath);

// The home screen's wallpaper view and root folder view, or nothing before launch.
id homeWallpaperView();
id homeRootFolderView();

id alloc(const char* cls);
id fresh(const char* cls);  // alloc and init
id makeView(const char* cls, CGRect frame);
id colour(const char* factory);
id whiteColour(double white, double alpha);
id systemFont(double size, bool bold = false);
id appIcon(id bundleIdentifier);    // the home screen's icon image for an app
id appName(id bundleIdentifier);    // the app's display name, or the identifier
CGRect screenBounds();

void registerPowerDown();
void registerSwitcher();
void registerMotion();
void registerSystemBehaviour();

}  // namespace sys
