// Foundation's locales and date formatters, and the localized string
// comparison and array sorting, through ICU in the device's locale and time
// zone (see Locales.h).
#include "Locales.h"

#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/ureldatefmt.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Device.h"
#include "Foundation.h"
#include "FoundationParts.h"
#include "Values.h"

namespace ns {

using namespace rt;

namespace {

// ---- ICU text -------------------------------------------------------------------------

std::u16string toUTF16(std::string_view text) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this always fits; the extra unit
    // leaves room for ICU's terminator and is cut off below.
    std::u16string out(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &length, text.data(),
                  int32_t(text.size()), &status);
    // Malformed UTF-8 makes the conversion fail and gives an empty string, not the part before the
    // bad byte.
    out.resize(U_SUCCESS(status) ? size_t(length) : 0);
    return out;
}

std::string toUTF8(const UChar* text, int32_t length) {
    // One UTF-16 unit becomes at most three UTF-8 bytes (a surrogate pair is two units for four
    // bytes), so 10 units get 31 bytes with the terminator.
    std::string out(size_t(length) * 3 + 1, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &written, text, length, &status);
    out.resize(U_SUCCESS(status) ? size_t(written) : 0);
    return out;
}

struct CloseFormat {
    void operator()(UDateFormat* f) const { udat_close(f); }
};
using Format = std::unique_ptr<UDateFormat, CloseFormat>;

// Takes the time style before the date style, as ICU does. The pattern counts only when the time
// style is UDAT_PATTERN. The zone is passed explicitly so that the text follows the device and not
// the host's default zone. An empty Format means ICU refused, and callers must allow for it.
Format openFormat(UDateFormatStyle time, UDateFormatStyle date, const std::string& locale, std::string_view pattern) {
    std::u16string zone = toUTF16(device::state().timeZone);
    std::u16string uPattern = toUTF16(pattern);
    UErrorCode status = U_ZERO_ERROR;
    bool patterned = time == UDAT_PATTERN;
    UDateFormat* f = udat_open(time, date, locale.c_str(), reinterpret_cast<const UChar*>(zone.data()),
                               int32_t(zone.size()), patterned ? reinterpret_cast<const UChar*>(uPattern.data()) : nullptr,
                               patterned ? int32_t(uPattern.size()) : 0, &status);
    if (U_FAILURE(status)) {
        udat_close(f);
        return nullptr;
    }
    return Format(f);
}

std::string format(UDateFormat* f, double moment) {
    // Lets callers pass on what openFormat gave them without checking it first.
    if (!f) return {};
    UChar text[256];
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts milliseconds, while moments here are seconds: 1.5 becomes 1500.
    int32_t length = udat_format(f, moment * 1000.0, text, 256, nullptr, &status);
    // On overflow ICU still returns the full length, so the second try is sized exactly: 300 units
    // get a buffer of 301. The status has to be reset first, because ICU calls do nothing when
    // handed a failed one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        std::u16string longer(size_t(length) + 1, u'\0');
        status = U_ZERO_ERROR;
        udat_format(f, moment * 1000.0, reinterpret_cast<UChar*>(longer.data()), length + 1, nullptr, &status);
        return U_SUCCESS(status) ? toUTF8(reinterpret_cast<const UChar*>(longer.data()), length) : std::string();
    }
    // A text of exactly 256 units has no terminator but still counts as success; toUTF8 goes by
    // the length, so nothing is lost.
    return U_SUCCESS(status) ? toUTF8(text, length) : std::string();
}

// 0 and any number above 4 become UDAT_NONE, which leaves that half, date or time, out of the
// text.
UDateFormatStyle icuStyle(unsigned long style) {
    switch (style) {
        case 1: return UDAT_SHORT;
        case 2: return UDAT_MEDIUM;
        case 3: return UDAT_LONG;
        case 4: return UDAT_FULL;
        default: return UDAT_NONE;
    }
}

// Opens a formatter only to read the locale's day-half markers, index 0 for AM and 1 for PM. A
// marker that does not fit the buffer gives "".
std::string amPmSymbol(const std::string& locale, int32_t which) {
    Format f = openFormat(UDAT_SHORT, UDAT_NONE, locale, {});
    if (!f) return {};
    UChar text[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_getSymbols(f.get(), UDAT_AM_PMS, which, text, 64, &status);
    return U_SUCCESS(status) ? toUTF8(text, length) : std::string();
}

// ---- NSLocale -----------------------------------------------------------------------------

struct Locale : Object {
    std::string identifier;
};

id localeWithIdentifier(id identifier) {
    auto* locale = makeInstance<Locale>("NSLocale");
    locale->identifier = ns::stringValue(identifier);
    return locale;
}
// Makes a new object on each call, from the device's locale at that moment, so two results match
// through isEqual: and not by pointer.
id currentLocale() { return localeWithIdentifier(ns::makeString(device::state().locale)); }
id localeIdentifier(Locale* self, SEL) { return ns::makeString(self->identifier); }
// The class is checked before the cast. Identifiers are compared as plain text, so "en_US" and
// "en-US" are different locales.
bool localeIsEqual(Locale* self, SEL, id other) {
    return isKindOf(other, lookUpClass("NSLocale")) && static_cast<Locale*>(other)->identifier == self->identifier;
}

// Anything that is not an NSLocale, a formatter's unset locale included, means the device's
// locale, read at the time of use.
std::string localeOf(id locale) {
    return isKindOf(locale, lookUpClass("NSLocale")) ? static_cast<Locale*>(locale)->identifier : device::state().locale;
}

// ---- NSDateFormatter ------------------------------------------------------------------------

// A formatter made with init has the current locale and no styles; a
// pattern, once set, takes the place of the styles.
struct DateFormatter : Object {
    Ref<> locale;
    // When set, this decides the output and the two styles below are kept but ignored.
    Ref<> dateFormat;
    unsigned long dateStyle = 0;
    unsigned long timeStyle = 0;
};

id formatterLocale(DateFormatter* self, SEL) { return self->locale ? self->locale.get() : currentLocale(); }
void setFormatterLocale(DateFormatter* self, SEL, id locale) { self->locale = locale; }
unsigned long formatterDateStyle(DateFormatter* self, SEL) { return self->dateStyle; }
// Dropping the pattern makes the last setter win: after the pattern "HH:mm", setting date style 1
// brings back style output, even if the style was 1 before.
void setFormatterDateStyle(DateFormatter* self, SEL, unsigned long s) { self->dateStyle = s; self->dateFormat = nullptr; }
unsigned long formatterTimeStyle(DateFormatter* self, SEL) { return self->timeStyle; }
void setFormatterTimeStyle(DateFormatter* self, SEL, unsigned long s) { self->timeStyle = s; self->dateFormat = nullptr; }
id formatterDateFormat(DateFormatter* self, SEL) { return self->dateFormat; }
// The copy keeps a mutable string from changing the pattern later. It comes back already owned, so
// adopt takes it over without a further retain.
void setFormatterDateFormat(DateFormatter* self, SEL, id pattern) { self->dateFormat = adopt(send<id>(pattern, "copy"_sel)); }

id stringFromDate(DateFormatter* self, SEL, id date) {
    // A non-date gives nil, whereas a date with neither pattern nor styles gives an empty string.
    if (!ns::isDate(date)) return nullptr;
    double moment = static_cast<ns::NSDate*>(date)->secondsSince1970;
    std::string locale = localeOf(self->locale);
    if (self->dateFormat) return ns::makeString(formatPattern(moment, ns::stringValue(self->dateFormat), locale));
    return ns::makeString(formatStyles(moment, self->dateStyle, self->timeStyle, locale));
}
id amSymbol(DateFormatter* self, SEL) { return ns::makeString(amPmSymbol(localeOf(self->locale), 0)); }
id pmSymbol(DateFormatter* self, SEL) { return ns::makeString(amPmSymbol(localeOf(self->locale), 1)); }

// ---- strings and arrays ---------------------------------------------------------------------

struct CloseCollator {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Case-insensitive, accents and all else as the device's language orders them.
long localizedCaseInsensitiveCompare(id self, SEL, id other) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CloseCollator> collator(ucol_open(device::state().locale.c_str(), &status));
    const std::string& a = ns::stringValue(self);
    const std::string& b = ns::stringValue(other);
    // With no collator the order is that of the raw bytes, where case counts: "Z" comes before
    // "a".
    if (U_FAILURE(status)) return a < b ? -1 : a > b ? 1 : 0;
    // Secondary strength weighs base letters and accents but not case: "Apple" equals "apple",
    // while "resume" and "résumé" differ.
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    UCollationResult r = ucol_strcollUTF8(collator.get(), a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

id replacingOccurrences(id self, SEL, id target, id replacement) {
    std::string text = ns::stringValue(self);
    const std::string& what = ns::stringValue(target);
    const std::string& with = ns::stringValue(replacement);
    // An empty target would be found at every position without moving `at` forward, and the loop
    // below would never end.
    if (what.empty()) return ns::makeString(text);
    std::string out;
    for (size_t at = 0;;) {
        size_t found = text.find(what, at);
        if (found == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, found - at) + with;
        // The search goes on behind the match in the original text, so inserted text is never
        // searched: "a" to "aa" turns "aba" into "aabaa".
        at = found + what.size();
    }
    return ns::makeString(out);
}

// A stable sort by a comparison the elements answer (an NSComparisonResult).
id sortedArrayUsingSelector(id self, SEL, SEL comparator) {
    if (!ns::isArray(self)) return nullptr;
    // Sorts a copy, so the receiver keeps its order, and the copy's references hold the elements
    // while their own comparison methods run.
    std::vector<Ref<>> items = static_cast<ns::NSArray*>(self)->items;
    // Only a negative answer puts a before b; elements that compare as 0 stay in their old order.
    // The comparator must be a consistent ordering, as std::stable_sort requires.
    std::stable_sort(items.begin(), items.end(),
                     [comparator](const Ref<>& a, const Ref<>& b) { return send<long>(a.get(), comparator, b.get()) < 0; });
    return ns::makeArray(std::move(items));
}

}  // namespace

std::string formatPattern(double moment, std::string_view pattern, const std::string& locale) {
    Format f = openFormat(UDAT_PATTERN, UDAT_PATTERN, locale, pattern);
    return format(f.get(), moment);
}

std::string formatStyles(double moment, unsigned long dateStyle, unsigned long timeStyle, const std::string& locale) {
    // Neither half is wanted, so no formatter is opened.
    if (dateStyle == 0 && timeStyle == 0) return {};
    // The arguments change places here: date style 2 with time style 1 opens as UDAT_SHORT time,
    // UDAT_MEDIUM date.
    Format f = openFormat(icuStyle(timeStyle), icuStyle(dateStyle), locale, {});
    return format(f.get(), moment);
}

// Asked of ICU's relative formatter as one day back, since its relative date
// style measures from the host's clock, not the device's.
std::string formatYesterday(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    URelativeDateTimeFormatter* f = ureldatefmt_open(locale.c_str(), nullptr, UDAT_STYLE_LONG,
                                                     UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, &status);
    UChar text[64];
    // This call prefers a word where the language has one, so -1 day gives "Yesterday" and not "1
    // day ago".
    int32_t length = U_SUCCESS(status) ? ureldatefmt_format(f, -1.0, UDAT_REL_UNIT_DAY, text, 64, &status) : 0;
    ureldatefmt_close(f);
    return U_SUCCESS(status) ? toUTF8(text, length) : std::string();
}

double startOfDay(double moment) {
    std::u16string zone = toUTF16(device::state().timeZone);
    UErrorCode status = U_ZERO_ERROR;
    UCalendar* calendar = ucal_open(reinterpret_cast<const UChar*>(zone.data()), int32_t(zone.size()),
                                    device::state().locale.c_str(), UCAL_GREGORIAN, &status);
    if (U_FAILURE(status)) {
        ucal_close(calendar);
        // Without a calendar the day is cut at UTC midnight: 90000 loses its remainder of 3600 and
        // gives 86400.
        return moment - std::fmod(moment, 86400.0);
    }
    ucal_setMillis(calendar, moment * 1000.0, &status);
    // Clearing the local clock fields, rather than subtracting a multiple of 86400, stays right on
    // days of 23 or 25 hours. In UTC, 90061 is 01:01:01 on the second day and becomes 86400.
    for (UCalendarDateFields field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND})
        ucal_set(calendar, field, 0);
    // Reading the time back makes ICU work out the moment from the changed fields, so it has to
    // follow the loop.
    double start = ucal_getMillis(calendar, &status) / 1000.0;
    ucal_close(calendar);
    return U_SUCCESS(status) ? start : moment;
}

void registerLocales() {
    // NSLocale stands for the whole group: once it exists, nothing below runs again.
    if (lookUpClass("NSLocale")) return;
    ClassDef<Locale>("NSLocale", "NSObject")
        .classMethod<currentLocale>("currentLocale")
        .classMethod<currentLocale>("autoupdatingCurrentLocale")
        .classMethod<localeWithIdentifier>("localeWithLocaleIdentifier:")
        .method<localeIdentifier>("localeIdentifier")
        .method<localeIsEqual>("isEqual:");
    ClassDef<DateFormatter>("NSDateFormatter", "NSObject")
        .method<formatterLocale>("locale")
        .method<setFormatterLocale>("setLocale:")
        .method<formatterDateStyle>("dateStyle")
        .method<setFormatterDateStyle>("setDateStyle:")
        .method<formatterTimeStyle>("timeStyle")
        .method<setFormatterTimeStyle>("setTimeStyle:")
        .method<formatterDateFormat>("dateFormat")
        .method<setFormatterDateFormat>("setDateFormat:")
        .method<stringFromDate>("stringFromDate:")
        .method<amSymbol>("AMSymbol")
        .method<pmSymbol>("PMSymbol");
    // These add methods to existing classes, so NSString and NSArray have to be registered before
    // this runs.
    ClassDef<Object>(lookUpClass("NSString"))
        .method<localizedCaseInsensitiveCompare>("localizedCaseInsensitiveCompare:")
        .method<replacingOccurrences>("stringByReplacingOccurrencesOfString:withString:");
    ClassDef<Object>(lookUpClass("NSArray")).method<sortedArrayUsingSelector>("sortedArrayUsingSelector:");
}

}  // namespace ns
