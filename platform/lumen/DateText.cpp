// Time and date text (see DateText.h).
#include "DateText.h"

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <memory>
#include <unordered_map>

#include "Device.h"

namespace lum {

namespace {

struct CloseFormat {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using Format = std::unique_ptr<UDateFormat, CloseFormat>;

// Patterns come from settings, so there are only ever a few; the bound only
// guards against a caller that makes up a new one every time.
constexpr size_t kMaxFormats = 64;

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

std::string toUTF8(const UChar* text, int32_t length) {
    std::string out(size_t(length) * 3, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &written, text, length, &status);
    out.resize(U_SUCCESS(status) ? size_t(written) : 0);
    return out;
}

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

// Formatters by locale, zone and pattern, made on first use.
UDateFormat* formatFor(std::string_view pattern) {
    static auto* formats = new std::unordered_map<std::string, Format>;
    const device::State& state = device::state();
    std::string key = state.locale + '\n' + state.timeZone + '\n' + std::string(pattern);
    auto found = formats->find(key);
    if (found != formats->end()) return found->second.get();
    Format made = openFormat(state.locale, state.timeZone, pattern);
    if (!made) return nullptr;
    if (formats->size() >= kMaxFormats) formats->clear();
    return formats->emplace(std::move(key), std::move(made)).first->second.get();
}

}  // namespace

std::string formatMoment(double secondsSince1970, std::string_view pattern) {
    UDateFormat* format = formatFor(pattern);
    if (!format) return {};
    std::u16string text(64, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_format(format, secondsSince1970 * 1000.0, reinterpret_cast<UChar*>(text.data()),
                                 int32_t(text.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {  // a pattern with long literal text
        text.resize(size_t(length));
        status = U_ZERO_ERROR;
        udat_format(format, secondsSince1970 * 1000.0, reinterpret_cast<UChar*>(text.data()), length, nullptr,
                    &status);
    }
    return U_SUCCESS(status) ? toUTF8(reinterpret_cast<const UChar*>(text.data()), length) : std::string();
}

std::string formatNow(std::string_view pattern) { return formatMoment(device::now(), pattern); }

}  // namespace lum
