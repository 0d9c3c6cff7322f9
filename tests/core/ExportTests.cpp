// The tweak library shows the device exactly the names it calls or finds:
// the sixteen loaders and the named classes and data. Nothing else leaks out.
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

TEST(Exports, TheLoadersAndTheNamedClassesAndDataExactly) {
    std::set<std::string> want = kNamedExports;
    for (const char* code : core::moduleCodes()) want.insert(std::string("ARDLoad") + code);
    std::set<std::string> got = exportedSymbols(std::string(ARD_LIBRARY_DIR) + "/ardent4.dylib");
    got.erase("_init");
    got.erase("_fini");
    EXPECT_EQ(got, want);
}

}  // namespace
