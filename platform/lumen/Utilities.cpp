// LUMUtilities: the current time and date in a pattern, and fonts from files.
//
//   timeWithFormat:, dateWithFormat:  the device clock's now in the pattern,
//       by ICU, in the device's locale and time zone ("h:mm a" gives "3:45 PM",
//       "HH:mm" "15:45"); "" for no pattern or one ICU refuses.
//   fontWithPath:  registers the font file at a device path and gives its
//       PostScript name ("Inter-Bold"), which UIFont fontWithName:size:
//       then accepts. Anything else (no path, a missing file, a folder, a
//       file that is not a font) gives "", a name fontWithName:size:
//       answers with nil.
#include <filesystem>

#include "ClassDef.h"
#include "DateText.h"
#include "Device.h"
#include "LumenParts.h"
#include "RecentTexts.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace lum {

using namespace rt;

namespace {

struct LUMUtilities : Object {};

RecentTexts& recentTexts() {
    static auto* kept = new RecentTexts;
    return *kept;
}

// The time and the date differ only in the pattern asked for. Each call
// formats the device clock's now; a text equal to one given lately comes
// back as the same string.
id nowWithFormat(id pattern) { return recentTexts().text(formatNow(ns::stringValue(pattern))); }

id fontWithPath(id path) {
    auto host = device::hostPath(ns::stringValue(path));
    std::error_code ec;
    if (!host || !std::filesystem::is_regular_file(*host, ec)) return ns::makeString("");
    return ns::makeString(ui::registerFontFile(host->string()));
}

}  // namespace

void registerUtilityClasses() {
    ClassDef<LUMUtilities>("LUMUtilities", "NSObject")
        .classMethod<nowWithFormat>("timeWithFormat:")
        .classMethod<nowWithFormat>("dateWithFormat:")
        .classMethod<fontWithPath>("fontWithPath:");
}

}  // namespace lum
