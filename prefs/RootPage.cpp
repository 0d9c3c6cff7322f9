// ARDRootVC's own part: the banner over its rows and restoring defaults.
#include "Pane.h"

namespace pane {

namespace {

Class cls(const char* name) { return lookUpClass(name); }

Class rootClass() {
    static Class c = lookUpClass("ARDRootVC");
    return c;
}

id bannerView(id self, SEL) { return ivarObject(self, "_bannerView"); }
void setBannerView(id self, SEL, id banner) { setIvarObject(self, "_bannerView", banner); }

// Chosen once: square on an iPad, shorter on a 568-point-high screen.
CGRect bannerFrame() {
    if (ns::text(send<id>(cls("LUMDevice"), "deviceType"_sel)) == "iPad") return CGRectMake(0, 0, 200, 200);
    CGRect screen = send<CGRect>(send<id>(cls("UIScreen"), "mainScreen"_sel), "bounds"_sel);
    return screen.size.height == 568.0 ? CGRectMake(0, 0, 200, 100) : CGRectMake(0, 0, 200, 150);
}

void viewDidLoad(id self, SEL cmd) {
    sendSuper(rootClass(), self, cmd);
    id image = send<id>(cls("UIImage"), "imageWithContentsOfFile:"_sel, ns::str(kBannerImage));
    id banner = autorelease(send<id>(send<id>(cls("LUMBannerView"), "alloc"_sel), "initWithFrame:image:"_sel, bannerFrame(), image));
    send(self, "setBannerView:"_sel, banner);
}

// The banner heads the table, set again with every cell asked for.
id cellForRow(id self, SEL cmd, id table, id path) {
    send(table, "setTableHeaderView:"_sel, send<id>(self, "bannerView"_sel));
    return sendSuper<id>(rootClass(), self, cmd, table, path);
}

// The file is replaced by an empty dictionary, whatever the write's outcome,
// and the home screen restarts; the pane's own suite is not told.
void restoreDefaults(id self, SEL) {
    id alert = send<id>(cls("UIAlertController"), "alertControllerWithTitle:message:preferredStyle:"_sel,
                        ns::str("Restore Defaults?"), ns::str("Are you sure you want to restore defaults?"),
                        long(UIAlertControllerStyleAlert));
    Class actions = cls("UIAlertAction");
    send(alert, "addAction:"_sel, send<id>(actions, "actionWithTitle:style:handler:"_sel, ns::str("No"),
                                           long(UIAlertActionStyleDefault), static_cast<BlockObject*>(nullptr)));
    BlockObject* restore = makeBlock<void(id)>([](id) {
        id empty = send<id>(lookUpClass("NSDictionary"), "dictionary"_sel);
        send<bool>(empty, "writeToFile:atomically:"_sel, ns::str(kSettingsFile), true);
        send(lookUpClass("LUMPowerUtils"), "respring"_sel);
    });
    send(alert, "addAction:"_sel, send<id>(actions, "actionWithTitle:style:handler:"_sel, ns::str("Yes"),
                                           long(UIAlertActionStyleDefault), restore));
    send(self, "presentViewController:animated:completion:"_sel, alert, true, static_cast<BlockObject*>(nullptr));
}

}  // namespace

void addRootPageExtras(Class root) {
    addIvar(root, "_bannerView", "@");
    addProperty(root, "bannerView", {{"T", "@\"LUMBannerView\""}, {"&", ""}, {"N", ""}, {"V", "_bannerView"}});
    addMethod(root, "bannerView"_sel, bannerView, "@@:");
    addMethod(root, "setBannerView:"_sel, setBannerView, "v@:@");
    addMethod(root, "viewDidLoad"_sel, viewDidLoad, "v@:");
    addMethod(root, "tableView:cellForRowAtIndexPath:"_sel, cellForRow, "@@:@@");
    addMethod(root, "restoreDefaults"_sel, restoreDefaults, "v@:");
}

}  // namespace pane
