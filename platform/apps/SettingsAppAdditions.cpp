// What the Settings app's classes need beside what the preferences
// framework gives them, registered in the Settings app's process only.
//
// The About page has its rows by the time it appears, as on the device, so
// that whatever runs when it appears can find a row and place another after
// it: PSGAboutController gains a viewWillAppear: of its own that asks for its
// rows first, then runs its list controller's.
#include <algorithm>

#include "AppsParts.h"
#include "ClassDef.h"

namespace apps {

using namespace rt;

namespace {

bool definesOwn(Class cls, SEL sel) {
    return std::any_of(cls->methods.begin(), cls->methods.end(), [sel](const Method& m) { return m.sel == sel; });
}

void aboutWillAppear(id self, SEL cmd, bool animated) {
    send<id>(self, "specifiers"_sel);
    sendSuper(lookUpClass("PSGAboutController"), self, cmd, animated);
}

}  // namespace

void registerSettingsAppAdditions() {
    Class about = lookUpClass("PSGAboutController");
    if (about && !definesOwn(about, "viewWillAppear:"_sel)) ClassDef<Inherits>(about).method<aboutWillAppear>("viewWillAppear:");
}

}  // namespace apps
