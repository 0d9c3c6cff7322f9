// The load report beside another maker's tweak: every method hooked in the
// process with each library's hook on it in the order placed (libraries load
// in the order of their file names), and a mark on each method that more
// than one library hooks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Command.h"
#include "PackageMaker.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;
using Kind = ArchiveEntry::Kind;

namespace {

constexpr const char* kLibraries = "/var/jb/Library/MobileSubstrate/DynamicLibraries/";

// Finds the entry of the report's hookedMethods with this class and selector, or null when there
// is none. The pointer refers into the report, so the report must outlive it.
const json* method(const json& report, const std::string& cls, const std::string& selector) {
    for (const json& m : report["hookedMethods"])
        if (m["class"] == cls && m["method"] == selector) return &m;
    return nullptr;
}

// Each hook on the method as "LIBRARY-FILE[ MODULE]".
std::vector<std::string> hooksOn(const json& m) {
    std::vector<std::string> out;
    for (const json& h : m["hooks"]) {
        std::string library = h["library"].get<std::string>();
        // Only the file name of the path is kept: a path ending in "/ardent4.dylib" with module
        // "BO" gives "ardent4.dylib BO". A hook whose module is not a string gives the file name
        // alone.
        out.push_back(library.substr(library.rfind('/') + 1) + (h["module"].is_string() ? " " + h["module"].get<std::string>() : ""));
    }
    return out;
}

TEST(HookReport, ASecondTweakOnOneOfOurMethodsShowsBothHooksInTheOrderOfTheLibrariesNames) {
    struct Case {
        const char* library;  // sorts before or after ardent4.dylib
        std::vector<std::string> hooks;
    };
    // "Aardvark" sorts before "ardent4" and "zebra" after it, so the second tweak's hook moves
    // from first place to last while BO and LO keep their order.
    const Case cases[] = {
        {"Aardvark", {"Aardvark.dylib", "ardent4.dylib BO", "ardent4.dylib LO"}},
        {"zebra", {"ardent4.dylib BO", "ardent4.dylib LO", "zebra.dylib"}},
    };
    for (const Case& c : cases) {
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(true)}});
        std::string name = c.library;
        // The filter plist shares the library's name and matches the executable booted below; a
        // library without a filter is not loaded.
        std::string second = makePackage(controlFor("com.example.second", "1.0"),
                                         {{"." + std::string(kLibraries) + name + ".dylib", Kind::file, hostFileText(ARD_SECOND_TWEAK)},
                                          {"." + std::string(kLibraries) + name + ".plist", Kind::file,
                                           "{ Filter = { Executables = ( SpringBoard ); }; }"}});
        fs::path file = device.root() / "second.deb";
        // The temporary stream closes at the end of this statement, so the package is whole on
        // disk before the install reads it.
        std::ofstream(file, std::ios::binary) << second;
        ASSERT_EQ(runArdsim(device.root(), {"install", file.string()}).status, 0) << name;

        CommandResult boot = runArdsim(device.root(), {"boot", "SpringBoard", "--json"});
        ASSERT_EQ(boot.status, 0) << boot.err;
        json report = json::parse(boot.out);
        const json* layout = method(report, "SBIconView", "layoutSubviews");
        ASSERT_TRUE(layout) << name;
        EXPECT_EQ(hooksOn(*layout), c.hooks) << name;
        EXPECT_EQ((*layout)["severalLibraries"], true) << name;
        // The contrast: a method that one library hooks is listed too, but without the mark.
        const json* ours = method(report, "SBIconView", "setEditing:animated:");
        ASSERT_TRUE(ours);
        EXPECT_EQ(hooksOn(*ours), std::vector<std::string>{"ardent4.dylib BO"});
        EXPECT_EQ((*ours)["severalLibraries"], false);

        std::string text = runArdsim(device.root(), {"boot", "SpringBoard"}).out;
        std::string line = "  -[SBIconView layoutSubviews]: ";
        // For "zebra" the line lists "ardent4.dylib BO, ardent4.dylib LO, zebra.dylib" after the
        // method.
        for (size_t i = 0; i < c.hooks.size(); ++i) line += (i ? ", " : "") + c.hooks[i];
        EXPECT_NE(text.find(line + "  <- hooked by more than one library\n"), std::string::npos) << text;
        // The newline straight after "BO" makes this fail if the mark were printed here.
        EXPECT_NE(text.find("  -[SBIconView setEditing:animated:]: ardent4.dylib BO\n"), std::string::npos);
    }
}

}  // namespace
