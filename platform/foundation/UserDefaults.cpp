// NSUserDefaults: per-suite preference files in the mobile user's
// preferences folder, "/var/mobile/Library/Preferences/<suite>.plist".
//
// Nothing is cached: every read reads the file, and every write re-reads it,
// changes the one key and writes the whole dictionary back at once, in binary
// form, atomically, while holding a lock on the folder. So two processes
// writing different keys never lose each other's, and no reader ever sees a
// torn file. A missing, corrupt or non-dictionary file reads as empty and is
// replaced by the next write.
//
// The standard suite is the main bundle's identifier; a process without one
// (a daemon) uses its process name, and one without a name "unnamed". The
// global domain is never read or written.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Device.h"
#include "FoundationParts.h"
#include "PropertyList.h"

namespace ns {

using namespace rt;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPreferencesFolder = "/var/mobile/Library/Preferences/";

struct NSUserDefaults : Object {
    std::string devicePath;

    id initWithSuiteName(id suite);
    id init();
    id objectForKey(id key);
    void setObjectForKey(id value, id key);
    void removeObjectForKey(id key);
    bool boolForKey(id key);
    long integerForKey(id key);
    float floatForKey(id key);
    double doubleForKey(id key);
    id stringForKey(id key);
    id arrayForKey(id key);
    id dictionaryForKey(id key);
    void setBool(bool value, id key);
    void setInteger(long value, id key);
    void setFloat(float value, id key);
    void setDouble(double value, id key);
    id dictionaryRepresentation();
    bool synchronize() { return true; }  // every write is on disk already
};

// Serialises writers of any process on the preferences folder; readers need
// no lock, since files are only ever replaced whole.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

std::string fallbackSuite() {
    id bundle = send<id>(lookUpClass("NSBundle"), "mainBundle"_sel);
    std::string identifier = stringValue(send<id>(bundle, "bundleIdentifier"_sel));
    if (!identifier.empty()) return identifier;
    return device::process().name.empty() ? "unnamed" : device::process().name;
}

NSDictionary* readDomain(const std::string& devicePath) {
    id read = readPropertyListFile(devicePath);
    return isDictionary(read) ? static_cast<NSDictionary*>(read) : makeDictionary();
}

template <class Change>
void rewriteDomain(const std::string& devicePath, Change change) {
    std::optional<fs::path> host = device::hostPath(devicePath);
    if (!host) return;
    std::error_code ec;
    fs::create_directories(host->parent_path(), ec);
    FolderLock lock(host->parent_path());
    NSDictionary* domain = makeMutableDictionary();
    for (auto& [k, v] : readDomain(devicePath)->entries) domain->set(k, v);
    change(domain);
    writeFileAtomically(devicePath, writePropertyList(domain, PlistFormat::binary));
}

// Suites that would name a file outside the preferences folder, or the
// global domain, are refused.
bool isUsableSuite(const std::string& suite) {
    return !suite.empty() && suite.find('/') == std::string::npos && suite != "NSGlobalDomain" && suite != "." &&
           suite != "..";
}

id NSUserDefaults::initWithSuiteName(id suite) {
    if (!suite) return send<id>(this, "init"_sel);
    if (!isUsableSuite(stringValue(suite))) return nullptr;
    devicePath = std::string(kPreferencesFolder) + stringValue(suite) + ".plist";
    return this;
}

id NSUserDefaults::init() {
    devicePath = std::string(kPreferencesFolder) + fallbackSuite() + ".plist";
    return this;
}

id NSUserDefaults::objectForKey(id key) {
    if (!isString(key)) return nullptr;
    return readDomain(devicePath)->find(key);
}

void NSUserDefaults::setObjectForKey(id value, id key) {
    if (!isString(key)) return;
    if (!value) return send(this, "removeObjectForKey:"_sel, key);
    if (writePropertyList(value, PlistFormat::binary).empty())
        raise("NSInvalidArgumentException", "Attempt to insert non-property list object " + describe(value) +
                                                 " for key " + stringValue(key));
    rewriteDomain(devicePath, [&](NSDictionary* domain) { domain->set(makeString(stringValue(key)), value); });
}

void NSUserDefaults::removeObjectForKey(id key) {
    if (!isString(key)) return;
    rewriteDomain(devicePath, [&](NSDictionary* domain) { domain->remove(key); });
}

// Numbers and strings convert, as the device's typed reads do; anything
// else reads as zero.
template <class T>
T scalarForKey(NSUserDefaults* self, id key, const char* getter) {
    id value = send<id>(self, "objectForKey:"_sel, key);
    return isNumber(value) || isString(value) ? send<T>(value, selector(getter)) : T{};
}

bool NSUserDefaults::boolForKey(id key) { return scalarForKey<bool>(this, key, "boolValue"); }
long NSUserDefaults::integerForKey(id key) { return scalarForKey<long>(this, key, "integerValue"); }
float NSUserDefaults::floatForKey(id key) { return scalarForKey<float>(this, key, "floatValue"); }
double NSUserDefaults::doubleForKey(id key) { return scalarForKey<double>(this, key, "doubleValue"); }

// A number reads as its text, as on the device.
id NSUserDefaults::stringForKey(id key) {
    id value = send<id>(this, "objectForKey:"_sel, key);
    if (isString(value)) return value;
    return isNumber(value) ? send<id>(value, "stringValue"_sel) : nullptr;
}

id NSUserDefaults::arrayForKey(id key) {
    id value = send<id>(this, "objectForKey:"_sel, key);
    return isArray(value) ? value : nullptr;
}

id NSUserDefaults::dictionaryForKey(id key) {
    id value = send<id>(this, "objectForKey:"_sel, key);
    return isDictionary(value) ? value : nullptr;
}

void NSUserDefaults::setBool(bool value, id key) { send(this, "setObject:forKey:"_sel, static_cast<id>(makeBool(value)), key); }
void NSUserDefaults::setInteger(long value, id key) { send(this, "setObject:forKey:"_sel, static_cast<id>(makeInteger(value)), key); }
void NSUserDefaults::setFloat(float value, id key) { send(this, "setObject:forKey:"_sel, static_cast<id>(makeFloat(value)), key); }
void NSUserDefaults::setDouble(double value, id key) { send(this, "setObject:forKey:"_sel, static_cast<id>(makeDouble(value)), key); }

id NSUserDefaults::dictionaryRepresentation() { return readDomain(devicePath); }

// Key-value access on a defaults object reaches its keys.
id valueForKey(NSUserDefaults* self, SEL, id key) { return send<id>(self, "objectForKey:"_sel, key); }
void setValueForKey(NSUserDefaults* self, SEL, id value, id key) { send(self, "setObject:forKey:"_sel, value, key); }

id makeStandardUserDefaults() { return send<id>(allocInstance(lookUpClass("NSUserDefaults")), "init"_sel); }

id standardUserDefaults() {
    static id shared = makeStandardUserDefaults();
    return shared;
}

}  // namespace

void registerUserDefaults() {
    if (lookUpClass("NSUserDefaults")) return;
    ClassDef<NSUserDefaults>("NSUserDefaults", "NSObject")
        .classMethod<standardUserDefaults>("standardUserDefaults")
        .method<&NSUserDefaults::initWithSuiteName>("initWithSuiteName:")
        .method<&NSUserDefaults::init>("init")
        .method<&NSUserDefaults::objectForKey>("objectForKey:")
        .method<&NSUserDefaults::setObjectForKey>("setObject:forKey:")
        .method<setValueForKey>("setValue:forKey:")
        .method<valueForKey>("valueForKey:")
        .method<&NSUserDefaults::removeObjectForKey>("removeObjectForKey:")
        .method<&NSUserDefaults::boolForKey>("boolForKey:")
        .method<&NSUserDefaults::integerForKey>("integerForKey:")
        .method<&NSUserDefaults::floatForKey>("floatForKey:")
        .method<&NSUserDefaults::doubleForKey>("doubleForKey:")
        .method<&NSUserDefaults::stringForKey>("stringForKey:")
        .method<&NSUserDefaults::arrayForKey>("arrayForKey:")
        .method<&NSUserDefaults::dictionaryForKey>("dictionaryForKey:")
        .method<&NSUserDefaults::setBool>("setBool:forKey:")
        .method<&NSUserDefaults::setInteger>("setInteger:forKey:")
        .method<&NSUserDefaults::setFloat>("setFloat:forKey:")
        .method<&NSUserDefaults::setDouble>("setDouble:forKey:")
        .method<&NSUserDefaults::dictionaryRepresentation>("dictionaryRepresentation")
        .method<&NSUserDefaults::synchronize>("synchronize");
}

}  // namespace ns
