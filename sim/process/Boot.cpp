// Booting a simulated process (see Boot.h). The injector reads the filter
// plists beside the tweak libraries: a library loads when any of its filter's
// tests matches (a bundle the process has loaded, its executable's name, a
// class it has); a library without a filter plist is never loaded.
#include "Boot.h"

#include <dlfcn.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "Apps.h"
#include "Device.h"
#include "Bundle.h"
#include "Journal.h"
#include "PropertyList.h"
#include "preferences/Preferences.h"
#include "Lumen.h"
#include "Registration.h"
#include "SafeMode.h"
#include "SpringBoard.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace sim {

namespace fs = std::filesystem;
using namespace rt;

namespace {

constexpr const char* kLibraryFolder = "/var/jb/Library/MobileSubstrate/DynamicLibraries";

std::vector<InjectionRecord>& records() {
    // Allocated once and not freed, so references handed out by injectionRecords stay valid even
    // while static objects are destroyed at exit.
    static auto* list = new std::vector<InjectionRecord>;
    return *list;
}

std::optional<std::string>& safeModeReason() {
    static auto* reason = new std::optional<std::string>;
    return *reason;
}

std::string lastComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isHomeScreen(const ProcessSpec& spec) { return spec.name == "SpringBoard"; }

// UIKit and Foundation in every process, then the classes of its kind.
void registerClassesOf(const ProcessSpec& spec) {
    ns::registerFoundation();
    ui::registerUIKit();
    lum::registerLumen();
    if (isHomeScreen(spec)) springboard::registerSpringBoard();
    if (spec.name == "Preferences") preferences::registerSettingsApp();
    apps::registerAppClasses(spec.name);
}

// What the process does once its libraries are loaded.
void launch(const ProcessSpec& spec) {
    if (isHomeScreen(spec)) springboard::launchHomeScreen();
    if (spec.name == "Preferences") preferences::launchSettingsApp();
    apps::launchApp(spec.name);
}

std::vector<std::string> stringsIn(id list) {
    std::vector<std::string> out;
    // A filter entry that is not an array counts as an empty list, so that test simply matches
    // nothing; items that are not strings are skipped.
    if (!ns::isArray(list)) return out;
    for (const Ref<>& item : static_cast<ns::NSArray*>(list)->items)
        if (ns::isString(item)) out.push_back(ns::stringValue(item));
    return out;
}

// The first test of the filter that matches this process, or "" for none.
std::string matchingTest(id filter, const ProcessSpec& spec) {
    auto* f = static_cast<ns::NSDictionary*>(filter);
    std::vector<std::string> loaded = ns::loadedBundleIdentifiers();
    for (const std::string& bundle : stringsIn(f->find(ns::makeString("Bundles"))))
        if (std::find(loaded.begin(), loaded.end(), bundle) != loaded.end()) return "bundle " + bundle;
    for (const std::string& exe : stringsIn(f->find(ns::makeString("Executables"))))
        if (exe == lastComponent(spec.path)) return "executable " + exe;
    // Sees the classes known at this moment, so registerClassesOf has to run before libraries are
    // considered.
    for (const std::string& cls : stringsIn(f->find(ns::makeString("Classes"))))
        if (lookUpClass(cls)) return "class " + cls;
    return "";
}

// notInjected: why nothing is injected into this process, or "" to inject.
InjectionRecord considerLibrary(const std::string& library, const ProcessSpec& spec, const std::string& notInjected) {
    InjectionRecord record{library, false, ""};
    // Cuts six characters without looking at them, so the path must end in .dylib, as those from
    // librariesOnDevice do. A.dylib leads to A.plist in the same folder.
    std::string plist = library.substr(0, library.size() - std::string(".dylib").size()) + ".plist";
    id filterFile = ns::readPropertyListFile(plist);
    id filter = ns::isDictionary(filterFile) ? static_cast<ns::NSDictionary*>(filterFile)->find(ns::makeString("Filter")) : nullptr;
    if (!ns::isDictionary(filter)) return record.why = "no filter", record;
    std::string match = matchingTest(filter, spec);
    if (match.empty()) return record.why = "filter does not match", record;
    // Tested after the filter, so a library that would not have loaded anyway is recorded with its
    // filter as the cause, not with safe mode or switched-off injection.
    if (!notInjected.empty()) return record.why = notInjected, record;
    // Comes before dlopen, so the note is already made if loading takes the process down.
    if (isHomeScreen(spec)) noteInjecting(library);
    auto host = device::hostPath(library);
    auto start = std::chrono::steady_clock::now();
    // A library's constructors run inside dlopen, so the image name has to be set around the call
    // for what they do to be tied to this library. It is cleared on failure too.
    setLoadingImage(library);
    // dlopen with a null path would return the main program and look like success, hence the test
    // on host. RTLD_NOW makes an unresolved function fail here rather than at its first call.
    void* loadedImage = host ? dlopen(host->c_str(), RTLD_NOW | RTLD_GLOBAL) : nullptr;
    setLoadingImage("");
    record.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!loadedImage) {
        const char* error = dlerror();
        return record.why = std::string("cannot load: ") + (error ? error : "refused path"), record;
    }
    // Journalled after dlopen returns, so this entry follows whatever the library's constructors
    // logged.
    JournalEntry loaded(JournalEntry::Kind::imageLoaded);
    loaded.name = library;
    journal(std::move(loaded));
    record.loaded = true;
    record.why = "filter matched " + match;
    return record;
}

std::vector<std::string> librariesOnDevice() {
    std::vector<std::string> libraries;
    auto folder = device::hostPath(kLibraryFolder);
    // The error_code overloads report a missing or unreadable folder without throwing, so such a
    // device just has no libraries.
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return libraries;
    for (const auto& entry : fs::directory_iterator(*folder, ec))
        if (entry.path().extension() == ".dylib")
            libraries.push_back(std::string(kLibraryFolder) + "/" + entry.path().filename().string());
    // Directory order is unspecified; sorting gives a repeatable load order, which decides the
    // order in which hooks stack up.
    std::sort(libraries.begin(), libraries.end());
    return libraries;
}

}  // namespace

std::optional<ProcessSpec> presetProcess(const std::string& name) {
    if (name == "SpringBoard") return customProcess(name, "/System/Library/CoreServices/SpringBoard.app/SpringBoard");
    for (const char* app : {"Preferences", "MobileSMS", "MobilePhone", "MobileSafari"})
        if (name == app) return customProcess(name, "/Applications/" + name + ".app/" + name);
    return std::nullopt;
}

ProcessSpec customProcess(const std::string& name, const std::string& path) { return {name, path, {path}, true}; }

// The order matters: the identity and the classes must exist before filters are matched, and
// libraries load before launch so that their hooks are in place when the app starts.
std::vector<InjectionRecord> bootProcess(const ProcessSpec& spec, const BootOptions& options) {
    if (options.deviceBoots) device::bootNow();
    else device::bootIfNeverBooted();
    // Linux keeps only the first 15 bytes of this name.
    prctl(PR_SET_NAME, spec.name.c_str(), 0, 0, 0);
    device::setProcess({spec.hasProcessInfo, spec.name, spec.arguments});
    registerClassesOf(spec);
    AutoreleasePool pool;
    bool home = isHomeScreen(spec);
    if (home) safeModeReason() = safeModeAtHomeScreenStart();
    // Safe mode takes precedence over switched-off injection. Libraries are still considered in
    // both cases, so each gets a record saying why it stayed out.
    std::string notInjected = safeModeReason() ? "safe mode" : options.inject ? "" : "injection off";
    for (const std::string& library : librariesOnDevice())
        records().push_back(considerLibrary(library, spec, notInjected));
    launch(spec);
    // In safe mode the alert takes the place of noteHomeScreenUp, which is reached only after a
    // home screen launch without a safe mode reason.
    if (safeModeReason()) showSafeModeAlert(*safeModeReason());
    else if (home) noteHomeScreenUp();
    return records();
}

const std::optional<std::string>& bootSafeMode() { return safeModeReason(); }

const std::vector<InjectionRecord>& injectionRecords() { return records(); }

}  // namespace sim
