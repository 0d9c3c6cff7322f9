// The General page and its About page (PSGAboutController), and the update
// objects (PSSpecifierUpdates) a page applies with performSpecifierUpdates:.
//
// The About page lists the device's name, software, model and serial number,
// its media counts and storage, and its addresses. Storage takes a moment
// to measure: a second after the page has appeared it hands a fresh list of
// its own rows, with the figures filled in, to performSpecifierUpdates:.
#include <filesystem>

#include "Device.h"
#include "Foundation.h"
#include "PreferencesParts.h"
#include "RunLoop.h"
#include "UIKit.h"

namespace prefs {

using namespace rt;

namespace {

namespace fs = std::filesystem;

Class cls(const char* name) { return lookUpClass(name); }

struct PSSpecifierUpdates : rt::Object {
    // Null in an object made with plain new, as only updatesWithSpecifiers: fills it;
    // insertSpecifier:atIndex: makes the array on demand and removeSpecifier: checks for it first.
    Ref<ns::NSArray> current;  // mutable
};

id updatesWithSpecifiers(id rows) {
    auto* updates = static_cast<PSSpecifierUpdates*>(autorelease(send<id>(cls("PSSpecifierUpdates"), "new"_sel)));
    updates->current = ns::makeMutableArray(ns::isArray(rows) ? static_cast<ns::NSArray*>(rows)->items
                                                               : std::vector<Ref<>>{});
    return updates;
}
id currentSpecifiers(PSSpecifierUpdates* self, SEL) { return self->current; }
void updatesInsert(PSSpecifierUpdates* self, SEL, id row, unsigned long index) {
    if (!self->current) self->current = ns::makeMutableArray();
    auto& items = self->current->items;
    items.insert(items.begin() + long(std::min<unsigned long>(index, items.size())), row);
}
void updatesRemove(PSSpecifierUpdates* self, SEL, id row) {
    if (self->current) std::erase_if(self->current->items, [row](const Ref<>& r) { return r.get() == row; });
}

// Both selectors are null, so a row made here has no setter or getter; its text, if there is any,
// is kept in the "value" property instead. An empty value sets no property at all.
id row(const char* identifier, const char* name, long type, id target, const std::string& value = {},
       Class detail = nullptr) {
    id made = send<id>(cls("PSSpecifier"), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:"_sel,
                       ns::str(name), target, static_cast<SEL>(nullptr), static_cast<SEL>(nullptr), detail, type,
                       static_cast<Class>(nullptr));
    send(made, "setIdentifier:"_sel, ns::str(identifier));
    if (!value.empty()) send(made, "setProperty:forKey:"_sel, ns::str(value), ns::str("value"));
    return made;
}

id group(const char* identifier) { return send<id>(cls("PSSpecifier"), "groupSpecifierWithID:"_sel, ns::str(identifier)); }

// ---- General ------------------------------------------------------------------------

id generalSpecifiers(PSListController* self, SEL) {
    // The list is built once and then kept in the page, so rows inserted later survive the next
    // call. reloadSpecifiers clears the field first, which makes this build a fresh list.
    if (self->specifiers) return self->specifiers;
    // The class lookup for the About row happens here, when the list is first built, so
    // PSGAboutController has to be registered by then.
    std::vector<Ref<>> rows = {
        group("ABOUT_GROUP"),
        row("About", "About", PSLinkCell, self, {}, cls("PSGAboutController")),
        row("SOFTWARE_UPDATE_LINK", "Software Update", PSLinkCell, self),
        group("STORAGE_GROUP"),
        row("STORAGE_MGMT", "iPhone Storage", PSLinkCell, self),
        row("AUTO_CONTENT_DOWNLOAD", "Background App Refresh", PSLinkCell, self),
        group("INTERNATIONAL_GROUP"),
        row("DATE_AND_TIME", "Date & Time", PSLinkCell, self),
        row("KEYBOARD", "Keyboard", PSLinkCell, self),
        row("INTERNATIONAL", "Language & Region", PSLinkCell, self),
        group("RESET_GROUP"),
        row("TRANSFER_OR_RESET", "Transfer or Reset iPhone", PSLinkCell, self),
        row("SHUTDOWN_LABEL", "Shut Down", PSButtonCell, self),
    };
    self->specifiers = ns::makeMutableArray(std::move(rows));
    return self->specifiers;
}

void generalDidLoad(PSListController* self, SEL cmd) {
    // Passes the class this method is registered on, not the object's own class; with the latter,
    // an instance of a subclass would come back to this same method without end.
    sendSuper(cls("PSGGeneralController"), self, cmd);
    send(self, "setTitle:"_sel, ns::str("General"));
}

// ---- About ----------------------------------------------------------------------------

struct Model {
    // Both fields point at string literals, so a Model can be returned and copied without owning
    // any text.
    const char* name;
    const char* number;
};

// The iPad test comes first, so the height only decides between the phones: 568 gives the iPhone
// SE, 569 the iPhone 14.
Model modelOfDevice() {
    device::Screen s = device::screen();
    if (s.model == "iPad") return {"iPad Air", "MM9C3LL/A"};
    if (s.height <= 568) return {"iPhone SE", "MX9R2LL/A"};
    return {"iPhone 14", "MPUF3LL/A"};
}

// A serial number of the device's own, made from its UDID.
std::string serialNumber() {
    // Letters and digits are kept in order and upper-cased, other characters are skipped, and a
    // short result is filled up with zeros: "ab-12" gives "AB1200000000". The result is the same
    // on each call as long as the UDID is.
    std::string udid = device::state().udid, serial;
    for (char c : udid)
        if (std::isalnum(static_cast<unsigned char>(c)) && serial.size() < 12)
            serial += char(std::toupper(static_cast<unsigned char>(c)));
    while (serial.size() < 12) serial += '0';
    return serial;
}

std::string applicationCount() {
    auto host = device::hostPath("/Applications");
    // With an error code the iterator reports failure here instead of throwing: a directory that
    // can't be opened counts as 0, and an error part way ends the loop with the count so far.
    std::error_code ec;
    long n = 0;
    if (host)
        for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".app") ++n;
    return std::to_string(n);
}

// The page's rows; storage shows its figures once measured.
id aboutRows(id target, bool measured) {
    // Each call makes new specifier objects, so the measured list shares no row with the first
    // one, and a pointer to an old row won't be found in the new list. Only the AVAILABLE row
    // depends on the measured flag.
    Model model = modelOfDevice();
    std::string deviceName = device::screen().model;
    std::vector<Ref<>> rows = {
        group("ABOUT_INFO_GROUP"),
        row("NAME_CELL_ID", "Name", PSTitleValueCell, target, deviceName),
        row("SW_VERSION_SPECIFIER", "iOS Version", PSTitleValueCell, target, "16.5"),
        row("ProductModelName", "Model Name", PSTitleValueCell, target, model.name),
        row("ModelNumber", "Model Number", PSTitleValueCell, target, model.number),
        row("SerialNumber", "Serial Number", PSTitleValueCell, target, serialNumber()),
        group("MEDIA_GROUP"),
        row("SONGS", "Songs", PSTitleValueCell, target, "0"),
        row("VIDEOS", "Videos", PSTitleValueCell, target, "0"),
        row("PHOTOS", "Photos", PSTitleValueCell, target, "0"),
        row("APPLICATIONS", "Applications", PSTitleValueCell, target, applicationCount()),
        row("CAPACITY", "Capacity", PSTitleValueCell, target, "128 GB"),
        row("AVAILABLE", "Available", PSTitleValueCell, target, measured ? "86.4 GB" : "Calculating\u2026"),
        group("ADDRESS_GROUP"),
        row("MACAddress", "Wi-Fi Address", PSTitleValueCell, target, "6C:4A:85:1F:2B:90"),
        row("BTMACAddress", "Bluetooth", PSTitleValueCell, target, "6C:4A:85:1F:2B:91"),
    };
    return ns::makeMutableArray(std::move(rows));
}

id aboutSpecifiers(PSListController* self, SEL) {
    // The first list always has the placeholder for the available space; aboutDidAppear replaces
    // it later.
    if (!self->specifiers) self->specifiers = aboutRows(self, false);
    return self->specifiers;
}

void aboutDidLoad(PSListController* self, SEL cmd) {
    sendSuper(cls("PSGAboutController"), self, cmd);
    send(self, "setTitle:"_sel, ns::str("About"));
}

void aboutDidAppear(PSListController* self, SEL cmd, bool animated) {
    sendSuper(cls("PSGAboutController"), self, cmd, animated);
    // The timer holds the page weakly, so a page closed within the second can go away, and the
    // callback then finds null.
    ui::Weak<> page(self);
    ns::scheduleAfter(1.0, [page] {
        PSListController* shown = static_cast<PSListController*>(page.get());
        // A page that still exists but is no longer marked as appearing is left alone; its next
        // viewDidAppear: schedules another run.
        if (!shown || !shown->appearing) return;
        // The callback brings its own pool, so the temporary objects made for the update are
        // released when it ends.
        AutoreleasePool pool;
        send(shown, "performSpecifierUpdates:"_sel, send<id>(cls("PSSpecifierUpdates"), "updatesWithSpecifiers:"_sel,
                                                            aboutRows(shown, true)));
    });
}

}  // namespace

// Both pages name PSListController as their superclass, so registerListControllers has to run
// before this.
void registerGeneralPages() {
    ClassDef<PSSpecifierUpdates>("PSSpecifierUpdates", "NSObject")
        .classMethod<updatesWithSpecifiers>("updatesWithSpecifiers:")
        .method<currentSpecifiers>("currentSpecifiers")
        .method<updatesInsert>("insertSpecifier:atIndex:")
        .method<updatesRemove>("removeSpecifier:");

    ClassDef<PSListController>("PSGGeneralController", "PSListController")
        .method<generalSpecifiers>("specifiers")
        .method<generalDidLoad>("viewDidLoad");

    ClassDef<PSListController>("PSGAboutController", "PSListController")
        .method<aboutSpecifiers>("specifiers")
        .method<aboutDidLoad>("viewDidLoad")
        .method<aboutDidAppear>("viewDidAppear:");
}

}  // namespace prefs
