// Foundation's value classes (see Values.h) and what Foundation adds to
// NSObject: description, copying and key-value access.
#include "Values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>

#include "Boxing.h"
#include "Device.h"
#include "Foundation.h"

namespace ns {

using namespace rt;

namespace {

// Each call looks the class up by name again; the tests that run on every value use
// isKindOfValueClass instead, which keeps the class once found.
Class cls(const char* name) { return lookUpClass(name); }

std::string hexAddress(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// Length in UTF-16 units, as the platform counts a string's length.
unsigned long utf16Length(const std::string& s) {
    // The lead byte of each UTF-8 sequence gives its width. Sequences of up to three bytes are one
    // UTF-16 unit, and four-byte ones need a surrogate pair, so they count as 2. A one-byte, a
    // two-byte and a four-byte character make 7 bytes but a length of 1 + 1 + 2 = 4. The walk
    // expects whole sequences, since it steps by width without looking at the bytes between.
    unsigned long n = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t width = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n += width == 4 ? 2 : 1;
        i += width;
    }
    return n;
}

// ---- NSObject additions ----------------------------------------------------

id objectDescription(id self, SEL) {
    // Gives the form "<ClassName: address>". Classes with something better to show register their
    // own "description" over this one.
    return makeString("<" + std::string(className(classOf(self))) + ": " + hexAddress(self) + ">");
}
id classDescription(id self, SEL) { return makeString(className(static_cast<Class>(self))); }
// "copy" and "mutableCopy" only forward to the zone methods with a nil zone, so a class becomes
// copyable by registering copyWithZone: or mutableCopyWithZone: alone. The result is owned by the
// caller, as those methods retain what they return.
id copyObject(id self, SEL) { return send<id>(self, "copyWithZone:"_sel, static_cast<id>(nullptr)); }
id mutableCopyObject(id self, SEL) { return send<id>(self, "mutableCopyWithZone:"_sel, static_cast<id>(nullptr)); }

// Builds the middle of a setter's name: "name" becomes "Name", which kvcSetValueForKey turns into
// "setName:". Only an ASCII small first letter changes; a key such as "_x" or an empty one comes
// back as it was.
std::string capitalised(const std::string& key) {
    std::string out = key;
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
    return out;
}

// Because this is marked noreturn and raises, the key-value functions may end with a call to it
// and need no return value after it.
[[noreturn]] void unknownKey(id self, const std::string& key) {
    raise("NSUnknownKeyException", "[<" + std::string(className(classOf(self))) + " " + hexAddress(self) +
                                       "> valueForUndefinedKey:]: this class is not key value coding-compliant for the key " +
                                       key + ".");
}

// Tries a getter method named exactly like the key first, then the instance variables, and raises
// NSUnknownKeyException when neither exists. The result is boxed into an object whatever the
// getter or variable holds.
id kvcValueForKey(id self, SEL, id keyObject) {
    const std::string& key = stringValue(keyObject);
    SEL getter = selector(key);
    // An encoding lists the return type, then the receiver "@" and the selector ":", then the
    // arguments. Ending in "@:" therefore means the method takes no arguments: "@@:" is accepted,
    // while "v@:@" is passed over, since calling it here would leave its argument unset.
    if (const char* types = methodTypeEncoding(classOf(self), getter); types && std::string_view(types).ends_with("@:"))
        return callGetterBoxed(self, getter, types);
    // The underscored variable wins over the plain one: for the key "name", "_name" is looked for
    // before "name".
    for (const std::string& name : {"_" + key, key})
        if (const Ivar* ivar = ivarNamed(classOf(self), name)) return ivarBoxed(self, *ivar);
    unknownKey(self, key);
}

// Mirrors kvcValueForKey for writing: a "set...:" method first, then the variables "_key" and
// "key". A setter or variable that can't take the value reports false and the search goes on, so
// the exception comes only after all of them have failed.
void kvcSetValueForKey(id self, SEL, id value, id keyObject) {
    const std::string& key = stringValue(keyObject);
    SEL setter = selector("set" + capitalised(key) + ":");
    if (const char* types = methodTypeEncoding(classOf(self), setter))
        if (callSetterUnboxed(self, setter, types, value)) return;
    for (const std::string& name : {"_" + key, key})
        if (const Ivar* ivar = ivarNamed(classOf(self), name))
            if (setIvarUnboxed(self, *ivar, value)) return;
    unknownKey(self, key);
}

// ---- NSString --------------------------------------------------------------

NSString* string(id s) { return static_cast<NSString*>(s); }

// A null C string gives nil instead of reaching makeString, whose string_view can't be built from
// a null pointer.
id stringWithUTF8String(const char* text) { return text ? makeString(text) : nullptr; }
id emptyString() { return makeString(""); }
id stringWithString(id other) { return makeString(stringValue(other)); }
// The pointer refers to the string object's own storage. It is good only while the object lives
// and, for a mutable string, until its text next changes.
const char* utf8String(NSString* self, SEL) { return self->utf8.c_str(); }
unsigned long stringLength(NSString* self, SEL) { return utf16Length(self->utf8); }
bool isEqualToString(NSString* self, SEL, id other) { return isString(other) && string(other)->utf8 == self->utf8; }
bool stringIsEqual(NSString* self, SEL, id other) { return isString(other) && string(other)->utf8 == self->utf8; }
// Hashes the same bytes that isEqual: compares, so equal strings have equal hashes, whether
// mutable or not.
unsigned long stringHash(NSString* self, SEL) { return std::hash<std::string>()(self->utf8); }
id stringSelf(NSString* self, SEL) { return self; }
// An immutable string can stand for its own copy, so it is only retained. A mutable one must be
// copied into a new NSString, or later appends would show through the copy. Both branches retain,
// because the caller owns the result.
id stringCopy(NSString* self, SEL, id) {
    return retain(isKindOf(self, cls("NSMutableString")) ? makeString(self->utf8) : self);
}
// Mutable and immutable strings share one C++ type; the runtime class given to makeInstance is
// what makes this one mutable. The text is always duplicated, even when the receiver is itself
// immutable.
id stringMutableCopy(NSString* self, SEL, id) {
    NSString* s = makeInstance<NSString>("NSMutableString");
    s->utf8 = self->utf8;
    return retain(s);
}
// As on the device, nothing is contained in anything: an empty string gives NO.
bool containsString(NSString* self, SEL, id part) {
    const std::string& needle = stringValue(part);
    return !needle.empty() && self->utf8.find(needle) != std::string::npos;
}
bool hasPrefix(NSString* self, SEL, id part) { return self->utf8.starts_with(stringValue(part)); }
bool hasSuffix(NSString* self, SEL, id part) { return self->utf8.ends_with(stringValue(part)); }
// Changes ASCII letters only. Bytes of multi-byte UTF-8 sequences are all outside 'A' to 'Z', so
// they pass through intact and the byte length stays the same.
id lowercaseString(NSString* self, SEL) {
    std::string out = self->utf8;
    for (char& c : out) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return makeString(out);
}
id uppercaseString(NSString* self, SEL) {
    std::string out = self->utf8;
    for (char& c : out) if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return makeString(out);
}
id appending(NSString* self, SEL, id other) { return makeString(self->utf8 + stringValue(other)); }
// Trailing slashes are dropped first, but the last remaining character is kept so that the root
// survives. "/a/b/" becomes "/a/b", whose last slash is at 2, giving "b"; "/" and "///" both give
// "/"; a path with no slash is returned whole.
id lastPathComponent(NSString* self, SEL) {
    std::string p = self->utf8;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    return makeString(slash == std::string::npos || p == "/" ? p : p.substr(slash + 1));
}
// Works on the last component, so a dot in a folder name is not taken for an extension.
// "/a/b.tar.gz" gives "gz". A dot at position 0, as in ".profile", marks a hidden name and gives
// the empty string, as does a name with no dot.
id pathExtension(NSString* self, SEL) {
    std::string last = string(lastPathComponent(self, nullptr))->utf8;
    size_t dot = last.rfind('.');
    return makeString(dot == std::string::npos || dot == 0 ? "" : last.substr(dot + 1));
}
id deletingPathExtension(NSString* self, SEL) {
    const std::string& p = self->utf8;
    size_t slash = p.rfind('/');
    size_t dot = p.rfind('.');
    // After a slash, a dot counts only if at least one character stands between the two. In
    // "/a.b/c" the dot at 2 is before the slash at 4, and in "/a/.x" the dot at 3 directly follows
    // the slash at 2, so both stay whole; "a/b.txt" has slash 1 and dot 3 and becomes "a/b".
    bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return makeString(has ? p.substr(0, dot) : p);
}
// Joins with exactly one slash at the seam: "a/" and "/b" give "a/b". The root must not gain a
// second slash, so "/" and "b" give "/b", and an empty receiver yields the part alone, without
// turning it into an absolute path. Slashes at the end of the part are kept.
id appendingPathComponent(NSString* self, SEL, id part) {
    std::string p = self->utf8;
    std::string c = stringValue(part);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    while (!c.empty() && c.front() == '/') c.erase(0, 1);
    if (c.empty()) return makeString(p);
    return makeString(p.empty() ? c : p == "/" ? p + c : p + "/" + c);
}
// Text with n separators gives n + 1 parts, empty ones included: "a,,b," split at "," gives "a",
// "", "b" and "". A receiver in which the separator is not found gives one part holding all of it.
id componentsSeparatedBy(NSString* self, SEL, id separator) {
    const std::string& sep = stringValue(separator);
    std::vector<Ref<>> parts;
    size_t start = 0;
    // An empty separator must be caught before the loop: find would succeed at start each time and
    // start would never advance, so the loop would not end.
    if (sep.empty()) return makeArray({Ref<>(self)});
    for (;;) {
        size_t at = self->utf8.find(sep, start);
        parts.emplace_back(makeString(self->utf8.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        start = at + sep.size();
    }
    return makeArray(std::move(parts));
}
// strtol skips leading white space and stops at the first character that is no digit, so "12abc"
// reads as 12 and "abc" as 0. Values out of range are clamped to the limits of long.
long stringIntegerValue(NSString* self, SEL) { return std::strtol(self->utf8.c_str(), nullptr, 10); }
int stringIntValue(NSString* self, SEL) { return int(std::strtol(self->utf8.c_str(), nullptr, 10)); }
double stringDoubleValue(NSString* self, SEL) { return std::strtod(self->utf8.c_str(), nullptr); }
float stringFloatValue(NSString* self, SEL) { return float(std::strtod(self->utf8.c_str(), nullptr)); }
// As the platform reads it: a leading Y, y, T, t or a non-zero digit, after spaces and a sign.
bool stringBoolValue(NSString* self, SEL) {
    // The terminating zero byte of c_str ends each skip loop. " +007" passes the space, the sign
    // and two zeros, stops at '7' and is YES; "0" runs to the end and is NO; "0.5" stops at the
    // point and is NO.
    const char* p = self->utf8.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+' || *p == '-') ++p;
    while (*p == '0') ++p;
    return *p == 'Y' || *p == 'y' || *p == 'T' || *p == 't' || (*p >= '1' && *p <= '9');
}
// Orders by bytes, which for UTF-8 is also code point order; no locale or case folding takes part.
// The result is narrowed to -1, 0 or 1, the values of NSComparisonResult, as std::string::compare
// promises only a sign.
long compareStrings(NSString* self, SEL, id other) {
    int c = self->utf8.compare(stringValue(other));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
void appendString(NSString* self, SEL, id other) { self->utf8 += stringValue(other); }
void setString(NSString* self, SEL, id other) { self->utf8 = stringValue(other); }

// ---- NSNumber --------------------------------------------------------------

NSNumber* number(id n) { return static_cast<NSNumber*>(n); }

// Immutable values are their own copies; a copy is owned by whoever asked for it.
template <class T>
id selfCopy(T* self, SEL, id) { return retain(self); }

// Tells whether a class, not an instance, is the base or derives from it: a class object is an
// instance of its metaclass, so the test is made against the base's metaclass. Class methods
// inherited by a mutable subclass use this to learn which kind of object to build.
bool isClassOrSubclass(Class c, const char* base) { return isKindOf(c, metaclassOf(cls(base))); }

// A number keeps its value in one of two fields, chosen by kind: booleans and integers in integer,
// the two floating kinds in real. Readers go through real() or whole() so that the unused field,
// which holds 0, is never taken for the value.
double real(const NSNumber* n) { return n->kind == NSNumber::Kind::floating || n->kind == NSNumber::Kind::doubleFloat ? n->real : double(n->integer); }
// The cast drops the fraction towards zero, so 2.7 gives 2 and -2.7 gives -2.
long long whole(const NSNumber* n) { return n->kind == NSNumber::Kind::floating || n->kind == NSNumber::Kind::doubleFloat ? (long long)n->real : n->integer; }

id numberWithBool(bool v) { return makeBool(v); }
id numberWithInt(int v) { return makeInteger(v); }
id numberWithInteger(long v) { return makeInteger(v); }
// The value is stored in a signed field by bit pattern, and numberUnsigned casts it back, so the
// full unsigned range survives the round trip: 2^64 - 1 is held as -1 and read back as 2^64 - 1.
id numberWithUnsignedInteger(unsigned long v) { return makeInteger((long long)v); }
id numberWithLongLong(long long v) { return makeInteger(v); }
id numberWithFloat(float v) { return makeFloat(v); }
id numberWithDouble(double v) { return makeDouble(v); }
bool numberBool(NSNumber* self, SEL) { return self->kind == NSNumber::Kind::boolean || self->kind == NSNumber::Kind::integer ? self->integer != 0 : self->real != 0; }
int numberInt(NSNumber* self, SEL) { return int(whole(self)); }
long numberInteger(NSNumber* self, SEL) { return long(whole(self)); }
unsigned long numberUnsigned(NSNumber* self, SEL) { return (unsigned long)whole(self); }
long long numberLongLong(NSNumber* self, SEL) { return whole(self); }
float numberFloat(NSNumber* self, SEL) { return float(real(self)); }
double numberDouble(NSNumber* self, SEL) { return real(self); }
// The answer reflects how the value is stored, not how it was made: numberWithInt: and
// numberWithLongLong: both give "q", since makeInteger keeps one width. "c" is what marks a
// boolean apart from an integer.
const char* numberObjCType(NSNumber* self, SEL) {
    switch (self->kind) {
        case NSNumber::Kind::boolean: return "c";
        case NSNumber::Kind::integer: return "q";
        case NSNumber::Kind::floating: return "f";
        case NSNumber::Kind::doubleFloat: return "d";
    }
    return "q";
}
// Compares by value across kinds, so YES equals 1 and 1 equals 1.0. Two whole numbers are compared
// as integers because doubles can't tell 2^53 from 2^53 + 1; doubles are used only when at least
// one side is floating.
bool numberIsEqual(NSNumber* self, SEL, id other) {
    if (!isNumber(other)) return false;
    NSNumber* o = number(other);
    bool realSelf = self->kind == NSNumber::Kind::floating || self->kind == NSNumber::Kind::doubleFloat;
    bool realOther = o->kind == NSNumber::Kind::floating || o->kind == NSNumber::Kind::doubleFloat;
    return realSelf || realOther ? real(self) == real(o) : self->integer == o->integer;
}
// Hashes the double value whatever the kind, because 1 and 1.0 are equal and must hash alike.
// Large integers that round to the same double merely share a hash.
unsigned long numberHash(NSNumber* self, SEL) { return std::hash<double>()(real(self)); }
id numberDescription(NSNumber* self, SEL) {
    if (self->kind == NSNumber::Kind::boolean || self->kind == NSNumber::Kind::integer)
        return makeString(std::to_string(self->integer));
    // The shortest text that reads back as the same number, as the platform prints 0.1.
    char text[64];
    // A float must be printed through the float overload. Its stored double is the widened value,
    // so 0.1f would otherwise come out as 0.10000000149011612. to_chars writes no terminating
    // zero, hence the explicit length below.
    auto written = self->kind == NSNumber::Kind::floating ? std::to_chars(text, text + sizeof text, float(self->real))
                                                          : std::to_chars(text, text + sizeof text, self->real);
    return makeString(std::string_view(text, size_t(written.ptr - text)));
}
// A value that is not a number is compared as 0. When either side is NaN both tests fail and the
// result is 0, "same".
long compareNumbers(NSNumber* self, SEL, id other) {
    double a = real(self), b = isNumber(other) ? real(number(other)) : 0;
    return a < b ? -1 : a > b ? 1 : 0;
}

// ---- NSArray ---------------------------------------------------------------

NSArray* list(id a) { return static_cast<NSArray*>(a); }
// NSArray and NSMutableArray share one C++ type, so only the runtime class says whether an array
// may change.
bool isMutableArray(id a) { return isKindOf(a, cls("NSMutableArray")); }

id arrayEmpty() { return makeArray(); }
id mutableArrayEmpty() { return makeMutableArray(); }
// Inherited by NSMutableArray, so the receiving class decides which kind is built. The items
// vector is copied, which makes the new array independent of the source, though both hold the same
// item objects. Anything but an array gives an empty one.
id arrayWithArray(Class self, SEL, id other) {
    std::vector<Ref<>> items = isArray(other) ? list(other)->items : std::vector<Ref<>>{};
    return isClassOrSubclass(self, "NSMutableArray") ? makeMutableArray(std::move(items)) : makeArray(std::move(items));
}
id arrayWithObject(id object) { return makeArray({Ref<>(object)}); }
unsigned long arrayCount(NSArray* self, SEL) { return self->items.size(); }
// The index is unsigned, so a negative one arrives as a huge value and fails the same check. For
// three items the message says [0 .. 2]; the cast to long makes an empty array show -1 as its
// upper bound instead of wrapping round.
id objectAtIndex(NSArray* self, SEL, unsigned long i) {
    if (i >= self->items.size())
        raise("NSRangeException", "-[NSArray objectAtIndex:]: index " + std::to_string(i) + " beyond bounds [0 .. " +
                                      std::to_string(long(self->items.size()) - 1) + "]");
    return self->items[i];
}
id firstObject(NSArray* self, SEL) { return self->items.empty() ? nullptr : self->items.front().get(); }
id lastObject(NSArray* self, SEL) { return self->items.empty() ? nullptr : self->items.back().get(); }
// Finds the first item that equal() accepts, so a different object with the same value matches.
// containsObject relies on the all-ones result for "absent"; the two must change together.
unsigned long indexOfObject(NSArray* self, SEL, id object) {
    for (size_t i = 0; i < self->items.size(); ++i)
        if (equal(self->items[i], object)) return i;
    return ~0ul;  // NSNotFound
}
bool containsObject(NSArray* self, SEL, id object) { return indexOfObject(self, nullptr, object) != ~0ul; }
// The receiver stays as it was: the items are copied, the new one is added to the copy, and the
// result is immutable even when the receiver is mutable.
id arrayByAdding(NSArray* self, SEL, id object) {
    auto items = self->items;
    items.emplace_back(object);
    return makeArray(std::move(items));
}
// The sizes are compared first, which also keeps the index valid for both arrays in the loop.
// Whether either side is mutable makes no difference.
bool arrayIsEqual(NSArray* self, SEL, id other) {
    if (!isArray(other) || list(other)->items.size() != self->items.size()) return false;
    for (size_t i = 0; i < self->items.size(); ++i)
        if (!equal(self->items[i], list(other)->items[i])) return false;
    return true;
}
// A mutable receiver is copied so that later changes to it don't reach the copy; an immutable one
// is only retained. The result is owned by the caller either way.
id arrayCopy(NSArray* self, SEL, id) { return retain(isMutableArray(self) ? makeArray(self->items) : self); }
id arrayMutableCopy(NSArray* self, SEL, id) { return retain(makeMutableArray(self->items)); }
id arrayDescription(NSArray* self, SEL) { return makeString(describe(self)); }
void addObject(NSArray* self, SEL, id object) {
    if (!object) raise("NSInvalidArgumentException", "-[NSMutableArray addObject:]: object cannot be nil");
    self->items.emplace_back(object);
}
// An index equal to the count is allowed and appends: with three items, 3 is accepted and 4
// raises.
void insertObjectAtIndex(NSArray* self, SEL, id object, unsigned long i) {
    if (!object || i > self->items.size()) raise("NSRangeException", "-[NSMutableArray insertObject:atIndex:]: bad index or nil object");
    self->items.insert(self->items.begin() + long(i), Ref<>(object));
}
void removeObjectAtIndex(NSArray* self, SEL, unsigned long i) {
    if (i >= self->items.size()) raise("NSRangeException", "-[NSMutableArray removeObjectAtIndex:]: index beyond bounds");
    // Holds the item until the function returns, so that if the array had the last reference, the
    // item is destroyed only after erase has finished and the array is whole again.
    Ref<> keep = self->items[i];
    self->items.erase(self->items.begin() + long(i));
}
void removeObject(NSArray* self, SEL, id object) {
    // The argument may be owned by this array alone. Without this reference, dropping the first
    // match could destroy the object that later comparisons still use. Every equal item goes, not
    // just the first.
    Ref<> keep(object);
    std::erase_if(self->items, [&](const Ref<>& item) { return equal(item, object); });
}
void removeAllObjects(NSArray* self, SEL) {
    // The items are moved out first and released when old goes out of scope, by which time the
    // array is already empty; anything that runs as they are destroyed sees no half-cleared array.
    // The clear() is needed because a moved-from vector has no promised content.
    auto old = std::move(self->items);
    self->items.clear();
}
void addObjectsFromArray(NSArray* self, SEL, id other) {
    if (isArray(other)) for (auto& item : list(other)->items) self->items.push_back(item);
}

// ---- NSDictionary ----------------------------------------------------------

NSDictionary* dict(id d) { return static_cast<NSDictionary*>(d); }
bool isMutableDictionary(id d) { return isKindOf(d, cls("NSMutableDictionary")); }

id dictionaryEmpty() { return makeDictionary(); }
id mutableDictionaryEmpty() { return makeMutableDictionary(); }
// As with arrayWithArray, the receiving class picks the mutable or immutable kind. Entries go in
// one at a time through set, which also fills the index for string keys.
id dictionaryWithDictionary(Class self, SEL, id other) {
    NSDictionary* d = isClassOrSubclass(self, "NSMutableDictionary") ? makeMutableDictionary() : makeDictionary();
    if (isDictionary(other)) for (auto& [k, v] : dict(other)->entries) d->set(k, v);
    return d;
}
unsigned long dictionaryCount(NSDictionary* self, SEL) { return self->entries.size(); }
id dictionaryObjectForKey(NSDictionary* self, SEL, id key) { return self->find(key); }
// Keys come in the order of entries, and allValues walks the same list, so item i of one belongs
// to item i of the other as long as the dictionary is not changed in between.
id allKeys(NSDictionary* self, SEL) {
    std::vector<Ref<>> keys;
    for (auto& [k, v] : self->entries) keys.push_back(k);
    return makeArray(std::move(keys));
}
id allValues(NSDictionary* self, SEL) {
    std::vector<Ref<>> values;
    for (auto& [k, v] : self->entries) values.push_back(v);
    return makeArray(std::move(values));
}
// With equal counts and keys unique on both sides, finding each of this dictionary's pairs in the
// other is enough; the order of the entries doesn't matter.
bool dictionaryIsEqual(NSDictionary* self, SEL, id other) {
    if (!isDictionary(other) || dict(other)->entries.size() != self->entries.size()) return false;
    for (auto& [k, v] : self->entries)
        if (!equal(dict(other)->find(k), v)) return false;
    return true;
}
id dictionaryCopy(NSDictionary* self, SEL, id) {
    if (!isMutableDictionary(self)) return retain(self);
    // Rebuilt through set, not by copying entries alone: find looks string keys up in stringIndex,
    // which would be empty and miss them all.
    NSDictionary* d = makeDictionary();
    for (auto& [k, v] : self->entries) d->set(k, v);
    return retain(d);
}
id dictionaryMutableCopy(NSDictionary* self, SEL, id) {
    NSDictionary* d = makeMutableDictionary();
    for (auto& [k, v] : self->entries) d->set(k, v);
    return retain(d);
}
id dictionaryDescription(NSDictionary* self, SEL) { return makeString(describe(self)); }
// Both arguments are checked before anything is stored, so a raise leaves the dictionary
// unchanged. The "copy" message returns an object the caller owns, and adopt takes that ownership
// over without a further retain, so the key isn't leaked. An immutable string key costs only a
// retain, as it is its own copy.
void setObjectForKey(NSDictionary* self, SEL, id value, id key) {
    if (!key) raise("NSInvalidArgumentException", "-[NSMutableDictionary setObject:forKey:]: key cannot be nil");
    if (!value) raise("NSInvalidArgumentException", "-[NSMutableDictionary setObject:forKey:]: object cannot be nil (key: " + describe(key) + ")");
    // Keys are copied, as the platform does, so a mutable key cannot change under the dictionary.
    self->set(adopt(send<id>(key, "copy"_sel)), value);
}
void removeObjectForKey(NSDictionary* self, SEL, id key) { self->remove(key); }
// Unlike setObject:forKey:, a nil value is no error here but removes the key.
void dictionarySetValueForKey(NSDictionary* self, SEL, id value, id key) {
    if (value) setObjectForKey(self, nullptr, value, key);
    else self->remove(key);
}
// Replaces the key-value lookup every object has from kvcValueForKey: the key names an entry, not
// a method or variable, and a missing one gives nil instead of raising.
id dictionaryValueForKey(NSDictionary* self, SEL, id key) { return self->find(key); }

// ---- NSData, NSDate, NSValue, NSNull, NSError ------------------------------

unsigned long dataLength(NSData* self, SEL) { return self->bytes.size(); }
// Points into the data object's own storage, so the pointer must not outlive the object.
const char* dataBytes(NSData* self, SEL) { return reinterpret_cast<const char*>(self->bytes.data()); }
bool dataIsEqual(NSData* self, SEL, id other) { return isData(other) && static_cast<NSData*>(other)->bytes == self->bytes; }

id dateNow() { return makeDate(device::now()); }
id dateWithInterval(double seconds) { return makeDate(seconds); }
double dateInterval(NSDate* self, SEL) { return self->secondsSince1970; }
// Positive when the receiver is the later date. An argument that is not a date counts as second 0,
// so the result is then the receiver's time since 1970.
double dateIntervalSince(NSDate* self, SEL, id other) {
    return self->secondsSince1970 - (isDate(other) ? static_cast<NSDate*>(other)->secondsSince1970 : 0);
}
bool dateIsEqual(NSDate* self, SEL, id other) { return isDate(other) && static_cast<NSDate*>(other)->secondsSince1970 == self->secondsSince1970; }
id dateDescription(NSDate* self, SEL) { return makeString(describe(self)); }

const char* valueObjCType(NSValue* self, SEL) { return self->types.c_str(); }
bool valueIsEqual(NSValue* self, SEL, id other) {
    if (!isKindOf(other, cls("NSValue"))) return false;
    auto* o = static_cast<NSValue*>(other);
    // The type encodings must match as well as the bytes: two types of the same size can hold
    // identical bytes and still mean different values.
    return o->types == self->types && o->bytes == self->bytes;
}
id valueDescription(NSValue* self, SEL) { return makeString(describe(self)); }

id nullObject() {
    // One object for the whole process, so code may compare against it by pointer. adopt takes
    // over the reference that allocation gave, and the static keeps it.
    static Ref<> shared = Ref<>::adopt(allocInstance(cls("NSNull")));
    return shared;
}
id nullDescription(id, SEL) { return makeString("<null>"); }

id errorWithDomain(id domain, long code, id userInfo) {
    NSError* e = makeInstance<NSError>("NSError");
    e->domain = domain;
    e->code = code;
    e->userInfo = userInfo;
    return e;
}
id errorDomain(NSError* self, SEL) { return self->domain; }
long errorCode(NSError* self, SEL) { return self->code; }
id errorUserInfo(NSError* self, SEL) { return self->userInfo; }
// A text stored under "NSLocalizedDescription" wins. Without one, a general sentence is built:
// domain "D" and code 4 give "The operation couldn't be completed. (D error 4.)".
id errorDescription(NSError* self, SEL) {
    if (isDictionary(self->userInfo))
        if (id d = dict(self->userInfo)->find(makeString("NSLocalizedDescription"))) return d;
    return makeString("The operation couldn't be completed. (" + stringValue(self->domain) + " error " + std::to_string(self->code) + ".)");
}

// Text made only of letters, digits, '_', '.' and '/' is shown bare; anything else is put in
// quotes, so "a-b" and "b c" are quoted. The empty string is quoted too, since it would otherwise
// leave no trace in the listing. Inside the quotes only '"' and '\' are escaped.
std::string quoted(const std::string& s) {
    bool plain = !s.empty();
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/')) plain = false;
    if (plain) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Writes nested containers with four spaces per level: inner indents the items, pad the closing
// bracket, which lines up with the line the container began on. An array of "a" and "b c" at depth
// 0 gives "(", then a and "b c" each indented by four, then ")". Array items are separated by
// commas, while each dictionary pair ends with a semicolon.
std::string describeIndented(id object, int depth) {
    std::string pad(size_t(depth) * 4, ' ');
    std::string inner(size_t(depth + 1) * 4, ' ');
    // A string on its own is shown as it is; only inside a container is it quoted, where its
    // limits would otherwise be unclear.
    if (isString(object)) return depth ? quoted(stringValue(object)) : stringValue(object);
    if (isArray(object)) {
        if (list(object)->items.empty()) return "(\n" + pad + ")";
        std::string out = "(\n";
        auto& items = list(object)->items;
        for (size_t i = 0; i < items.size(); ++i)
            out += inner + describeIndented(items[i], depth + 1) + (i + 1 < items.size() ? ",\n" : "\n");
        return out + pad + ")";
    }
    if (isDictionary(object)) {
        std::string out = "{\n";
        for (auto& [k, v] : dict(object)->entries)
            out += inner + describeIndented(k, depth + 1) + " = " + describeIndented(v, depth + 1) + ";\n";
        return out + pad + "}";
    }
    if (isDate(object)) {
        std::optional<std::tm> fields = device::utcTime(static_cast<NSDate*>(object)->secondsSince1970);
        if (!fields) return "(a date the device cannot show)";
        char text[64];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &*fields);
        return text;
    }
    if (isData(object)) {
        std::string out = "{length = " + std::to_string(static_cast<NSData*>(object)->bytes.size()) + ", bytes = 0x";
        char hex[3];
        size_t shown = 0;
        for (uint8_t b : static_cast<NSData*>(object)->bytes) {
            // Shows at most 24 bytes. The counter is compared before it grows, so the 25th byte
            // turns into "..." and data of exactly 24 bytes is shown whole. The length in front is
            // always the full one.
            if (shown++ == 24) { out += "..."; break; }
            std::snprintf(hex, sizeof hex, "%02x", b);
            out += hex;
        }
        return out + "}";
    }
    if (isKindOf(object, cls("NSValue"))) {
        auto* v = static_cast<NSValue*>(object);
        return "NSValue " + v->types + " (" + std::to_string(v->bytes.size()) + " bytes)";
    }
    // Reached by numbers, errors and other objects, which describe themselves. Arrays,
    // dictionaries, dates and NSValues must be handled above: their "description" methods call
    // describe, so sending the message to them here would recurse without end.
    return stringValue(send<id>(object, "description"_sel));
}

}  // namespace

// ---- NSDictionary storage ----------------------------------------------------

id NSDictionary::find(id key) const {
    // String keys are found by text through stringIndex, which holds each one's position in
    // entries. Other keys are compared one by one with equal(), so their lookup time grows with
    // the dictionary.
    if (isString(key)) {
        auto it = stringIndex.find(stringValue(key));
        return it == stringIndex.end() ? nullptr : entries[it->second].second.get();
    }
    for (auto& [k, v] : entries)
        if (equal(k, key)) return v;
    return nullptr;
}

void NSDictionary::set(id key, id value) {
    if (isString(key)) {
        // The index is given entries.size() before the append, which is exactly where the new pair
        // lands: with two entries, a new key gets 2 and is stored at 2. If the text is already
        // known, emplace changes nothing and only the value is replaced, so the first key object
        // and its place in the order stay.
        auto [it, inserted] = stringIndex.emplace(stringValue(key), entries.size());
        if (inserted) entries.emplace_back(key, value);
        else entries[it->second].second = value;
        return;
    }
    for (auto& [k, v] : entries)
        if (equal(k, key)) { v = value; return; }
    entries.emplace_back(key, value);
}

bool NSDictionary::remove(id key) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!equal(entries[i].first, key)) continue;
        // Keeps the key and value alive until the function returns, so that they are released only
        // after entries and stringIndex agree again.
        auto removed = std::move(entries[i]);
        entries.erase(entries.begin() + long(i));
        // Erasing moves every later entry down by one, which leaves their stored positions wrong.
        // With "a", "b", "c" at 0, 1, 2, removing "a" puts "b" at 0 and "c" at 1, so the index is
        // rebuilt from the entries that are left. Any code that reorders entries has to do the
        // same.
        stringIndex.clear();
        for (size_t j = 0; j < entries.size(); ++j)
            if (isString(entries[j].first)) stringIndex.emplace(stringValue(entries[j].first), j);
        return true;
    }
    return false;
}

// ---- made from C++ ------------------------------------------------------------

NSString* makeString(std::string_view text) {
    NSString* s = makeInstance<NSString>("NSString");
    s->utf8 = std::string(text);
    return s;
}

namespace {
// Callers fill the field that belongs to the kind and pass 0 for the other; real(), whole() and
// numberBool choose the field by kind alone.
NSNumber* makeNumber(NSNumber::Kind kind, long long integer, double real) {
    NSNumber* n = makeInstance<NSNumber>("NSNumber");
    n->kind = kind;
    n->integer = integer;
    n->real = real;
    return n;
}
}  // namespace

// YES and NO are one object each, as on the device, kept for the life of the
// process: a property list of switches makes no number per switch.
NSNumber* makeBool(bool value) {
    // The extra retain is what keeps the pair alive, since makeNumber's result isn't owned here.
    // The value goes in the integer field, where the readers look for the boolean kind.
    static NSNumber* const kept[2] = {static_cast<NSNumber*>(rt::retain(makeNumber(NSNumber::Kind::boolean, 0, 0))),
                                      static_cast<NSNumber*>(rt::retain(makeNumber(NSNumber::Kind::boolean, 1, 0)))};
    return kept[value ? 1 : 0];
}
NSNumber* makeInteger(long long value) { return makeNumber(NSNumber::Kind::integer, value, 0); }
// Widening a float to double is exact; the kind is recorded so that numberDescription can narrow
// it again and print the short form.
NSNumber* makeFloat(float value) { return makeNumber(NSNumber::Kind::floating, 0, value); }
NSNumber* makeDouble(double value) { return makeNumber(NSNumber::Kind::doubleFloat, 0, value); }

NSArray* makeArray(std::vector<Ref<>> items) {
    NSArray* a = makeInstance<NSArray>("NSArray");
    a->items = std::move(items);
    return a;
}

// The same storage as makeArray under another class; the methods that change an array are
// registered for NSMutableArray only.
NSArray* makeMutableArray(std::vector<Ref<>> items) {
    NSArray* a = makeInstance<NSArray>("NSMutableArray");
    a->items = std::move(items);
    return a;
}

NSDictionary* makeDictionary() { return makeInstance<NSDictionary>("NSDictionary"); }
NSDictionary* makeMutableDictionary() { return makeInstance<NSDictionary>("NSMutableDictionary"); }

NSData* makeData(std::vector<uint8_t> bytes) {
    NSData* d = makeInstance<NSData>("NSData");
    d->bytes = std::move(bytes);
    return d;
}

NSDate* makeDate(double secondsSince1970) {
    NSDate* d = makeInstance<NSDate>("NSDate");
    d->secondsSince1970 = secondsSince1970;
    return d;
}

// Copies size bytes out of the caller's memory, so a pointer to a local variable is fine. The size
// is taken on trust against types; nothing here compares the two.
NSValue* makeValue(std::string types, const void* bytes, size_t size) {
    NSValue* v = makeInstance<NSValue>("NSValue");
    v->types = std::move(types);
    v->bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    return v;
}

// An empty description leaves userInfo nil, and errorDescription then falls back to its sentence
// made of domain and code.
NSError* makeError(std::string_view domain, long code, std::string_view description) {
    id info = nullptr;
    if (!description.empty()) {
        NSDictionary* d = makeDictionary();
        d->set(makeString("NSLocalizedDescription"), makeString(description));
        info = d;
    }
    return static_cast<NSError*>(errorWithDomain(makeString(domain), code, info));
}

// ---- read in C++ ---------------------------------------------------------------

namespace {
// The value classes, found once they are registered; the tests below run on
// every value read, so they must not look the class up each time.
template <const char* Name>
bool isKindOfValueClass(id o) {
    // Each Name makes its own instance of the template and so its own cached class. A failed
    // lookup is not kept: a test made before registration tries again at the next call.
    static Class found = nullptr;
    if (!found) found = cls(Name);
    return isKindOf(o, found);
}
// These are named arrays because a string literal can't be a template argument, while an array
// with static storage can.
constexpr char kString[] = "NSString", kNumber[] = "NSNumber", kArray[] = "NSArray", kDictionary[] = "NSDictionary",
               kData[] = "NSData", kDate[] = "NSDate";
}  // namespace

bool isString(id o) { return isKindOfValueClass<kString>(o); }
bool isNumber(id o) { return isKindOfValueClass<kNumber>(o); }
bool isArray(id o) { return isKindOfValueClass<kArray>(o); }
bool isDictionary(id o) { return isKindOfValueClass<kDictionary>(o); }
bool isData(id o) { return isKindOfValueClass<kData>(o); }
bool isDate(id o) { return isKindOfValueClass<kDate>(o); }

// Never fails: anything but a string reads as the empty text, which lets callers pass arguments on
// unchecked. The result is a reference to the object's own text or to the shared empty one, so
// copy it if the object may change or go away while it is in use.
const std::string& stringValue(id object) {
    static const std::string empty;
    return isString(object) ? string(object)->utf8 : empty;
}

std::string describe(id object) {
    if (!object) return "(null)";
    return describeIndented(object, 0);
}

// The same pointer on both sides, two nils included, is equal without a message being sent; one
// nil against an object is not. Otherwise the left side's isEqual: decides.
bool equal(id a, id b) { return a == b || (a && b && send<bool>(a, "isEqual:"_sel, b)); }

// ---- registration ----------------------------------------------------------------

void registerFoundationValues() {
    // NSString stands for the whole set: if it is registered, all of this has run, and a second
    // call does nothing.
    if (lookUpClass("NSString")) return;
    // Adds to the existing root class, so every class below inherits description, copying and
    // key-value access unless it registers the same selector itself.
    ClassDef<Object>(rootClass())
        .method<objectDescription>("description")
        .method<objectDescription>("debugDescription")
        .method<copyObject>("copy")
        .method<mutableCopyObject>("mutableCopy")
        .method<kvcValueForKey>("valueForKey:")
        .method<kvcSetValueForKey>("setValue:forKey:")
        .classMethod<classDescription>("description");

    ClassDef<NSString>("NSString", "NSObject")
        .classMethod<stringWithUTF8String>("stringWithUTF8String:")
        .classMethod<emptyString>("string")
        .classMethod<stringWithString>("stringWithString:")
        .method<utf8String>("UTF8String")
        .method<stringLength>("length")
        .method<isEqualToString>("isEqualToString:")
        .method<stringIsEqual>("isEqual:")
        .method<stringHash>("hash")
        .method<stringSelf>("description")
        .method<stringCopy>("copyWithZone:")
        .method<stringMutableCopy>("mutableCopyWithZone:")
        .method<containsString>("containsString:")
        .method<hasPrefix>("hasPrefix:")
        .method<hasSuffix>("hasSuffix:")
        .method<lowercaseString>("lowercaseString")
        .method<uppercaseString>("uppercaseString")
        .method<appending>("stringByAppendingString:")
        .method<lastPathComponent>("lastPathComponent")
        .method<pathExtension>("pathExtension")
        .method<deletingPathExtension>("stringByDeletingPathExtension")
        .method<appendingPathComponent>("stringByAppendingPathComponent:")
        .method<componentsSeparatedBy>("componentsSeparatedByString:")
        .method<stringIntegerValue>("integerValue")
        .method<stringIntValue>("intValue")
        .method<stringDoubleValue>("doubleValue")
        .method<stringFloatValue>("floatValue")
        .method<stringBoolValue>("boolValue")
        .method<compareStrings>("compare:");
    // Adds only the two changing methods; the rest is inherited, and stringCopy tells the two
    // classes apart at run time.
    ClassDef<NSString>("NSMutableString", "NSString")
        .method<appendString>("appendString:")
        .method<setString>("setString:");

    // NSNumber has "stringValue" and "description" as one function, so its printed form and its
    // text conversion are the same.
    ClassDef<NSNumber>("NSNumber", "NSObject")
        .classMethod<numberWithBool>("numberWithBool:")
        .classMethod<numberWithInt>("numberWithInt:")
        .classMethod<numberWithInteger>("numberWithInteger:")
        .classMethod<numberWithUnsignedInteger>("numberWithUnsignedInteger:")
        .classMethod<numberWithLongLong>("numberWithLongLong:")
        .classMethod<numberWithFloat>("numberWithFloat:")
        .classMethod<numberWithDouble>("numberWithDouble:")
        .method<numberBool>("boolValue")
        .method<numberInt>("intValue")
        .method<numberInteger>("integerValue")
        .method<numberUnsigned>("unsignedIntegerValue")
        .method<numberLongLong>("longLongValue")
        .method<numberFloat>("floatValue")
        .method<numberDouble>("doubleValue")
        .method<numberObjCType>("objCType")
        .method<numberIsEqual>("isEqual:")
        .method<numberIsEqual>("isEqualToNumber:")
        .method<numberHash>("hash")
        .method<numberDescription>("description")
        .method<numberDescription>("stringValue")
        .method<compareNumbers>("compare:")
        .method<selfCopy<NSNumber>>("copyWithZone:");

    ClassDef<NSArray>("NSArray", "NSObject")
        .classMethod<arrayEmpty>("array")
        .classMethod<arrayWithArray>("arrayWithArray:")
        .classMethod<arrayWithObject>("arrayWithObject:")
        .method<arrayCount>("count")
        .method<objectAtIndex>("objectAtIndex:")
        .method<objectAtIndex>("objectAtIndexedSubscript:")
        .method<firstObject>("firstObject")
        .method<lastObject>("lastObject")
        .method<indexOfObject>("indexOfObject:")
        .method<containsObject>("containsObject:")
        .method<arrayByAdding>("arrayByAddingObject:")
        .method<arrayIsEqual>("isEqual:")
        .method<arrayCopy>("copyWithZone:")
        .method<arrayMutableCopy>("mutableCopyWithZone:")
        .method<arrayDescription>("description");
    // "array" is registered again so that the mutable class makes a mutable array. arrayWithArray:
    // needs no second version, because it looks at the receiving class.
    ClassDef<NSArray>("NSMutableArray", "NSArray")
        .classMethod<mutableArrayEmpty>("array")
        .method<addObject>("addObject:")
        .method<insertObjectAtIndex>("insertObject:atIndex:")
        .method<removeObjectAtIndex>("removeObjectAtIndex:")
        .method<removeObject>("removeObject:")
        .method<removeAllObjects>("removeAllObjects")
        .method<addObjectsFromArray>("addObjectsFromArray:");

    // "valueForKey:" here takes the place of the root class's version, so key-value reads reach
    // the entries.
    ClassDef<NSDictionary>("NSDictionary", "NSObject")
        .classMethod<dictionaryEmpty>("dictionary")
        .classMethod<dictionaryWithDictionary>("dictionaryWithDictionary:")
        .method<dictionaryCount>("count")
        .method<dictionaryObjectForKey>("objectForKey:")
        .method<dictionaryObjectForKey>("objectForKeyedSubscript:")
        .method<dictionaryValueForKey>("valueForKey:")
        .method<allKeys>("allKeys")
        .method<allValues>("allValues")
        .method<dictionaryIsEqual>("isEqual:")
        .method<dictionaryCopy>("copyWithZone:")
        .method<dictionaryMutableCopy>("mutableCopyWithZone:")
        .method<dictionaryDescription>("description");
    // "setValue:forKey:" likewise replaces the root's version, for the mutable class only.
    ClassDef<NSDictionary>("NSMutableDictionary", "NSDictionary")
        .classMethod<mutableDictionaryEmpty>("dictionary")
        .method<setObjectForKey>("setObject:forKey:")
        .method<setObjectForKey>("setObject:forKeyedSubscript:")
        .method<dictionarySetValueForKey>("setValue:forKey:")
        .method<removeObjectForKey>("removeObjectForKey:");

    // Data, dates and NSValues have no changing methods, so selfCopy may hand out the object
    // itself as its copy.
    ClassDef<NSData>("NSData", "NSObject")
        .method<dataLength>("length")
        .method<dataBytes>("bytes")
        .method<dataIsEqual>("isEqual:")
        .method<selfCopy<NSData>>("copyWithZone:");

    ClassDef<NSDate>("NSDate", "NSObject")
        .classMethod<dateNow>("date")
        .classMethod<dateWithInterval>("dateWithTimeIntervalSince1970:")
        .method<dateInterval>("timeIntervalSince1970")
        .method<dateIntervalSince>("timeIntervalSinceDate:")
        .method<dateIsEqual>("isEqual:")
        .method<selfCopy<NSDate>>("copyWithZone:")
        .method<dateDescription>("description");

    ClassDef<NSValue>("NSValue", "NSObject")
        .method<valueObjCType>("objCType")
        .method<valueIsEqual>("isEqual:")
        .method<selfCopy<NSValue>>("copyWithZone:")
        .method<valueDescription>("description");

    ClassDef<Object>("NSNull", "NSObject")
        .classMethod<nullObject>("null")
        .method<nullDescription>("description");

    ClassDef<NSError>("NSError", "NSObject")
        .classMethod<errorWithDomain>("errorWithDomain:code:userInfo:")
        .method<errorDomain>("domain")
        .method<errorCode>("code")
        .method<errorUserInfo>("userInfo")
        .method<errorDescription>("localizedDescription");
}

}  // namespace ns
