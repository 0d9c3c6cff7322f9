// Safe mode (see SafeMode.h).
#include "SafeMode.h"

#include "Block.h"
#include "Device.h"
#include "Foundation.h"
#include "Runtime.h"
#include "UIKit.h"
#include "Values.h"

namespace sim {

using namespace rt;

namespace {

// Names the class when it is made and whenever it is looked up again, so the lookups find the one
// that alertItemClass registered.
constexpr const char* kAlertItemClass = "SafeModeAlertItem";

// With no slash, rfind gives npos, and adding one wraps it to 0, so the whole path comes back.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The alert item's alert: the platform's, with "Respring" beside its "OK".
id safeModeAlertController(id self, SEL) {
    // Names the class this method was added to, not the class of self: for an instance of a
    // subclass, going by self's class would lead back to this same method.
    id alert = sendSuper<id>(lookUpClass(kAlertItemClass), self, "alertController"_sel);
    // The handler runs after this function has returned, so the block captures its own copy of
    // this Ref instead of the bare self.
    Ref<> item(self);
    id respring = send<id>(lookUpClass("UIAlertAction"), "actionWithTitle:style:handler:"_sel, ns::str("Respring"),
                           long(UIAlertActionStyleDefault), static_cast<BlockObject*>(makeBlock<void(id)>([item](id) {
                               id items = send<id>(lookUpClass("SBAlertItemsController"), "sharedInstance"_sel);
                               send(items, "deactivateAlertItem:"_sel, item.get());
                               send(lookUpClass("LUMPowerUtils"), "respring"_sel);
                           })));
    send(alert, "addAction:"_sel, respring);
    return alert;
}

// Makes the class on first use and finds it by name afterwards, as a class name can be registered
// only once. Gives nullptr where SBAlertItem does not exist, which showSafeModeAlert checks for.
Class alertItemClass() {
    if (Class made = lookUpClass(kAlertItemClass)) return made;
    Class base = lookUpClass("SBAlertItem");
    if (!base) return nullptr;
    Class made = allocateClassPair(base, kAlertItemClass);
    // The encoding says that the method returns an object and takes just self and the selector.
    addMethod(made, "alertController"_sel, safeModeAlertController, "@@:");
    registerClassPair(made);
    return made;
}

}  // namespace

// Must run before this start's first noteInjecting, or it would take its own record for that of a
// start that died.
std::optional<std::string> safeModeAtHomeScreenStart() {
    device::State& state = device::state();
    if (!state.startingWith.empty()) {
        std::string names;
        for (const std::string& library : state.startingWith) names += (names.empty() ? "" : ", ") + fileName(library);
        state.safeMode = true;
        state.safeModeReason = "the home screen stopped during its start with " + names + " injected";
        // Emptied so that one failed start is counted once. The safeMode flag stays set, and later
        // starts report the same reason until something else clears it.
        state.startingWith.clear();
        device::saveState();
    }
    if (!state.safeMode) return std::nullopt;
    return state.safeModeReason.empty() ? "no reason was recorded" : state.safeModeReason;
}

// Call it before loading the library: if the load kills the process, only what was already saved
// remains. The list grows with each call, so the reason names every library noted up to then, not
// just the last.
void noteInjecting(const std::string& library) {
    device::state().startingWith.push_back(library);
    device::saveState();
}

void noteHomeScreenUp() {
    device::State& state = device::state();
    // Saves a write of the state when nothing was injected.
    if (state.startingWith.empty()) return;
    state.startingWith.clear();
    device::saveState();
}

// The reason is set between a colon and a full stop, so it should be a phrase without its own
// ending. Where the class or the controller is not there, no alert is shown.
void showSafeModeAlert(const std::string& reason) {
    Class cls = alertItemClass();
    id items = send<id>(lookUpClass("SBAlertItemsController"), "sharedInstance"_sel);
    if (!cls || !items) return;
    AutoreleasePool pool;
    std::string message = "Your device is in safe mode: " + reason + ". No tweaks are loaded until you respring.";
    id item = autorelease(send<id>(send<id>(cls, "alloc"_sel), "initWithTitle:message:"_sel, ns::str("Safe Mode"), ns::str(message)));
    send(items, "activateAlertItem:"_sel, item);
    send(item, "release"_sel);
}

}  // namespace sim
