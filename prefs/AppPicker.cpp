// ARDAppListController: the support library's application picker in the
// pane's own colours.
#include "Pane.h"

namespace pane {

namespace {

// The lookup runs once and its result is kept. The appearance methods pass this class to sendSuper
// instead of self's own class, so an instance of a subclass still moves up past these overrides
// and does not re-enter them.
Class pickerClass() {
    static Class c = lookUpClass("ARDAppListController");
    return c;
}

void willAppear(id self, SEL cmd, bool animated) {
    sendSuper(pickerClass(), self, cmd, animated);
    setPageColours(self, colorFromHex(kPickerTint));
}

void willDisappear(id self, SEL cmd, bool animated) {
    sendSuper(pickerClass(), self, cmd, animated);
    setPageColours(self, nullptr);
}

id realNavigation(id self, SEL) { return realNavigationController(self); }

}  // namespace

void registerAppPicker() {
    // Without the base class, or when the name is already taken, nothing is registered.
    Class base = lookUpClass("LUMAppListController");
    if (!base) return;
    Class made = allocateClassPair(base, "ARDAppListController");
    if (!made) return;
    addMethod(made, "viewWillAppear:"_sel, willAppear, "v@:B");
    addMethod(made, "viewWillDisappear:"_sel, willDisappear, "v@:B");
    addMethod(made, "realNavigationController"_sel, realNavigation, "@@:");
    // Registration comes last, so the class already has its three methods when it can be found by
    // name.
    registerClassPair(made);
}

}  // namespace pane
