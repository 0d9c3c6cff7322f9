// Foundation's classes, registered once per process (see Registration.h).
#include "Registration.h"

#include "Bundle.h"
#include "FoundationParts.h"

namespace ns {

// Runs each group's registration in turn, value classes first because the property-list step adds
// methods to NSDictionary, NSArray and NSData, then notes Foundation's framework path as loaded.
void registerFoundation() {
    registerFoundationValues();
    registerRunLoopClasses();
    registerNotificationClasses();
    registerPropertyListMethods();
    registerUserDefaults();
    registerFileManager();
    registerProcessInfo();
    registerBundles();
    registerIndexPaths();
    registerLocales();
    noteFrameworkLoaded("/System/Library/Frameworks/Foundation.framework");
}

}  // namespace ns
