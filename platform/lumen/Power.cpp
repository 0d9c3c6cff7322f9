// LUMPowerUtils: respring, reboot, safe mode and the icon-cache rebuild.
//
// Each request is kept in the device state with the device time it was made
// at, and announced in this process; the simulator decides whether the
// asking process then ends. What outlives the process goes to the device:
// safe mode holds until the next respring or reboot, a reboot restarts the
// uptime, and the icon cache is rewritten from the installed applications.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ClassDef.h"
#include "Device.h"
#include "Lumen.h"
#include "LumenParts.h"
#include "PropertyList.h"
#include "Values.h"

namespace lum {

using namespace rt;

namespace {

struct LUMPowerUtils : Object {};

void announce(const char* action) {
    Class centers = lookUpClass("NSNotificationCenter");
    if (!centers) return;
    ns::NSDictionary* info = ns::makeDictionary();
    info->set(ns::makeString("action"), ns::makeString(action));
    send(send<id>(centers, "defaultCenter"_sel), "postNotificationName:object:userInfo:"_sel,
         static_cast<id>(ns::makeString(kPowerRequestNotification)), static_cast<id>(nullptr), static_cast<id>(info));
}

void request(const char* action) {
    device::state().powerRequests.push_back({action, device::now()});
    device::saveState();
    announce(action);
}

std::vector<std::string> applicationFolders() {
    std::vector<std::string> names;
    auto folder = device::hostPath("/Applications");
    std::error_code ec;
    if (!folder) return names;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.ends_with(".app")) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One entry per application folder whose Info.plist names a bundle identifier.
id installedApplications() {
    ns::NSArray* list = ns::makeMutableArray();
    for (const std::string& name : applicationFolders()) {
        std::string path = "/Applications/" + name;
        id info = ns::readPropertyListFile(path + "/Info.plist");
        id identifier = ns::isDictionary(info)
                            ? static_cast<ns::NSDictionary*>(info)->find(ns::makeString("CFBundleIdentifier"))
                            : nullptr;
        if (!ns::isString(identifier)) continue;
        ns::NSDictionary* app = ns::makeDictionary();
        app->set(ns::makeString("bundleIdentifier"), identifier);
        app->set(ns::makeString("bundlePath"), ns::makeString(path));
        list->items.emplace_back(app);
    }
    return list;
}

void rebuildIconCache() {
    ns::NSDictionary* cache = ns::makeDictionary();
    cache->set(ns::makeString("applications"), installedApplications());
    cache->set(ns::makeString("rebuilt"), ns::makeDate(device::now()));
    ns::writeFileAtomically(kIconCachePath, ns::writePropertyList(cache, ns::PlistFormat::binary));
}

void respring() {
    device::state().safeMode = false;
    request("respring");
}

void reboot() {
    device::State& state = device::state();
    state.bootTime = device::now();
    state.safeMode = false;  // a full restart leaves safe mode too
    request("reboot");
}

void safemode() {
    device::state().safeMode = true;
    device::state().safeModeReason = "a restart into safe mode was asked for";
    request("safemode");
}

void uicache() {
    rebuildIconCache();
    request("uicache");
}

}  // namespace

void registerPowerClasses() {
    ClassDef<LUMPowerUtils>("LUMPowerUtils", "NSObject")
        .classMethod<respring>("respring")
        .classMethod<reboot>("reboot")
        .classMethod<safemode>("safemode")
        .classMethod<uicache>("uicache");
}

}  // namespace lum
