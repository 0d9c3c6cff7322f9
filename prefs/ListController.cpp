// ARDListController, the base of every page: the page's colours while it
// is shown, the outermost navigation controller, and the write of a changed
// row into the settings domain before the support library's base class
// stores it its own way. Also the respring confirmation every Apply shows.
#include "Pane.h"

namespace pane {

namespace {

Class cls(const char* name) { return lookUpClass(name); }

void willAppear(id self, SEL cmd, bool animated) {
    sendSuper(listControllerClass(), self, cmd, animated);
    setPageColours(self, colorFromHex(kPaneTint));
}

void willDisappear(id self, SEL cmd, bool animated) {
    sendSuper(listControllerClass(), self, cmd, animated);
    // The navigation bar is shared with other pages, so the colours set on appearing are cleared
    // here, or they would stay after this page has gone.
    setPageColours(self, nullptr);
}

id realNavigation(id self, SEL) { return realNavigationController(self); }

// A new suite object for each change; a row without a key stores nothing there.
void setPreferenceValue(id self, SEL cmd, id value, id specifier) {
    id suite = autorelease(send<id>(send<id>(cls("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel, ns::str(kDomain)));
    id key = send<id>(specifier, "propertyForKey:"_sel, ns::str("key"));
    if (key) send(suite, "setValue:forKey:"_sel, value, key);
    sendSuper(listControllerClass(), self, cmd, value, specifier);
}

Class makeListController() {
    Class base = cls("LUMListController");
    if (!base) return nullptr;
    Class made = allocateClassPair(base, "ARDListController");
    // Allocation fails when the name is already registered, so the existing class is returned
    // without adding methods to it.
    if (!made) return cls("ARDListController");
    addMethod(made, "viewWillAppear:"_sel, willAppear, "v@:B");
    addMethod(made, "viewWillDisappear:"_sel, willDisappear, "v@:B");
    addMethod(made, "realNavigationController"_sel, realNavigation, "@@:");
    addMethod(made, "setPreferenceValue:specifier:"_sel, setPreferenceValue, "v@:@@");
    registerClassPair(made);
    return made;
}

}  // namespace

// The class is built on the first call and kept for later ones. A null result is kept too, so a
// base class that loads afterwards is not picked up.
Class listControllerClass() {
    static Class c = makeListController();
    return c;
}

// Climbs until a navigation controller has none around it: for a page in A, with A nested in B,
// the result is B.
id realNavigationController(id page) {
    id navigation = send<id>(page, "navigationController"_sel);
    while (id outer = send<id>(navigation, "navigationController"_sel)) navigation = outer;
    return navigation;
}

// A null tint takes the colours off again, so the same function serves both appearing and
// disappearing.
void setPageColours(id page, id tint) {
    send(send<id>(page, "view"_sel), "setTintColor:"_sel, tint);
    id bar = send<id>(realNavigationController(page), "navigationBar"_sel);
    // The bar turns grey, not the tint colour; here the tint only decides between setting and
    // clearing.
    send(bar, "setTintColor:"_sel, tint ? send<id>(cls("UIColor"), "systemGrayColor"_sel) : nullptr);
    // The appearance rule is tied to the page's runtime class, so it reaches switches inside any
    // instance of that class, not just this page. UIKit applies such rules as a view enters a
    // window.
    id proxy = send<id>(cls("UISwitch"), "appearanceWhenContainedInInstancesOfClasses:"_sel,
                        ns::array({classOf(page)}));
    send(proxy, "setOnTintColor:"_sel, tint);
}

void confirmRespring(id page) {
    id alert = send<id>(cls("UIAlertController"), "alertControllerWithTitle:message:preferredStyle:"_sel,
                        ns::str("Are You Sure?"), ns::str("Are you sure you want to respring?"),
                        long(UIAlertControllerStyleAlert));
    Class actions = cls("UIAlertAction");
    // With no handler, this choice only closes the alert.
    send(alert, "addAction:"_sel, send<id>(actions, "actionWithTitle:style:handler:"_sel, ns::str("No"),
                                           long(UIAlertActionStyleDefault), static_cast<BlockObject*>(nullptr)));
    // The block captures nothing and looks the class up when Yes is tapped, well after this
    // function has returned.
    BlockObject* respring = makeBlock<void(id)>([](id) { send(lookUpClass("LUMPowerUtils"), "respring"_sel); });
    send(alert, "addAction:"_sel, send<id>(actions, "actionWithTitle:style:handler:"_sel, ns::str("Yes"),
                                           long(UIAlertActionStyleDefault), respring));
    send(page, "presentViewController:animated:completion:"_sel, alert, true, static_cast<BlockObject*>(nullptr));
}

// Called for its side effect: the class must exist before it can be looked up by name.
void registerListController() { listControllerClass(); }

}  // namespace pane
