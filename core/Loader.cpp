// The settings reader every loader opens.
#include "Loader.h"

namespace core {

using namespace rt;

// The object from alloc and init already carries one reference, which adopt hands to preferences_
// to release with the reader.
SettingsReader::SettingsReader()
    : preferences_(adopt(send<id>(send<id>(lookUpClass("LUMPreferences"), "alloc"_sel), "initWithIdentifier:"_sel,
                                  ns::str(kSettingsDomain)))) {}

SettingsReader::~SettingsReader() = default;

// Unlike read(), this sends no default, so the answer for an unset switch is left to boolForKey:
// itself.
bool SettingsReader::masterSwitch() { return send<bool>(preferences_, "boolForKey:"_sel, ns::str(ARD_MASTER_SWITCH)); }

}  // namespace core
