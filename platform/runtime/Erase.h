// Calls through a method table always use one C++ signature per encoding:
// every object pointer travels as `id`, every class as `Class`, every block
// as `BlockObject*`. Erase maps a C++ type to the type it travels as, so a
// call made with a `UIView*` argument and a method written for `id` meet on
// exactly the same function type.
#pragma once

#include <cstddef>
#include <type_traits>

#include "Handles.h"
#include "Ref.h"

namespace rt {

template <class T, class = void>
struct EraseType { using type = T; };

template <class T>
struct EraseType<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    using type = std::conditional_t<std::is_base_of_v<ClassObject, T>, Class,
                 std::conditional_t<std::is_base_of_v<BlockObject, T>, BlockObject*, id>>;
};

template <class T>
struct EraseType<T**, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    using type = id*;
};

// A Ref passed as an argument travels as the object it holds.
template <class T>
struct EraseType<Ref<T>> { using type = typename EraseType<T*>::type; };

// An enumeration travels as its underlying integer, as in the device's calls.
template <class T>
struct EraseType<T, std::enable_if_t<std::is_enum_v<T>>> { using type = std::underlying_type_t<T>; };

// nil passed for an object travels as an empty id.
template <>
struct EraseType<std::nullptr_t> { using type = id; };

template <class T>
using Erase = typename EraseType<T>::type;

template <class T>
constexpr bool isErased = std::is_same_v<T, Erase<T>>;

}  // namespace rt
