// ARDLockScreenVC's own part: the fonts folder, listed each time a lock-screen
// page loads its view, and the choices of the font row made from it.
#include <string>

#include "Pane.h"

namespace pane {

namespace {

// One listing for the whole pane, as the folder was last read.
Ref<> fontListing;

Class lockScreenClass() {
    static Class c = lookUpClass("ARDLockScreenVC");
    return c;
}

void loadView(id self, SEL cmd) {
    sendSuper(lockScreenClass(), self, cmd);
    id manager = send<id>(lookUpClass("NSFileManager"), "defaultManager"_sel);
    id names = send<id>(manager, "contentsOfDirectoryAtPath:error:"_sel, ns::str(kFontsFolder), static_cast<id*>(nullptr));
    fontListing = names ? names : ns::array({});
    addApplyButtonTo(self);
}

// Font files by their exact extension, in listing order; "None" only when
// the folder holds none.
id getData(id, SEL, id) {
    id choices = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
    for (unsigned long i = 0; i < ns::count(fontListing); ++i) {
        id name = ns::objectAt(fontListing, i);
        std::string extension = ns::text(send<id>(name, "pathExtension"_sel));
        if (extension == "otf" || extension == "ttf") send(choices, "addObject:"_sel, name);
    }
    if (ns::count(choices) == 0) send(choices, "addObject:"_sel, ns::str("None"));
    return choices;
}

}  // namespace

void addLockScreenExtras(Class lockScreen) {
    addMethod(lockScreen, "loadView"_sel, loadView, "v@:");
    addMethod(lockScreen, "getData:"_sel, getData, "@@:@");
}

}  // namespace pane
