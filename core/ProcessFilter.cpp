// The two process filters. The home-screen process is recognised by its
// name alone; everything else must look like an app: an executable under an
// Applications folder that is neither a file provider, an app extension nor
// one of the system's own view services.
#include "ProcessFilter.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <string_view>

#include "Foundation.h"

namespace core {

using namespace ns;

namespace {

constexpr std::array<std::string_view, 5> kSkippedExecutables{
    "AdSheet", "CoreAuthUI", "InCallService", "MessagesNotificationViewService", "MarkupPhotoExtension"};

id processInfo() { return send<id>(lookUpClass("NSProcessInfo"), "processInfo"_sel); }

bool isHomeScreen(id info) { return text(send<id>(info, "processName"_sel)) == "SpringBoard"; }

FilterDecision refused(std::string why) { return {false, std::move(why)}; }

std::string lowercased(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

FilterDecision appFilter(id info) {
    bool home = isHomeScreen(info);
    id arguments = send<id>(info, "arguments"_sel);
    if (count(arguments) == 0) return refused("empty argument list");
    id first = objectAt(arguments, 0);
    if (!isStringObject(first)) return refused("no executable path");
    std::string path = text(first);
    std::string exe = text(send<id>(first, "lastPathComponent"_sel));
    if (home) return {true, {}};

    bool notAnApp = path.find("/Application/") == std::string::npos && path.find("/Applications/") == std::string::npos;
    if (notAnApp) return refused("not an app: " + path + " is not under an Applications folder");
    if (lowercased(exe).find("fileprovider") != std::string::npos) return refused("file provider: " + exe);
    if (std::find(kSkippedExecutables.begin(), kSkippedExecutables.end(), exe) != kSkippedExecutables.end())
        return refused("skipped executable: " + exe);
    if (path.find(".appex/") != std::string::npos) return refused("app extension: " + path);
    return {true, {}};
}

}  // namespace

FilterDecision evaluateFilter(FilterKind kind) {
    id info = processInfo();
    if (!info) return refused("no process information");
    if (kind == FilterKind::homeScreenOnly)
        return isHomeScreen(info) ? FilterDecision{true, {}} : refused("not the home-screen process");
    return appFilter(info);
}

}  // namespace core
