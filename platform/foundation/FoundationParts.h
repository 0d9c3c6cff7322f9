// What registerFoundation() puts together, and the few helpers the parts of
// Foundation share. Platform-internal: nothing outside platform/foundation/
// includes this.
#pragma once

#include "Values.h"

namespace ns {

void registerRunLoopClasses();      // NSTimer, NSRunLoop, delayed performs
void registerNotificationClasses(); // NSNotification, NSNotificationCenter
void registerPropertyListMethods(); // contents-of-file and write-to-file methods
void registerUserDefaults();
void registerFileManager();
void registerProcessInfo();
void registerBundles();
void registerIndexPaths();
void registerLocales();            // NSLocale, NSDateFormatter, localized comparison and sorting

// Sends a message whose method may or may not take the object offered, as a
// timer's target, a delayed perform and a notification observer may: the
// device lets such a method leave its argument out. The result is dropped.
void sendWithOptionalArgument(id receiver, SEL sel, id argument);

}  // namespace ns
