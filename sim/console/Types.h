// Method type encodings read back into types the console can call with:
// "{CGRect={CGPoint=dd}{CGSize=dd}}@:d" is a CGRect result and one double
// argument. Each type knows its libffi description, so a method of any
// encoding can be called, structures by value included.
#pragma once

#include <ffi.h>

#include <cstddef>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// What the console could not do: an unknown class, a value that does not fit
// a parameter, an encoding it cannot call. Reported as one line.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Type {
    std::string encoding;     // this type's own text: "d", "@?", "{CGPoint=dd}"
    std::string name;         // a structure's name
    std::vector<Type> fields; // a structure's fields, in order

    char code() const { return encoding.empty() ? 'v' : encoding[0]; }
    bool isStructure() const { return code() == '{'; }
    bool isBlock() const { return encoding == "@?"; }
    bool isInteger() const;  // B excluded
    bool isReal() const { return code() == 'f' || code() == 'd'; }
    bool isNumeric() const { return code() == 'B' || isInteger() || isReal(); }
};

struct Signature {
    Type result;
    std::vector<Type> arguments;  // after the receiver and the selector
};

// Raise Error when the text is not an encoding the console understands.
Type parseType(std::string_view encoding);
Signature parseSignature(std::string_view methodTypes);

// How a type reads in a message: "double", "BOOL", "CGRect", "object".
std::string typeName(const Type& type);

// Owns the libffi descriptions made for structures, one per encoding, laid
// out once asked for a size or offsets.
class FfiTypes {
public:
    ffi_type* of(const Type& type);
    size_t sizeOf(const Type& type);
    std::vector<size_t> fieldOffsets(const Type& structure);

private:
    std::deque<ffi_type> structures_;
    std::deque<std::vector<ffi_type*>> elements_;
    std::map<std::string, ffi_type*> structuresByEncoding_;
};

// A number as the console reads and writes it: exactly an integer when it is one.
struct Number {
    bool integral = true;
    long long integer = 0;
    double real = 0;
    double asReal() const { return integral ? double(integer) : real; }
};

// Writes a number into a scalar of the type at `out`; false when the value
// does not fit (3 for a BOOL, 1.5 for an int, 300 for an unsigned char).
bool storeNumber(const Type& scalar, const Number& number, void* out);
// Reads a scalar of the type from `in`.
Number loadNumber(const Type& scalar, const void* in);

// The numeric fields of a structure, depth first; Error when a field is not a number.
std::vector<Number> structureLeaves(const Type& structure, FfiTypes& ffi, const std::byte* bytes);
size_t leafCount(const Type& structure);

}  // namespace console
