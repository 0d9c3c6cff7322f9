// Type encodings read back, their libffi descriptions, and numbers stored
// into and loaded from scalars of each encoded type (see Types.h).
#include "Types.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace console {

namespace {

// Reads type encodings into Type trees, describes those trees to libffi, and moves numbers between
// Number and raw memory. EncodingReader does the parsing for parseType and parseSignature.
// FfiTypes builds and caches structure descriptions, and its offsets let collectLeaves find each
// field in a block of bytes. Storing reports a value that does not fit by returning false, while a
// bad encoding or a field that is not a number raises Error.
class EncodingReader {
public:
    explicit EncodingReader(std::string_view text) : text_(text) {}

    bool done() const { return at_ == text_.size(); }

    // Reads one whole type and moves past it, calling itself for pointer targets and, through
    // structure(), for fields. In "v24@0:8d16" successive calls yield v, @, : and d, each skipping
    // the digits after it.
    Type next() {
        if (done()) fail("ends too early");
        size_t start = at_;
        Type type;
        char c = text_[at_++];
        switch (c) {
            case 'v': case 'B': case 'c': case 'C': case 's': case 'S': case 'i': case 'I':
            case 'q': case 'Q': case 'f': case 'd': case ':': case '*': case '#':
                break;
            case '@':
                // "@?" is a block. Both characters must be taken here, or the '?' would be read as
                // the next type and refused.
                if (peek() == '?') ++at_;
                break;
            case '^':
                // The target's Type is dropped; the call only moves past it, so that the pointer's
                // encoding covers its target, as in "^{CGPoint=dd}".
                next();
                break;
            case '{':
                structure(type);
                break;
            default:
                fail(std::string("has the unsupported type '") + c + "'");
        }
        // Cut before the digits are skipped, so "d16" is kept as "d". parseSignature compares
        // encodings with "@" and ":" and relies on this.
        type.encoding = std::string(text_.substr(start, at_ - start));
        while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;  // frame offsets, when present
        return type;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw Error("the type encoding " + std::string(text_) + " " + what);
    }

private:
    // The '\0' at the end matches no type or digit, so callers can look ahead without testing for
    // the end first.
    char peek() const { return done() ? '\0' : text_[at_]; }

    // {Name=fields} or {Name} for a structure whose fields are not given.
    void structure(Type& type) {
        while (!done() && peek() != '=' && peek() != '}') type.name += text_[at_++];
        // If the text stops before '}', the loop still ends, because next() raises Error at the
        // end of the text. "{Name}" skips the loop and leaves fields empty.
        if (peek() == '=')
            for (++at_; peek() != '}';) type.fields.push_back(next());
        if (peek() != '}') fail("ends inside a structure");
        ++at_;
    }

    // Only a view: the caller's text must outlive the reader.
    std::string_view text_;
    size_t at_ = 0;
};

// A number with no fraction as an integer; nothing for a fraction, an
// infinity or a value beyond 64 bits.
bool wholeValue(const Number& number, long long& out) {
    if (number.integral) {
        out = number.integer;
        return true;
    }
    double r = number.real;
    // 2^63 is refused because the largest long long is 2^63 - 1, while -2^63 fits. The range must
    // be tested before the cast, which is undefined outside it.
    if (!std::isfinite(r) || std::trunc(r) != r || r < -0x1p63 || r >= 0x1p63) return false;
    out = static_cast<long long>(r);
    return true;
}

template <class T>
bool storeInteger(const Number& number, void* out) {
    long long value;
    // in_range compares by value whatever the signs, so -1 is refused for an unsigned type instead
    // of wrapping.
    if (!wholeValue(number, value) || !std::in_range<T>(value)) return false;
    T stored = static_cast<T>(value);
    std::memcpy(out, &stored, sizeof stored);
    return true;
}

template <class T>
bool storeReal(const Number& number, void* out) {
    // An integer fits only where the real type holds it exactly.
    if (number.integral) {
        T converted = static_cast<T>(number.integer);
        // As a float, 16777217 becomes 16777216 and is refused. The largest long long rounds up to
        // 2^63, so the first test must stop it before the cast back, which would be undefined.
        if (converted >= T(0x1p63) || static_cast<long long>(converted) != number.integer) return false;
    }
    double value = number.asReal();
    // A finite value beyond the type's range is refused, such as 1e39 for a float; infinities and
    // NaN pass. Rounding a fraction is accepted, so 0.1 is stored as the nearest float.
    if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<T>::max())) return false;
    T stored = static_cast<T>(value);
    std::memcpy(out, &stored, sizeof stored);
    return true;
}

template <class T>
Number loadInteger(const void* in) {
    T value;
    // Copied rather than read through a cast pointer, so the address needs no particular
    // alignment.
    std::memcpy(&value, in, sizeof value);
    return Number{true, static_cast<long long>(value), 0};
}

template <class T>
Number loadReal(const void* in) {
    T value;
    std::memcpy(&value, in, sizeof value);
    return Number{false, 0, static_cast<double>(value)};
}

void collectLeaves(const Type& structure, FfiTypes& ffi, const std::byte* bytes, std::vector<Number>& out) {
    std::vector<size_t> offsets = ffi.fieldOffsets(structure);
    for (size_t i = 0; i < structure.fields.size(); ++i) {
        const Type& field = structure.fields[i];
        // Offsets are relative to the enclosing structure, so the base moves with each level. In a
        // CGRect of doubles the size starts at 16 and its height at 8 within it, so the height is
        // read at 24.
        if (field.isStructure()) collectLeaves(field, ffi, bytes + offsets[i], out);
        else if (field.isNumeric()) out.push_back(loadNumber(field, bytes + offsets[i]));
        else throw Error("the structure " + structure.name + " has a field of type " + typeName(field) +
                         ", which the console cannot show");
    }
}

}  // namespace

bool Type::isInteger() const {
    return encoding.size() == 1 && std::string_view("cCsSiIqQ").find(code()) != std::string_view::npos;
}

Type parseType(std::string_view encoding) {
    EncodingReader reader(encoding);
    Type type = reader.next();
    // Refuses text such as "dd". A single type with trailing digits still passes, since next() has
    // skipped them.
    if (!reader.done()) reader.fail("holds more than one type");
    return type;
}

Signature parseSignature(std::string_view methodTypes) {
    EncodingReader reader(methodTypes);
    Signature signature;
    signature.result = reader.next();
    // Each next() uses up one type, so the order of the tests matters: receiver, then selector.
    // The done() tests come first so that a short text fails with this message.
    if (reader.done() || reader.next().encoding != "@" || reader.done() || reader.next().encoding != ":")
        reader.fail("lacks the receiver and selector");
    while (!reader.done()) signature.arguments.push_back(reader.next());
    return signature;
}

std::string typeName(const Type& type) {
    if (type.isStructure()) return type.name.empty() ? "structure" : type.name;
    // Tested before the switch, where a block's '@' would read as "object".
    if (type.isBlock()) return "block";
    switch (type.code()) {
        case 'v': return "void";
        case 'B': return "BOOL";
        case 'c': return "char";
        case 'C': return "unsigned char";
        case 's': return "short";
        case 'S': return "unsigned short";
        case 'i': return "int";
        case 'I': return "unsigned int";
        case 'q': return "NSInteger";
        case 'Q': return "NSUInteger";
        case 'f': return "float";
        case 'd': return "double";
        case '@': return "object";
        case '#': return "Class";
        case ':': return "SEL";
        case '*': return "C string";
        case '^': return "pointer";
    }
    return type.encoding;
}

ffi_type* FfiTypes::of(const Type& type) {
    switch (type.code()) {
        case 'v': return &ffi_type_void;
        case 'B': return &ffi_type_uint8;
        case 'c': return &ffi_type_sint8;
        case 'C': return &ffi_type_uint8;
        case 's': return &ffi_type_sint16;
        case 'S': return &ffi_type_uint16;
        case 'i': return &ffi_type_sint32;
        case 'I': return &ffi_type_uint32;
        case 'q': return &ffi_type_sint64;
        case 'Q': return &ffi_type_uint64;
        case 'f': return &ffi_type_float;
        case 'd': return &ffi_type_double;
        case '{': break;
        default: return &ffi_type_pointer;
    }
    // Keyed by the full encoding, so structures that share a name but differ in fields get
    // separate descriptions.
    if (auto known = structuresByEncoding_.find(type.encoding); known != structuresByEncoding_.end())
        return known->second;
    if (type.fields.empty()) throw Error("the structure " + type.name + " has no known fields");
    // This reference has to survive the recursive of() calls, which may append to elements_ too. A
    // deque keeps references to its elements valid when it grows at the end; a vector would not.
    std::vector<ffi_type*>& elements = elements_.emplace_back();
    for (const Type& field : type.fields) elements.push_back(of(field));
    // libffi finds the end of the field list by this null. It must be added before data() is
    // taken, since adding could move the array.
    elements.push_back(nullptr);
    ffi_type& described = structures_.emplace_back();
    // Zero size and alignment mark the structure as not yet laid out; libffi fills them in when
    // offsets are asked for.
    described.size = 0;
    described.alignment = 0;
    described.type = FFI_TYPE_STRUCT;
    described.elements = elements.data();
    return structuresByEncoding_[type.encoding] = &described;
}

std::vector<size_t> FfiTypes::fieldOffsets(const Type& structure) {
    std::vector<size_t> offsets(structure.fields.size());
    if (ffi_get_struct_offsets(FFI_DEFAULT_ABI, of(structure), offsets.data()) != FFI_OK)
        throw Error("libffi cannot lay out " + structure.encoding);
    return offsets;
}

size_t FfiTypes::sizeOf(const Type& type) {
    ffi_type* described = of(type);
    if (type.isStructure()) fieldOffsets(type);  // lays the structure out, which sets its size
    return described->size;
}

// Leaves out untouched when it returns false, which is also the answer for a type that is not
// numeric. Otherwise out needs room for the whole scalar.
bool storeNumber(const Type& scalar, const Number& number, void* out) {
    switch (scalar.code()) {
        case 'B': {
            long long value;
            // A whole real counts too: 1.0 is stored as true, 0.5 and 2 are refused.
            if (!wholeValue(number, value) || (value != 0 && value != 1)) return false;
            bool stored = value == 1;
            std::memcpy(out, &stored, sizeof stored);
            return true;
        }
        case 'c': return storeInteger<signed char>(number, out);
        case 'C': return storeInteger<unsigned char>(number, out);
        case 's': return storeInteger<short>(number, out);
        case 'S': return storeInteger<unsigned short>(number, out);
        case 'i': return storeInteger<int>(number, out);
        case 'I': return storeInteger<unsigned>(number, out);
        case 'q': return storeInteger<long>(number, out);
        case 'Q': return storeInteger<unsigned long>(number, out);
        case 'f': return storeReal<float>(number, out);
        case 'd': return storeReal<double>(number, out);
    }
    return false;
}

Number loadNumber(const Type& scalar, const void* in) {
    switch (scalar.code()) {
        case 'B': return loadInteger<bool>(in);
        case 'c': return loadInteger<signed char>(in);
        case 'C': return loadInteger<unsigned char>(in);
        case 's': return loadInteger<short>(in);
        case 'S': return loadInteger<unsigned short>(in);
        case 'i': return loadInteger<int>(in);
        case 'I': return loadInteger<unsigned>(in);
        case 'q': return loadInteger<long>(in);
        case 'Q': return loadInteger<unsigned long>(in);
        case 'f': return loadReal<float>(in);
        case 'd': return loadReal<double>(in);
    }
    throw Error("a value of type " + typeName(scalar) + " is not a number");
}

// The caller must supply at least sizeOf(structure) bytes, as nothing here checks the length.
std::vector<Number> structureLeaves(const Type& structure, FfiTypes& ffi, const std::byte* bytes) {
    std::vector<Number> leaves;
    collectLeaves(structure, ffi, bytes, leaves);
    return leaves;
}

size_t leafCount(const Type& structure) {
    size_t count = 0;
    // Counts by shape alone, without libffi: 4 for a CGRect. A field that is not a number still
    // counts as one, though structureLeaves would raise Error for it.
    for (const Type& field : structure.fields) count += field.isStructure() ? leafCount(field) : 1;
    return count;
}

}  // namespace console
