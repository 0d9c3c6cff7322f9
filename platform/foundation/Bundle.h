// What the platform tells Foundation about the bundles of a process, and what
// the injector asks of it. Bundles themselves are reached by message
// (NSBundle's mainBundle, bundleWithPath:, load, ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Runtime.h"

namespace ns {

// Called when this process registers a framework's classes, with the
// framework's device path ("/System/Library/Frameworks/UIKit.framework"): the
// framework joins allFrameworks, and its identifier, read from its
// Info.plist, joins loadedBundleIdentifiers(). Noting one twice does nothing.
void noteFrameworkLoaded(std::string_view devicePath);

// The identifiers of the main bundle, of the frameworks noted and of the
// bundles loaded since, in that order and without repeats. A bundle whose
// Info.plist names no identifier adds none.
std::vector<std::string> loadedBundleIdentifiers();

// The bundle whose executable defines a class's own methods (NSBundle's
// bundleForClass:), else the main bundle.
rt::id bundleForClass(rt::Class cls);

}  // namespace ns
