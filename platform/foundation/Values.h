// The value classes of Foundation as the platform implements them: strings,
// numbers, arrays, dictionaries, data, dates, boxed structures, null and
// errors. Platform code may use these C++ types directly; products reach
// them by message only (see Foundation.h).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ClassDef.h"

namespace ns {

using rt::Class;
using rt::id;
using rt::Object;
using rt::Ref;
using rt::SEL;

struct NSString : Object {
    std::string utf8;
};

struct NSNumber : Object {
    enum class Kind { boolean, integer, floating, doubleFloat };
    Kind kind = Kind::integer;
    long long integer = 0;  // also the Boolean, 0 or 1
    double real = 0;        // floats are kept widened
};

struct NSArray : Object {
    std::vector<Ref<>> items;
};

// Insertion order is kept, so a dictionary read from a file writes back in
// the same order. String keys are indexed; other keys are compared with isEqual:.
struct NSDictionary : Object {
    std::vector<std::pair<Ref<>, Ref<>>> entries;
    std::unordered_map<std::string, size_t> stringIndex;
    id find(id key) const;
    void set(id key, id value);
    bool remove(id key);
};

struct NSData : Object {
    std::vector<uint8_t> bytes;
};

struct NSDate : Object {
    double secondsSince1970 = 0;
};

// A structure or scalar boxed with its encoding, as valueWithCGRect: makes.
struct NSValue : Object {
    std::string types;
    std::vector<uint8_t> bytes;
};

struct NSError : Object {
    Ref<> domain;
    long code = 0;
    Ref<> userInfo;
};

// ---- made from C++ (autoreleased, like every object a message returns) ----

NSString* makeString(std::string_view text);
NSNumber* makeBool(bool value);
NSNumber* makeInteger(long long value);
NSNumber* makeFloat(float value);
NSNumber* makeDouble(double value);
NSArray* makeArray(std::vector<Ref<>> items = {});
NSArray* makeMutableArray(std::vector<Ref<>> items = {});
NSDictionary* makeDictionary();
NSDictionary* makeMutableDictionary();
NSData* makeData(std::vector<uint8_t> bytes);
NSDate* makeDate(double secondsSince1970);
NSValue* makeValue(std::string types, const void* bytes, size_t size);
NSError* makeError(std::string_view domain, long code, std::string_view description = {});

template <class T>
NSValue* box(const T& value) {
    return makeValue(rt::Encode<T>::get(), &value, sizeof value);
}

// ---- read in C++ -----------------------------------------------------------

bool isString(id object);
bool isNumber(id object);
bool isArray(id object);
bool isDictionary(id object);
bool isData(id object);
bool isDate(id object);

// Text of a string, or "" for anything else.
const std::string& stringValue(id object);
// An object's description, as the console and logs show it.
std::string describe(id object);

bool equal(id a, id b);  // isEqual:, with nothing equal to nothing

void registerFoundationValues();

}  // namespace ns
