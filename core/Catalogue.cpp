// The catalogue as a table, made from the same rows the modules read.
#include "Catalogue.h"

#include <array>
#include <string_view>
#include <vector>

namespace core {

namespace {

// A default as the table keeps it: Boolean, long, double, text or no list.
template <KeyType T, class V>
DefaultValue tableDefault(V value) {
    // The casts name the variant's alternative outright: a value of 17 in a floating row is kept
    // as double 17.0, not as long. A list row keeps nullptr whatever its value.
    if constexpr (T == KeyType::boolean) return bool(value);
    else if constexpr (T == KeyType::integer) return long(value);
    else if constexpr (T == KeyType::floating || T == KeyType::doubleFloat) return double(value);
    else if constexpr (T == KeyType::string) return static_cast<const char*>(value);
    else return nullptr;
}

// currentModule is no parameter: it resolves to the constant in the lambda of ARD_TAGGED where the
// row expands. The trailing comma separates the rows inside std::array's braces.
#define ARD_SPEC(field, key, type, value) \
    KeySpec{currentModule, key, KeyType::type, tableDefault<KeyType::type>(value), true},
#define ARD_SPEC_WITHOUT_EFFECT(key, type, value, module) \
    KeySpec{module, key, KeyType::type, tableDefault<KeyType::type>(value), false},

// Each module's rows, tagged with the module's code.
#define ARD_TAGGED(code) \
    [] { constexpr const char* currentModule = #code; return std::array{ARD_KEYS_##code(ARD_SPEC)}; }()

template <class... Arrays>
auto concatenate(const Arrays&... arrays) {
    std::vector<KeySpec> all;
    (all.insert(all.end(), arrays.begin(), arrays.end()), ...);
    return all;
}

const std::vector<KeySpec>& table() {
    // Built on the first call and not changed afterwards, so the spans and KeySpec pointers handed
    // out stay valid.
    static const std::vector<KeySpec> all = concatenate(
        ARD_TAGGED(AN), ARD_TAGGED(AL), ARD_TAGGED(AS), ARD_TAGGED(BO), ARD_TAGGED(CC), ARD_TAGGED(FO),
        ARD_TAGGED(FTO), ARD_TAGGED(IO), ARD_TAGGED(LO), ARD_TAGGED(LS), ARD_TAGGED(NO), ARD_TAGGED(PM),
        ARD_TAGGED(SB), ARD_TAGGED(ST), ARD_TAGGED(SA), ARD_TAGGED(SW),
        std::array{ARD_KEYS_WITHOUT_EFFECT(ARD_SPEC_WITHOUT_EFFECT)});
    return all;
}

#define ARD_CODE(code, filter) #code,
#define ARD_HOME_ONLY(code, filter) std::string_view(#filter) == "homeScreenOnly",
// The specifiers step expands to nothing in both arrays below, so codes[i] and homeOnly[i]
// describe the same module.
#define ARD_NO_CODE()
constexpr const char* codes[] = {ARD_STARTUP_STEPS(ARD_CODE, ARD_NO_CODE)};
constexpr bool homeOnly[] = {ARD_STARTUP_STEPS(ARD_HOME_ONLY, ARD_NO_CODE)};

}  // namespace

const char* keyTypeName(KeyType type) {
    switch (type) {
        case KeyType::boolean: return "Boolean";
        case KeyType::integer: return "integer";
        case KeyType::floating: return "float";
        case KeyType::doubleFloat: return "double";
        case KeyType::string: return "string";
        case KeyType::list: return "list";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::span<const KeySpec> catalogue() { return table(); }

const KeySpec* keySpec(std::string_view key) {
    // A linear scan in catalogue order: if two rows share a key, the first wins.
    for (const KeySpec& spec : table())
        if (key == spec.key) return &spec;
    return nullptr;
}

std::span<const char* const> moduleCodes() { return codes; }

bool isHomeScreenOnly(std::string_view code) {
    for (size_t i = 0; i < std::size(codes); ++i)
        if (code == codes[i]) return homeOnly[i];
    // An unknown code gets the same answer as a module that also loads in apps.
    return false;
}

}  // namespace core
