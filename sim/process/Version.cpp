// Debian versions (see Version.h).
#include "Version.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace sim {

namespace {

// Views into the version text given to split, so they must not outlive it. A missing revision is
// empty too, just like a missing epoch.
struct Parts {
    std::string_view epoch, upstream, revision;  // epoch "" when none is given
};

// The epoch ends at the first colon and the revision starts after the last hyphen, so "1:2.0-3-4"
// splits into "1", "2.0-3" and "4". Nothing is checked here: ":1.0" and "1.0" both give an empty
// epoch, which is why versionFault looks for the colon in the text itself.
Parts split(std::string_view text) {
    Parts parts;
    size_t colon = text.find(':');
    if (colon != std::string_view::npos) parts.epoch = text.substr(0, colon), text.remove_prefix(colon + 1);
    size_t hyphen = text.rfind('-');
    parts.upstream = text.substr(0, hyphen);
    if (hyphen != std::string_view::npos) parts.revision = text.substr(hyphen + 1);
    return parts;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// An epoch of digits as a number; LLONG_MAX for anything else, which only
// a version already refused can hold.
long long epochValue(std::string_view epoch) {
    if (epoch.empty()) return 0;
    long long value = 0;
    for (char c : epoch) {
        // The size is tested before each multiplication, so the value cannot overflow a long long.
        // The result may still exceed INT_MAX: "2147483648" comes back as that number, and
        // versionFault refuses it.
        if (!isDigit(c) || value > INT_MAX) return LLONG_MAX;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Where a character sorts among non-digits: '~' first, the end and digits
// next, then letters, then everything else.
int weight(std::string_view s, size_t i) {
    if (i >= s.size() || isDigit(s[i])) return 0;
    char c = s[i];
    if (c == '~') return -1;
    if (std::isalpha(static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
    // Adding 256 lifts these above every letter: "+" weighs 299 and "z" 122.
    return static_cast<unsigned char>(c) + 256;
}

// Compares a non-digit run and then a number, in turn, until both texts end. Only the sign of the
// result has a meaning.
int compareRuns(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // Goes on while either side still has a non-digit, the other side then weighing 0. So
        // "1.0~rc1" sorts before "1.0" (-1 against 0), and "1.0a" after it. A non-digit never
        // weighs 0, so equal weights mean both sides have one, and both can step on.
        while ((i < a.size() && !isDigit(a[i])) || (j < b.size() && !isDigit(b[j]))) {
            int wa = weight(a, i), wb = weight(b, j);
            if (wa != wb) return wa - wb;
            ++i, ++j;
        }
        while (i < a.size() && a[i] == '0') ++i;
        while (j < b.size() && b[j] == '0') ++j;
        // Counts only if both numbers have the same number of digits; otherwise the longer is
        // greater, leading zeros being gone. For "10" against "9" the first difference is
        // negative, but "10" has a digit left and wins.
        int firstDifference = 0;
        for (; i < a.size() && j < b.size() && isDigit(a[i]) && isDigit(b[j]); ++i, ++j)
            if (!firstDifference) firstDifference = a[i] - b[j];
        if (i < a.size() && isDigit(a[i])) return 1;
        if (j < b.size() && isDigit(b[j])) return -1;
        if (firstDifference) return firstDifference;
    }
    return 0;
}

}  // namespace

// Gives the first fault found, or "" for a version that can be used. Tests of what is missing come
// before those of the characters, so the message names the plainer fault.
std::string versionFault(std::string_view text) {
    if (text.empty()) return "the version is empty";
    if (std::any_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }))
        return "the version has spaces in it";
    Parts parts = split(text);
    if (text.find(':') != std::string_view::npos) {
        if (parts.epoch.empty()) return "the epoch is empty";
        if (!std::all_of(parts.epoch.begin(), parts.epoch.end(), isDigit)) return "the epoch is not a number";
        if (epochValue(parts.epoch) > INT_MAX) return "the epoch is too big";
        if (parts.upstream.empty() && parts.revision.empty()) return "nothing follows the epoch's colon";
    }
    if (text.find('-') != std::string_view::npos && parts.revision.empty()) return "the revision is empty";
    if (parts.upstream.empty()) return "the upstream version is empty";
    if (!isDigit(parts.upstream.front())) return "the version does not begin with a digit";
    // A hyphen is allowed here because split cuts at the last one and leaves earlier ones in the
    // upstream part. A colon is not, so "1:2:3" is refused for its second one.
    auto upstreamChar = [](char c) { return isAlnum(c) || c == '.' || c == '+' || c == '~' || c == '-'; };
    if (!std::all_of(parts.upstream.begin(), parts.upstream.end(), upstreamChar))
        return "the upstream version holds a character other than letters, digits and . + ~ -";
    auto revisionChar = [](char c) { return isAlnum(c) || c == '.' || c == '+' || c == '~'; };
    if (!std::all_of(parts.revision.begin(), parts.revision.end(), revisionChar))
        return "the revision holds a character other than letters, digits and . + ~";
    return "";
}

// The epoch outranks everything after it: "1:0.5" is newer than "2.0", whose epoch counts as 0. A
// missing revision equals "0", so "1.0" and "1.0-0" compare as the same though their texts differ.
int compareVersions(std::string_view a, std::string_view b) {
    Parts x = split(a), y = split(b);
    long long ex = epochValue(x.epoch), ey = epochValue(y.epoch);
    if (ex != ey) return ex < ey ? -1 : 1;
    if (int c = compareRuns(x.upstream, y.upstream)) return c;
    return compareRuns(x.revision, y.revision);
}

}  // namespace sim
