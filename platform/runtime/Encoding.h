// Type encodings derived from C++ types, in the platform's own notation:
// "v" void, "@" object, "#" class, ":" selector, "B" Boolean, "q" NSInteger,
// "d" double, "{CGRect={CGPoint=dd}{CGSize=dd}}" a structure, "@?" a block.
//
// A method's encoding is its result, then "@:" for the receiver and the
// selector, then each argument: `void(id)` as a method is "v@:@".
// Structures say how they encode by specialising Encode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "Handles.h"
#include "Ref.h"

namespace rt {

template <class T, class = void>
struct Encode;

template <> struct Encode<void> { static std::string get() { return "v"; } };
template <> struct Encode<bool> { static std::string get() { return "B"; } };
template <> struct Encode<char> { static std::string get() { return "c"; } };
template <> struct Encode<signed char> { static std::string get() { return "c"; } };
template <> struct Encode<unsigned char> { static std::string get() { return "C"; } };
template <> struct Encode<short> { static std::string get() { return "s"; } };
template <> struct Encode<unsigned short> { static std::string get() { return "S"; } };
template <> struct Encode<int> { static std::string get() { return "i"; } };
template <> struct Encode<unsigned int> { static std::string get() { return "I"; } };
template <> struct Encode<long> { static std::string get() { return "q"; } };
template <> struct Encode<unsigned long> { static std::string get() { return "Q"; } };
template <> struct Encode<long long> { static std::string get() { return "q"; } };
template <> struct Encode<unsigned long long> { static std::string get() { return "Q"; } };
template <> struct Encode<float> { static std::string get() { return "f"; } };
template <> struct Encode<double> { static std::string get() { return "d"; } };
template <> struct Encode<SEL> { static std::string get() { return ":"; } };
template <> struct Encode<const char*> { static std::string get() { return "*"; } };
template <> struct Encode<char*> { static std::string get() { return "*"; } };

// Any object pointer is "@", a class "#", a block "@?".
template <class T>
struct Encode<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static std::string get() {
        if constexpr (std::is_base_of_v<ClassObject, T>) return "#";
        else if constexpr (std::is_base_of_v<BlockObject, T>) return "@?";
        else return "@";
    }
};

// An out-parameter for an object, as in `error:(NSError**)`.
template <class T>
struct Encode<T**, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static std::string get() { return "^" + Encode<T*>::get(); }
};

// An out-parameter for a scalar, as in `isDirectory:(BOOL*)`.
template <class T>
struct Encode<T*, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static std::string get() { return "^" + Encode<T>::get(); }
};

template <class T>
struct Encode<Ref<T>> : Encode<T*> {};

template <>
struct Encode<std::nullptr_t> { static std::string get() { return "@"; } };

template <class T>
struct Encode<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string get() { return Encode<std::underlying_type_t<T>>::get(); }
};

template <class T>
struct Encode<const T, std::enable_if_t<!std::is_pointer_v<T>>> : Encode<T> {};

template <class Sig>
struct MethodEncoding;

template <class R, class... A>
struct MethodEncoding<R(A...)> {
    static std::string get() { return Encode<R>::get() + "@:" + (std::string() + ... + Encode<A>::get()); }
};

// Interned encoding strings compare by address on every message send.
const char* internTypes(std::string_view types);

template <class Sig>
[[gnu::always_inline]] inline const char* methodTypes() {
    static const char* const interned = internTypes(MethodEncoding<Sig>::get());
    return interned;
}

}  // namespace rt
