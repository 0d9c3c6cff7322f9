// The tweak library shows the device exactly the names it calls or finds:
// the sixteen loaders and the named classes and data. Nothing else leaks out.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Catalogue.h"

namespace {

std::set<std::string> exportedSymbols(const std::string& library) {
    std::set<std::string> names;
    std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        char type = 0;
        char name[400];
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && type != 'U' && type != 'w' && type != 'v')
            names.insert(name);
    }
    if (pipe) pclose(pipe);
    return names;
}

const std::set<std::string> kNamedExports{
    "ARDPreferences", "ARDSpecifiers", "ARDTweaksListController", "ARDSystemListController",
    "timeLabel",      "dateLabel",     "weatherLabel",           "batteryView",
    "batteryLabel",   "ARDPrimaryWPColor", "ARDSecondaryWPColor", "faceIDLock",
    "cornerPath",     "maskLayer",
};

TEST(Exports, TheLoadersAndTheNamedClassesAndDataExactly) {
    std::set<std::string> want = kNamedExports;
    for (const char* code : core::moduleCodes()) want.insert(std::string("ARDLoad") + code);
    std::set<std::string> got = exportedSymbols(std::string(ARD_LIBRARY_DIR) + "/ardent4.dylib");
    got.erase("_init");
    got.erase("_fini");
    EXPECT_EQ(got, want);
}

// The phone's linker takes the list made from the same map: each name with
// Mach-O's leading underscore, so it exports what the desk's library does.
TEST(Exports, ThePhonesListNamesWhatTheLibraryExports) {
    std::set<std::string> exported = exportedSymbols(std::string(ARD_LIBRARY_DIR) + "/ardent4.dylib");
    exported.erase("_init");
    exported.erase("_fini");
    std::ifstream list(ARD_EXPORTS_LIST);
    std::vector<std::string> patterns;
    for (std::string line; std::getline(list, line);) {
        ASSERT_TRUE(line.starts_with("_")) << line;
        patterns.push_back(line.substr(1));
    }
    auto matches = [](const std::string& pattern, const std::string& name) {
        return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
    };
    for (const std::string& name : exported)
        EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(), [&](auto& p) { return matches(p, name); })) << name;
    for (const std::string& pattern : patterns)
        EXPECT_TRUE(std::any_of(exported.begin(), exported.end(), [&](auto& n) { return matches(pattern, n); })) << pattern;
}

}  // namespace
