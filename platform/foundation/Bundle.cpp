// NSBundle: folders on the device with an Info.plist (in any plist form) and,
// for loadable bundles, an executable that load opens in this process.
//
// One bundle object stands for each folder, so what one caller loads another
// sees loaded. The main bundle is the folder of the process's executable
// (its first argument); it and the frameworks the platform notes exist even
// when the device root holds no folder for them.
#include "Bundle.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "Device.h"
#include "Foundation.h"
#include "FoundationParts.h"
#include "Journal.h"
#include "PropertyList.h"

namespace ns {

using namespace rt;

namespace {

namespace fs = std::filesystem;

struct NSBundle : Object {
    std::string path;        // device path, without a trailing slash
    Ref<> info;              // the Info.plist dictionary, empty when there is none
    std::string executable;  // device path of the executable, "" when there is none
    bool loaded = false;

    id bundleIdentifier() const;
    id bundlePath() const { return makeString(path); }
    id infoDictionary() const { return info.get(); }
    id objectForInfoDictionaryKey(id key) const { return static_cast<NSDictionary*>(info.get())->find(key); }
    id pathForResource(id name, id type) const;
    id executablePath() const { return executable.empty() ? nullptr : makeString(executable); }
    bool load();
    bool isLoaded() const { return loaded; }
    Class principalClass();
};

struct Bundles {
    std::map<std::string, Ref<NSBundle>, std::less<>> byPath;
    std::vector<NSBundle*> frameworks;  // in the order noted
    std::vector<NSBundle*> loaded;      // loaded by load, in that order
};

Bundles& bundles() {
    static auto* all = new Bundles;
    return *all;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string infoString(const NSBundle* bundle, const char* key) {
    return stringValue(static_cast<NSDictionary*>(bundle->info.get())->find(makeString(key)));
}

bool isFolder(const std::string& devicePath) {
    std::optional<fs::path> host = device::hostPath(devicePath);
    std::error_code ec;
    return host && fs::is_directory(*host, ec);
}

// The bundle for a folder, made on first use; nothing when the folder must
// exist and does not.
NSBundle* bundleAt(const std::string& devicePath, bool folderRequired) {
    Bundles& all = bundles();
    if (auto it = all.byPath.find(devicePath); it != all.byPath.end()) return it->second.get();
    if (devicePath.empty() || devicePath.front() != '/' || (folderRequired && !isFolder(devicePath))) return nullptr;

    auto* bundle = static_cast<NSBundle*>(allocInstance(lookUpClass("NSBundle")));
    all.byPath.emplace(devicePath, Ref<NSBundle>::adopt(bundle));
    bundle->path = devicePath;
    id info = readPropertyListFile(devicePath + "/Info.plist");
    bundle->info = isDictionary(info) ? info : makeDictionary();
    if (std::string name = infoString(bundle, "CFBundleExecutable"); !name.empty() && name.find('/') == std::string::npos)
        bundle->executable = devicePath + "/" + name;
    return bundle;
}

id NSBundle::bundleIdentifier() const {
    id identifier = static_cast<NSDictionary*>(info.get())->find(makeString("CFBundleIdentifier"));
    return isString(identifier) ? identifier : nullptr;
}

// A file in the bundle's folder; a name that already carries its extension
// may come without a type.
id NSBundle::pathForResource(id name, id type) const {
    if (!isString(name) || stringValue(name).empty()) return nullptr;
    std::string file = stringValue(name);
    if (!stringValue(type).empty()) file += "." + stringValue(type);
    std::string devicePath = path + "/" + file;
    std::optional<fs::path> host = device::hostPath(devicePath);
    std::error_code ec;
    return host && fs::exists(*host, ec) ? makeString(devicePath) : nullptr;
}

bool NSBundle::load() {
    if (loaded) return true;
    std::optional<fs::path> host = executable.empty() ? std::nullopt : device::hostPath(executable);
    if (!host || !::dlopen(host->c_str(), RTLD_NOW | RTLD_GLOBAL)) return false;
    loaded = true;
    bundles().loaded.push_back(this);
    JournalEntry entry(JournalEntry::Kind::imageLoaded);
    entry.name = executable;
    entry.done = true;
    journal(std::move(entry));
    return true;
}

// Loads the bundle first, as the device does, then looks the class up by name.
Class NSBundle::principalClass() {
    if (!send<bool>(this, "load"_sel)) return nullptr;
    std::string name = infoString(this, "NSPrincipalClass");
    return name.empty() ? nullptr : lookUpClass(name);
}

id bundleWithPath(id path) {
    if (!isString(path)) return nullptr;
    return bundleAt(withoutTrailingSlash(stringValue(path)), true);
}

NSBundle* mainBundleObject() {
    const auto& arguments = device::process().arguments;
    if (arguments.empty()) return nullptr;
    const std::string& executable = arguments.front();
    size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return nullptr;
    NSBundle* bundle = bundleAt(slash == 0 ? "/" : executable.substr(0, slash), false);
    if (!bundle) return nullptr;
    bundle->executable = executable;
    bundle->loaded = true;  // it is what is running
    return bundle;
}

id mainBundle() { return mainBundleObject(); }

id allBundles() {
    std::vector<Ref<>> items;
    if (NSBundle* main = mainBundleObject()) items.emplace_back(main);
    for (NSBundle* b : bundles().loaded)
        if (std::none_of(items.begin(), items.end(), [b](const Ref<>& i) { return i.get() == b; })) items.emplace_back(b);
    return makeArray(std::move(items));
}

id allFrameworks() {
    std::vector<Ref<>> items(bundles().frameworks.begin(), bundles().frameworks.end());
    return makeArray(std::move(items));
}

// The host file that holds a class's own (unhooked) methods.
std::optional<fs::path> definingFile(Class cls) {
    for (Class c = cls; c; c = superclassOf(c)) {
        for (const Method& m : c->methods) {
            if (m.replacedByHook) continue;
            Dl_info info{};
            if (dladdr(reinterpret_cast<void*>(m.imp), &info) && info.dli_fname) return fs::path(info.dli_fname);
        }
    }
    return std::nullopt;
}

id bundleForClassMethod(id, SEL, Class cls) { return bundleForClass(cls); }

}  // namespace

void noteFrameworkLoaded(std::string_view devicePath) {
    NSBundle* framework = bundleAt(withoutTrailingSlash(std::string(devicePath)), false);
    if (!framework) return;
    framework->loaded = true;
    auto& frameworks = bundles().frameworks;
    if (std::find(frameworks.begin(), frameworks.end(), framework) == frameworks.end()) frameworks.push_back(framework);
}

std::vector<std::string> loadedBundleIdentifiers() {
    std::vector<NSBundle*> order;
    if (NSBundle* main = mainBundleObject()) order.push_back(main);
    order.insert(order.end(), bundles().frameworks.begin(), bundles().frameworks.end());
    order.insert(order.end(), bundles().loaded.begin(), bundles().loaded.end());
    std::vector<std::string> identifiers;
    for (NSBundle* bundle : order) {
        std::string identifier = stringValue(bundle->bundleIdentifier());
        if (!identifier.empty() && std::find(identifiers.begin(), identifiers.end(), identifier) == identifiers.end())
            identifiers.push_back(identifier);
    }
    return identifiers;
}

id bundleForClass(Class cls) {
    Class bundles = lookUpClass("NSBundle");
    id main = send<id>(bundles, "mainBundle"_sel);
    std::optional<fs::path> file = cls ? definingFile(cls) : std::nullopt;
    if (!file) return main;
    id all = send<id>(bundles, "allBundles"_sel);
    for (unsigned long i = 0; i < ns::count(all); ++i) {
        id bundle = ns::objectAt(all, i);
        if (bundle == main) continue;
        std::string executable = ns::text(send<id>(bundle, "executablePath"_sel));
        auto host = executable.empty() ? std::nullopt : device::hostPath(executable);
        std::error_code ec;
        if (host && fs::equivalent(*host, *file, ec)) return bundle;
    }
    return main;
}

void registerBundles() {
    if (lookUpClass("NSBundle")) return;
    ClassDef<NSBundle>("NSBundle", "NSObject")
        .classMethod<bundleWithPath>("bundleWithPath:")
        .classMethod<mainBundle>("mainBundle")
        .classMethod<allBundles>("allBundles")
        .classMethod<allFrameworks>("allFrameworks")
        .classMethod<bundleForClassMethod>("bundleForClass:")
        .method<&NSBundle::bundleIdentifier>("bundleIdentifier")
        .method<&NSBundle::bundlePath>("bundlePath")
        .method<&NSBundle::infoDictionary>("infoDictionary")
        .method<&NSBundle::objectForInfoDictionaryKey>("objectForInfoDictionaryKey:")
        .method<&NSBundle::pathForResource>("pathForResource:ofType:")
        .method<&NSBundle::executablePath>("executablePath")
        .method<&NSBundle::load>("load")
        .method<&NSBundle::isLoaded>("isLoaded")
        .method<&NSBundle::principalClass>("principalClass");
}

}  // namespace ns
