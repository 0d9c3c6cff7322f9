// Time and date text (see DateText.h).
#include "DateText.h"

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Device.h"

namespace lum {

namespace {

struct CloseFormat {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using Format = std::unique_ptr<UDateFormat, CloseFormat>;

std::u16string toUTF16(std::string_view text, bool& ok) {
    std::u16string out(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &length, text.data(),
                  int32_t(text.size()), &status);
    ok = U_SUCCESS(status);
    out.resize(ok ? size_t(length) : 0);
    return out;
}

// Into a buffer kept from call to call, so that a tick's text costs no allocation here.
std::string_view toUTF8(const UChar* text, int32_t length) {
    static auto* kept = new std::string;
    kept->resize(size_t(length) * 3);
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(kept->data(), int32_t(kept->size()), &written, text, length, &status);
    return U_SUCCESS(status) ? std::string_view(kept->data(), size_t(written)) : std::string_view();
}

// Patterns come from settings, so there are only ever a few; the bound only
// guards against a caller that makes up a new one every time.
constexpr size_t kMaxFormats = 64;

Format openFormat(const std::string& locale, const std::string& zone, std::string_view pattern) {
    bool patternOk = false, zoneOk = false;
    std::u16string uPattern = toUTF16(pattern, patternOk);
    std::u16string uZone = toUTF16(zone, zoneOk);
    if (!patternOk || !zoneOk) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(),
                                    reinterpret_cast<const UChar*>(uZone.data()), int32_t(uZone.size()),
                                    reinterpret_cast<const UChar*>(uPattern.data()), int32_t(uPattern.size()),
                                    &status);
    if (U_FAILURE(status)) {
        udat_close(format);
        return nullptr;
    }
    return Format(format);
}

// The formatters made so far, for the device's locale and zone as they were
// when they were made; a change of either starts afresh. Found by pattern
// with no allocation, the last one used first: a lock-screen tick asks for
// the same two patterns every second.
struct Formats {
    std::string locale, zone;
    std::vector<std::pair<std::string, Format>> byPattern;

    UDateFormat* find(std::string_view pattern) {
        const device::State& state = device::state();
        if (state.locale != locale || state.timeZone != zone) {
            byPattern.clear();
            locale = state.locale;
            zone = state.timeZone;
        }
        for (size_t i = 0; i < byPattern.size(); ++i) {
            if (byPattern[i].first != pattern) continue;
            if (i > 0) std::swap(byPattern[i], byPattern[i - 1]);  // the ones in use drift to the front
            return byPattern[i > 0 ? i - 1 : 0].second.get();
        }
        Format made = openFormat(locale, zone, pattern);
        if (!made) return nullptr;
        if (byPattern.size() >= kMaxFormats) byPattern.pop_back();
        byPattern.emplace(byPattern.begin(), std::string(pattern), std::move(made));
        return byPattern.front().second.get();
    }
};

Formats& formats() {
    static auto* kept = new Formats;
    return *kept;
}

}  // namespace

std::string_view formatMoment(double secondsSince1970, std::string_view pattern) {
    UDateFormat* format = formats().find(pattern);
    if (!format) return {};
    UChar text[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_format(format, secondsSince1970 * 1000.0, text, int32_t(std::size(text)), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {  // a pattern with long literal text
        std::u16string longer(size_t(length), u'\0');
        status = U_ZERO_ERROR;
        udat_format(format, secondsSince1970 * 1000.0, reinterpret_cast<UChar*>(longer.data()), length, nullptr,
                    &status);
        return U_SUCCESS(status) ? toUTF8(reinterpret_cast<const UChar*>(longer.data()), length) : std::string_view();
    }
    return U_SUCCESS(status) ? toUTF8(text, length) : std::string_view();
}

std::string_view formatNow(std::string_view pattern) { return formatMoment(device::now(), pattern); }

}  // namespace lum
