// Calling a method through libffi from its type encoding (see Call.h).
#include "Call.h"

#include <algorithm>
#include <cstring>

#include "Values.h"

namespace console {

namespace {

using rt::id;

// Goes through memcpy because out is a raw byte buffer, so no T has to exist there already. The
// size written is that of T, so the caller's argument type decides how many bytes change.
template <class T>
void write(std::byte* out, T value) {
    std::memcpy(out, &value, sizeof value);
}

// A class is itself an object whose isa is a metaclass, and that is how it is told from an
// instance. nil is not a class object.
bool isClassObject(id object) { return object && rt::isMetaclass(object->isa); }

// Declared ahead because structures and their fields convert each other: convertArgument reaches
// convertStructure, which calls convertArgument again for each field.
void convertArgument(const Value& value, const Type& type, FfiTypes& ffi, std::byte* out);

// Each field of the structure's fields in turn, depth first.
void fillLeaves(const Type& structure, FfiTypes& ffi, const std::vector<Value>& fields, size_t& next,
                std::byte* out) {
    // Offsets are relative to this structure, so each nested call gets out already moved to the
    // start of its own field.
    std::vector<size_t> offsets = ffi.fieldOffsets(structure);
    for (size_t i = 0; i < structure.fields.size(); ++i) {
        const Type& field = structure.fields[i];
        if (field.isStructure()) fillLeaves(field, ffi, fields, next, out + offsets[i]);
        else convertArgument(fields[next++], field, ffi, out + offsets[i]);
    }
}

// {…} fits a structure field by field ({{0, 0}, {390, 844}} for a CGRect), or,
// written flat, number by number ({0, 0, 390, 844}).
void convertStructure(const std::vector<Value>& fields, const Type& type, FfiTypes& ffi, std::byte* out) {
    // A boxed structure among the fields still counts as flat here, but the item count then
    // normally differs from the leaf count, so it is matched field by field below.
    bool flat = true;
    for (const Value& field : fields) flat = flat && field.kind != Value::Kind::structure;
    if (flat && fields.size() == leafCount(type)) {
        size_t next = 0;
        fillLeaves(type, ffi, fields, next, out);
        return;
    }
    // Three numbers for a CGRect are neither 4 leaves nor 2 fields, so the message gives both
    // counts: 2 fields, 4 numbers.
    if (fields.size() != type.fields.size())
        throw Error("{…} has " + std::to_string(fields.size()) + " fields but " + typeName(type) + " has " +
                    std::to_string(type.fields.size()) + " (" + std::to_string(leafCount(type)) + " numbers)");
    std::vector<size_t> offsets = ffi.fieldOffsets(type);
    for (size_t i = 0; i < fields.size(); ++i) convertArgument(fields[i], type.fields[i], ffi, out + offsets[i]);
}

void convertToStructure(const Value& value, const Type& type, FfiTypes& ffi, std::byte* out) {
    if (value.kind == Value::Kind::structure) return convertStructure(value.fields, type, ffi, out);
    // A structure answered by an earlier message comes back as an NSValue, and this lets it be
    // passed on as an argument.
    if (rt::isKindOf(value.object, rt::lookUpClass("NSValue"))) {
        auto* boxed = static_cast<ns::NSValue*>(value.object.get());
        // The encodings must match as text. The size check keeps the copy to exactly the bytes the
        // parameter's storage has for this type.
        if (boxed->types == type.encoding && boxed->bytes.size() == ffi.sizeOf(type)) {
            std::memcpy(out, boxed->bytes.data(), boxed->bytes.size());
            return;
        }
    }
    throw Error(brief(value) + " is not a " + typeName(type));
}

void convertToNumber(const Value& value, const Type& type, std::byte* out) {
    Number number;
    if (!numberOf(value, number)) throw Error(brief(value) + " is not a number");
    // A number that storeNumber refuses for this type becomes an error, so it is not passed on cut
    // short.
    if (!storeNumber(type, number, out)) throw Error(brief(value) + " does not fit " + typeName(type));
}

// Objects, classes, blocks, C strings, selectors and pointers: nil fits them all.
void convertToPointer(const Value& value, const Type& type, std::byte* out) {
    if (value.kind != Value::Kind::object) throw Error(brief(value) + " is not an object");
    id object = value.object;
    // nil has to be handled before the switch: the '^' case refuses whatever reaches it, and the
    // other cases look into the object.
    if (!object) return write<void*>(out, nullptr);
    // A case that breaks has found the wrong kind of object and falls to the shared error below,
    // as does a code with no case.
    switch (type.code()) {
        case '@':
            if (type.isBlock() && !rt::isKindOf(object, rt::lookUpClass("NSBlock"))) break;
            return write(out, object);
        case '#':
            if (!isClassObject(object)) break;
            return write(out, object);
        case '*':
            if (!ns::isString(object)) break;
            return write(out, ns::stringValue(object).c_str());
        case ':':
            if (!ns::isString(object)) break;
            return write(out, rt::selector(ns::stringValue(object)));
        case '^':
            throw Error(brief(value) + " given where only nil fits");
    }
    throw Error(brief(value) + " is not a " + typeName(type));
}

void convertArgument(const Value& value, const Type& type, FfiTypes& ffi, std::byte* out) {
    // Structure fields pass through here too, so a void result is refused inside {…} as well as
    // directly as an argument.
    if (value.kind == Value::Kind::nothing) throw Error("an expression that answers nothing given as a value");
    if (type.isStructure()) convertToStructure(value, type, ffi, out);
    else if (type.isNumeric()) convertToNumber(value, type, out);
    else convertToPointer(value, type, out);
}

// libffi widens integer results narrower than a register to a whole ffi_arg.
template <class T>
Number narrowResult(const std::byte* result) {
    // The whole ffi_arg is read first and then cut to T, which brings back the sign: a low byte of
    // 255 becomes -1 as signed char and stays 255 as unsigned char.
    ffi_arg wide;
    std::memcpy(&wide, result, sizeof wide);
    return Number{true, static_cast<long long>(static_cast<T>(wide)), 0};
}

Number numericResult(const Type& type, const std::byte* result) {
    switch (type.code()) {
        // Only the low byte counts, and whatever is not zero becomes 1.
        case 'B': return Number{true, narrowResult<unsigned char>(result).integer != 0, 0};
        case 'c': return narrowResult<signed char>(result);
        case 'C': return narrowResult<unsigned char>(result);
        case 's': return narrowResult<short>(result);
        case 'S': return narrowResult<unsigned short>(result);
        case 'i': return narrowResult<int>(result);
        case 'I': return narrowResult<unsigned>(result);
    }
    // The remaining codes are not narrow integers widened by libffi, so they are read straight
    // from the result bytes.
    return loadNumber(type, result);
}

// The declared type picks the box, not the value: a BOOL of 1 becomes a boolean object, an int of
// 1 an integer.
id boxNumber(const Type& type, const Number& number) {
    if (type.code() == 'B') return ns::makeBool(number.integer != 0);
    if (type.code() == 'f') return ns::makeFloat(static_cast<float>(number.real));
    if (type.code() == 'd') return ns::makeDouble(number.real);
    return ns::makeInteger(number.integer);
}

Value boxResult(const Type& type, FfiTypes& ffi, const std::byte* result) {
    if (type.code() == 'v') return Value::nothing();
    if (type.isStructure()) return Value::of(ns::makeValue(type.encoding, result, ffi.sizeOf(type)));
    if (type.isNumeric()) return Value::of(boxNumber(type, numericResult(type, result)));
    // Whatever is left is pointer sized. A null C string or selector must become nil before its
    // text is read.
    void* pointer;
    std::memcpy(&pointer, result, sizeof pointer);
    switch (type.code()) {
        case '*': return Value::of(pointer ? ns::makeString(static_cast<const char*>(pointer)) : nullptr);
        case ':': return Value::of(pointer ? ns::makeString(rt::selectorName(static_cast<rt::SEL>(pointer))) : nullptr);
        default: return Value::of(static_cast<id>(pointer));  // objects, classes and blocks
    }
}

// Storage for one argument or the result, aligned for any scalar and at least an ffi_arg wide.
std::vector<std::byte>& slot(std::vector<std::vector<std::byte>>& slots, size_t size) {
    return slots.emplace_back(std::max(size, sizeof(ffi_arg)));
}

}  // namespace

Value sendMessage(id receiver, rt::SEL sel, const std::vector<Value>& arguments) {
    // A nil receiver has no isa to search, so this comes first. The arguments are not checked in
    // that case.
    if (!receiver) return Value::of(nullptr);
    const rt::CacheEntry* method = rt::lookUpMethod(receiver->isa, sel);
    // method is dereferenced right below, so this call must not return.
    if (!method) rt::unrecognizedSelector(receiver, sel);
    Signature signature = parseSignature(method->types);
    std::string name = methodText(receiver, sel);
    if (signature.arguments.size() != arguments.size())
        throw Error(name + " takes " + std::to_string(signature.arguments.size()) + " arguments by its encoding " +
                    method->types);
    // Refused before the call, so the method has no side effects when its answer could not be
    // shown.
    if (signature.result.code() == '^') throw Error(name + " answers a pointer, which the console cannot show");

    FfiTypes ffi;
    // The receiver and the selector are the hidden first two parameters, which signature.arguments
    // leaves out.
    std::vector<ffi_type*> types{&ffi_type_pointer, &ffi_type_pointer};
    std::vector<std::vector<std::byte>> slots;
    // Room for every argument and the result, so a later emplace_back does not invalidate a
    // reference that slot returned.
    slots.reserve(arguments.size() + 1);
    // libffi takes the address of each argument's storage, hence &receiver and not receiver.
    std::vector<void*> values{&receiver, &sel};
    for (size_t i = 0; i < arguments.size(); ++i) {
        const Type& type = signature.arguments[i];
        types.push_back(ffi.of(type));
        std::vector<std::byte>& storage = slot(slots, ffi.sizeOf(type));
        try {
            convertArgument(arguments[i], type, ffi, storage.data());
        } catch (const Error& e) {
            // Adds the method, the position counted from 1 and the type to an error from any depth
            // of the conversion.
            throw Error(name + " argument " + std::to_string(i + 1) + " (" + typeName(type) + "): " + e.what());
        }
        values.push_back(storage.data());
    }

    ffi_cif cif;
    ffi_type* resultType = ffi.of(signature.result);
    // The cif keeps the pointer to the types array, so types must be complete here and stay
    // unchanged until the call is done.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(types.size()), resultType, types.data()) != FFI_OK)
        throw Error("libffi cannot call " + name + " of encoding " + method->types);
    std::vector<std::byte>& result = slot(slots, ffi.sizeOf(signature.result));
    ffi_call(&cif, FFI_FN(method->imp), result.data(), values.data());
    Value answer = boxResult(signature.result, ffi, result.data());
    // An alloc, new or copy hands over a reference the console now holds in the value.
    if (signature.result.code() == '@' && rt::returnsOwned(rt::selectorName(sel))) rt::release(answer.object.get());
    return answer;
}

}  // namespace console
