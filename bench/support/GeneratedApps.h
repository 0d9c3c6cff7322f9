// A device with as many apps as a benchmark asks for: the template's apps,
// then copies of their bundles under new identifiers, all laid out on
// home-screen pages of 24 with every icon badged. Foundation must be
// registered and a pool in place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation.h"
#include "PropertyList.h"
#include "SpringBoard.h"
#include "Values.h"

namespace bench_apps {

inline constexpr size_t kIconsPerPage = 24;

inline void writeDevicePlist(const std::string& devicePath, rt::id value) {
    ns::writeFileAtomically(devicePath, ns::writePropertyList(value, ns::PlistFormat::binary));
}

// The template's apps, then copies of them under new identifiers, up to
// `wanted`; every identifier, the template's first.
inline std::vector<std::string> installApps(const std::filesystem::path& root, size_t wanted) {
    namespace fs = std::filesystem;
    std::vector<std::string> identifiers;
    std::vector<std::string> bundles;
    for (const auto& entry : fs::directory_iterator(root / "Applications")) {
        std::string bundle = "/Applications/" + entry.path().filename().string();
        identifiers.push_back(ns::stringValue(ns::objectForKey(ns::readPropertyListFile(bundle + "/Info.plist"), "CFBundleIdentifier")));
        bundles.push_back(bundle);
    }
    for (size_t n = identifiers.size(); n < wanted; ++n) {
        std::string name = "Copy" + std::to_string(n);
        fs::path folder = root / "Applications" / (name + ".app");
        fs::create_directories(folder);
        fs::copy_file(root / bundles[n % bundles.size()].substr(1) / "AppIcon60x60@3x.png", folder / "AppIcon60x60@3x.png");
        ns::NSDictionary* info = ns::makeMutableDictionary();
        info->set(ns::makeString("CFBundleIdentifier"), ns::makeString("com.example.copy" + std::to_string(n)));
        info->set(ns::makeString("CFBundleDisplayName"), ns::makeString(name));
        writeDevicePlist("/Applications/" + name + ".app/Info.plist", info);
        identifiers.push_back("com.example.copy" + std::to_string(n));
    }
    identifiers.resize(wanted);
    return identifiers;
}

// The first `count` apps on pages of 24, an empty dock, every icon badged.
inline void writeHomeScreen(const std::vector<std::string>& identifiers, size_t count) {
    ns::NSArray* pages = ns::makeMutableArray();
    ns::NSDictionary* badges = ns::makeMutableDictionary();
    for (size_t n = 0; n < count && n < identifiers.size(); ++n) {
        if (n % kIconsPerPage == 0) pages->items.emplace_back(ns::makeMutableArray());
        static_cast<ns::NSArray*>(pages->items.back().get())->items.emplace_back(ns::makeString(identifiers[n]));
        badges->set(ns::makeString(identifiers[n]), ns::makeInteger(long(n) + 1));
    }
    ns::NSDictionary* state = ns::makeMutableDictionary();
    state->set(ns::makeString("buttonBar"), ns::makeMutableArray());
    state->set(ns::makeString("iconLists"), pages);
    writeDevicePlist(springboard::kIconStatePath, state);
    writeDevicePlist(springboard::kBadgeValuesPath, badges);
}

// Every page scrolled to once, from the last back to the first, as a user
// paging through does: a page makes its icon views when it first shows.
inline void showEveryPage(size_t pages) {
    for (size_t p = pages; p-- > 0;) springboard::scrollHomeScreen(double(p));
}

}  // namespace bench_apps
