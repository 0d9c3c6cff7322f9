// The tweak library shows the device exactly the names it calls or finds:
// the sixteen loaders, and of the named classes and data only those whose
// modules define them. Nothing else leaks out.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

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

TEST(Exports, TheLoadersAndTheNamedClassesAndDataOnly) {
    std::set<std::string> got = exportedSymbols(std::string(ARD_LIBRARY_DIR) + "/ardent4.dylib");
    for (const char* code : core::moduleCodes()) {
        std::string loader = std::string("ARDLoad") + code;
        EXPECT_TRUE(got.count(loader)) << loader;
        got.erase(loader);
    }
    got.erase("_init");
    got.erase("_fini");
    for (const std::string& name : got) EXPECT_TRUE(kNamedExports.count(name)) << name << " is exported";
}

}  // namespace
