// LUMUtilities: the current time and date in a pattern, and fonts from files.
#include <filesystem>

#include "ClassDef.h"
#include "DateText.h"
#include "Device.h"
#include "LumenParts.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace lum {

using namespace rt;

namespace {

struct LUMUtilities : Object {};

// The time and the date differ only in the pattern asked for.
id nowWithFormat(id pattern) { return ns::makeString(formatNow(ns::stringValue(pattern))); }

// Makes the font file at a device path known to the UI framework and gives
// the name fontWithName:size: knows it by; nothing when it is not a font.
id fontWithPath(id path) {
    auto host = device::hostPath(ns::stringValue(path));
    std::error_code ec;
    if (!host || !std::filesystem::is_regular_file(*host, ec)) return nullptr;
    std::string name = ui::registerFontFile(host->string());
    return name.empty() ? nullptr : ns::makeString(name);
}

}  // namespace

void registerUtilityClasses() {
    ClassDef<LUMUtilities>("LUMUtilities", "NSObject")
        .classMethod<nowWithFormat>("timeWithFormat:")
        .classMethod<nowWithFormat>("dateWithFormat:")
        .classMethod<fontWithPath>("fontWithPath:");
}

}  // namespace lum
