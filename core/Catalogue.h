// The settings catalogue as C++: value types, the module-state widths they
// are kept in, a module's settings struct made from its catalogue rows, and
// the whole catalogue as a table for whoever needs to list it.
//
//   ARD_SETTINGS(ARD_KEYS_LO) settings;   // one member per key, in read order
//   settings.iconColumns                  // int32_t, as module state keeps it
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "Catalogue.def"
#include "Runtime.h"

namespace core {

enum class KeyType { boolean, integer, floating, doubleFloat, string, list };

const char* keyTypeName(KeyType type);

// What module state holds for each type: a one-byte flag, a 32-bit signed
// integer, 32- and 64-bit reals, and strings and lists held by reference.
template <KeyType T>
struct State;
template <> struct State<KeyType::boolean> { using type = bool; };
template <> struct State<KeyType::integer> { using type = int32_t; };
template <> struct State<KeyType::floating> { using type = float; };
template <> struct State<KeyType::doubleFloat> { using type = double; };
template <> struct State<KeyType::string> { using type = rt::Ref<>; };
template <> struct State<KeyType::list> { using type = rt::Ref<>; };

template <KeyType T>
using StateOf = typename State<T>::type;

// An integer key's state: a stored number too large for 32 bits reads as the default.
inline int32_t integerState(long stored, long fallback) {
    return stored >= INT32_MIN && stored <= INT32_MAX ? int32_t(stored) : int32_t(fallback);
}

using DefaultValue = std::variant<bool, long, double, const char*, std::nullptr_t>;

struct KeySpec {
    const char* module;
    const char* key;
    KeyType type;
    DefaultValue defaultValue;
    bool hasEffect;
};

// Every key of the domain, modules in start-up order, each module's keys in
// its read order, then the keys no module acts on.
std::span<const KeySpec> catalogue();
const KeySpec* keySpec(std::string_view key);

// The codes of the modules, in start-up order.
std::span<const char* const> moduleCodes();
// Whether a module is kept to the home-screen process (only AN is).
bool isHomeScreenOnly(std::string_view code);

}  // namespace core

#define ARD_SETTING_MEMBER(field, key, type, value) ::core::StateOf<::core::KeyType::type> field{};
#define ARD_SETTING_READ(field, key, type, value) field = reader.template read<::core::KeyType::type>(key, value);

// A module's settings: one member per catalogue row and the read of all of
// them, in catalogue order, from a settings reader.
#define ARD_SETTINGS(KEYS)                  \
    struct {                                \
        KEYS(ARD_SETTING_MEMBER)            \
        template <class Reader>             \
        void readFrom(Reader& reader) {     \
            KEYS(ARD_SETTING_READ)          \
        }                                   \
    }
