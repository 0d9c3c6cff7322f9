// A reader of XML property lists in their plain form, made into values
// without the plist library, in one pass: a settings domain of hundreds of
// thousands of keys reads in a blink, as the binary form does.
#pragma once

#include <optional>
#include <string_view>

#include "Ref.h"

namespace ns {

// The values an XML property list holds, when it is written the plain way:
// a declaration and a doctype at most, one <plist> element around one value,
// dictionaries, arrays, keys and strings of ASCII text (with the five named
// entities), integers that fit 64 signed bits (with no leading zero), decimal
// reals, <true/> and <false/>, and nothing between elements but spaces, tabs
// and newlines.
// Nothing for anything else (comments, dates, data, other text, nesting past
// the limit), which the plist library then reads as it reads every list.
std::optional<rt::Ref<>> readPlainXmlPlist(std::string_view text);

// The same list read by the plist library, as every XML list was before (a
// leading byte-order mark, which the library refuses, set aside).
rt::id readXmlPlistWithLibrary(std::string_view text);

}  // namespace ns
