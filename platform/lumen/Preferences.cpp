// LUMPreferences (see Preferences.h). Each reader also notes what it opened
// and read in the process journal, which the simulator's inspector shows.
#include "Preferences.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ClassDef.h"
#include "Device.h"
#include "Journal.h"
#include "PropertyList.h"
#include "Values.h"

namespace lum {

using namespace rt;
using ns::NSNumber;

namespace {

// Reads a settings domain once into a dictionary and answers typed reads from that copy, so later
// changes to the file are not seen by an existing reader. A typed read looks the key up, runs the
// converter for its type, falls back to the caller's default when the converter refuses, and
// journals the result it returns. The initializer must run before any read, since it is what fills
// the dictionary. Opening and destroying a reader are journaled as well.
struct LUMPreferences : Object {
    Ref<> values;  // the domain as read at init; an empty dictionary at worst
    ~LUMPreferences() override { journal(JournalEntry(JournalEntry::Kind::readerClosed)); }
};

bool isPlainName(const std::string& identifier) {
    return !identifier.empty() && identifier.front() != '.' && identifier.find('/') == std::string::npos;
}

// Which file a path held when it was looked at. Every write replaces the
// file whole, so a rewrite shows as another inode, size or change time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const FileIdentity& o) const {
        auto same = [](timespec a, timespec b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
        return device == o.device && inode == o.inode && size == o.size && same(modified, o.modified) &&
               same(changed, o.changed);
    }
};

std::optional<FileIdentity> identityOf(const std::string& devicePath) {
    std::optional<std::filesystem::path> host = device::hostPath(devicePath);
    struct stat st;
    if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed in the clock tick still running may change again with the
// same change time (and, its old inode freed, the same inode and size), so
// its identity proves nothing until the tick is over.
bool changedBeforeThisTick(const FileIdentity& identity) {
    timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const timespec& c = identity.changed;
    return c.tv_sec < now.tv_sec || (c.tv_sec == now.tv_sec && c.tv_nsec < now.tv_nsec);
}

id parseDomainFile(const std::string& identifier, const std::string& devicePath) {
    id read = ns::readPropertyListFile(devicePath);
    JournalEntry parsed(JournalEntry::Kind::domainFileRead);
    parsed.name = identifier;
    journal(std::move(parsed));
    return ns::isDictionary(read) ? read : nullptr;
}

// A domain's file is read once for all the readers of a process while it
// stays the same file, as the device's preferences store keeps a domain for
// its clients: the sixteen loaders of a start share one read.
struct KnownDomain {
    std::optional<FileIdentity> identity;  // nothing: read again next time
    Ref<> values;                          // nothing for a file that is no dictionary
};

id readDomain(const std::string& identifier) {
    if (!isPlainName(identifier)) return nullptr;
    std::string path = "/var/mobile/Library/Preferences/" + identifier + ".plist";
    static auto* domains = new std::map<std::filesystem::path, KnownDomain>;
    KnownDomain& known = (*domains)[device::root() / identifier];
    std::optional<FileIdentity> identity = identityOf(path);
    if (!identity || known.identity != identity) {
        known.values = parseDomainFile(identifier, path);
        known.identity = identity && changedBeforeThisTick(*identity) ? identity : std::nullopt;
    }
    return known.values;
}

id initWithIdentifier(LUMPreferences* self, SEL, id identifier) {
    const std::string& name = ns::stringValue(identifier);
    id domain = readDomain(name);
    // Always a dictionary from here on, which is what lets stored() cast without a check.
    self->values = domain ? domain : static_cast<id>(ns::makeDictionary());
    // Journaled even when no domain could be read, under the name exactly as it was asked for.
    JournalEntry opened(JournalEntry::Kind::readerOpened);
    opened.name = name;
    journal(std::move(opened));
    return self;
}

id stored(LUMPreferences* self, id key) { return static_cast<ns::NSDictionary*>(self->values.get())->find(key); }

void noteRead(id key, const char* type, id value) {
    JournalEntry read(JournalEntry::Kind::settingRead);
    read.name = ns::stringValue(key);
    read.note = type;
    read.value = value;
    journal(std::move(read));
}

const NSNumber* asNumber(id value) { return ns::isNumber(value) ? static_cast<NSNumber*>(value) : nullptr; }

// Tells which member of the number holds its value: real for these two kinds, integer for the
// others, Booleans included.
bool isReal(const NSNumber* n) {
    return n->kind == NSNumber::Kind::floating || n->kind == NSNumber::Kind::doubleFloat;
}

// A number the string spells out entirely (spaces around it allowed).
bool parseReal(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    double value = std::strtod(begin, &end);
    // No digits at all, as in an empty string, leaves end at begin; "1e400" overflows and is
    // refused here too.
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n') ++end;
    // Anything left after the number refuses the whole text: "12 " is 12, but "12abc" is no
    // number.
    if (*end != '\0') return false;
    out = value;
    return true;
}

bool realToInteger(double value, long& out) {
    // The bound is 2 to the 63rd, one more than the largest 64-bit integer, so the upper test
    // excludes it while the lower one admits its negative, which does fit. Converting a value
    // outside the range, or NaN, would be undefined behaviour.
    if (!std::isfinite(value) || value >= 9.2233720368547758e18 || value < -9.2233720368547758e18) return false;
    out = long(value);
    return true;
}

bool convertBool(id value, bool& out) {
    if (const NSNumber* n = asNumber(value)) {
        out = isReal(n) ? n->real != 0 : n->integer != 0;
        return true;
    }
    if (!ns::isString(value)) return false;
    std::string word = ns::stringValue(value);
    // The cast matters: tolower is undefined for negative values, which bytes of non-ASCII text
    // can be where char is signed.
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (word == "yes" || word == "true") return out = true, true;
    if (word == "no" || word == "false") return out = false, true;
    double number;
    // Words are tried first, then numbers, so "0.0" reads false and "2" reads true, while "maybe"
    // is refused.
    if (!parseReal(word, number)) return false;
    out = number != 0;
    return true;
}

bool convertInteger(id value, long& out) {
    if (const NSNumber* n = asNumber(value)) {
        // Integers are copied directly, since a detour through double would lose digits beyond 53
        // bits.
        if (!isReal(n)) return out = long(n->integer), true;
        return realToInteger(n->real, out);
    }
    double number;
    return ns::isString(value) && parseReal(ns::stringValue(value), number) && realToInteger(number, out);
}

bool convertReal(id value, double& out) {
    if (const NSNumber* n = asNumber(value)) {
        out = isReal(n) ? n->real : double(n->integer);
        return true;
    }
    return ns::isString(value) && parseReal(ns::stringValue(value), out);
}

id boxed(bool v) { return ns::makeBool(v); }
id boxed(long v) { return ns::makeInteger(v); }
id boxed(float v) { return ns::makeFloat(v); }
id boxed(double v) { return ns::makeDouble(v); }

// Convert is one of the converters above. A float read converts into a double first, because
// convertReal writes a double, and is narrowed only afterwards.
template <class T, bool (*Convert)(id, std::conditional_t<std::is_same_v<T, float>, double, T>&)>
T typedRead(LUMPreferences* self, id key, T fallback, const char* type) {
    std::conditional_t<std::is_same_v<T, float>, double, T> converted{};
    // A stored "12.9" read as an integer becomes 12; a stored "abc" gives the fallback. The
    // journal line that follows holds this final result, so it does not tell a default from a
    // stored value.
    T result = Convert(stored(self, key), converted) ? T(converted) : fallback;
    noteRead(key, type, boxed(result));
    return result;
}

bool boolForKeyDefault(LUMPreferences* self, SEL, id key, bool fallback) {
    return typedRead<bool, convertBool>(self, key, fallback, "Boolean");
}
long integerForKeyDefault(LUMPreferences* self, SEL, id key, long fallback) {
    return typedRead<long, convertInteger>(self, key, fallback, "integer");
}
float floatForKeyDefault(LUMPreferences* self, SEL, id key, float fallback) {
    return typedRead<float, convertReal>(self, key, fallback, "float");
}
double doubleForKeyDefault(LUMPreferences* self, SEL, id key, double fallback) {
    return typedRead<double, convertReal>(self, key, fallback, "double");
}
bool boolForKey(LUMPreferences* self, SEL, id key) { return typedRead<bool, convertBool>(self, key, false, "Boolean"); }

// The kind an object default asks for, so a stored value of another kind
// can be told apart.
bool sameKind(id a, id b) {
    // The first kind that fits a decides, and b must then be of that kind too. Subclasses count,
    // so a mutable array matches a plain one.
    for (const char* kind : {"NSString", "NSArray", "NSDictionary", "NSNumber", "NSData", "NSDate"})
        if (isKindOf(a, lookUpClass(kind))) return isKindOf(b, lookUpClass(kind));
    // A default of none of these kinds sets no condition, so any stored value passes.
    return true;
}

id objectForKeyDefault(LUMPreferences* self, SEL, id key, id fallback) {
    id value = stored(self, key);
    id result = fallback;
    // With a string default, a stored 5 fails this test and comes back as "5" from the next
    // branch. The reverse is not converted: a number default with a stored "5" gives the default.
    if (value && (!fallback || sameKind(fallback, value))) result = value;
    else if (ns::isNumber(value) && ns::isString(fallback)) result = send<id>(value, "stringValue"_sel);
    noteRead(key, "object", result);
    return result;
}

}  // namespace

void registerPreferences() {
    // registerLumen calls this ahead of its own check, so repeated calls have to be stopped here.
    if (lookUpClass("LUMPreferences")) return;
    ClassDef<LUMPreferences>("LUMPreferences", "NSObject")
        .method<initWithIdentifier>("initWithIdentifier:")
        .method<boolForKeyDefault>("boolForKey:default:")
        .method<integerForKeyDefault>("integerForKey:default:")
        .method<floatForKeyDefault>("floatForKey:default:")
        .method<doubleForKeyDefault>("doubleForKey:default:")
        .method<objectForKeyDefault>("objectForKey:default:")
        .method<boolForKey>("boolForKey:");
}

}  // namespace lum
