// Time and date text on the device clock, through ICU, in the device's
// locale and time zone. One formatter is kept per pattern and reused until
// the device's locale or zone changes, so a lock-screen tick opens none.
#pragma once

#include <string>
#include <string_view>

namespace lum {

// The moment (seconds since 1970) in a date-format pattern ("h:mm a",
// "MMMM d, yyyy"); "" when the pattern is not valid UTF-8 or ICU refuses it.
// The text is valid until the next call.
std::string_view formatMoment(double secondsSince1970, std::string_view pattern);

// Now, on the device clock.
std::string_view formatNow(std::string_view pattern);

}  // namespace lum
