// Locales and what is written or ordered by them: NSLocale, NSDateFormatter,
// and on strings and arrays localizedCaseInsensitiveCompare:,
// stringByReplacingOccurrencesOfString:withString: and
// sortedArrayUsingSelector:; and the date texts the UI framework shows.
#pragma once

#include <string>
#include <string_view>

namespace ns {

// A moment (seconds since 1970) in a date-format pattern, or in the platform's
// date and time styles (0 none, 1 short, 2 medium, 3 long, 4 full), in a
// locale and the device's time zone; "" when ICU refuses.
std::string formatPattern(double moment, std::string_view pattern, const std::string& locale);
std::string formatStyles(double moment, unsigned long dateStyle, unsigned long timeStyle, const std::string& locale);
// The day before today as the language names it at the start of a line ("Yesterday").
std::string formatYesterday(const std::string& locale);
// The first moment of the day that holds `moment`, in the device's time zone.
double startOfDay(double moment);

}  // namespace ns
