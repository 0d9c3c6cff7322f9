// Foundation's classes, registered once per process (see Registration.h).
#include "Registration.h"

#include "FoundationParts.h"

namespace ns {

void registerFoundation() {
    registerFoundationValues();
    registerRunLoopClasses();
    registerNotificationClasses();
    registerPropertyListMethods();
}

}  // namespace ns
