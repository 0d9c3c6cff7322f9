// The old-style ASCII property-list form, as older tweaks ship their filters
// and settings entries:
//
//   { Filter = { Bundles = ( "com.apple.springboard", com.apple.mobilesms, ); }; }
//
// Dictionaries, arrays, quoted or bare strings and <hex> data, with // and
// /* */ comments. A file may also hold a dictionary's entries without the
// braces ("entry = { ... };").
#pragma once

#include <string_view>

#include "Values.h"

namespace ns {

// Nothing when the text is not a whole property list in this form.
id readOldStylePropertyList(std::string_view text);

}  // namespace ns
