// Time and date text on the device clock, through ICU, in the device's
// locale and time zone. One formatter is kept per pattern, locale and zone.
#pragma once

#include <string>
#include <string_view>

namespace lum {

// The moment (seconds since 1970) in a date-format pattern ("h:mm a",
// "MMMM d, yyyy"); "" when the pattern is not valid UTF-8 or ICU refuses it.
std::string formatMoment(double secondsSince1970, std::string_view pattern);

// Now, on the device clock.
std::string formatNow(std::string_view pattern);

}  // namespace lum
