/*
 * Builds the setter selector and type encodings for added properties, and reads keys that an
 * object may lack.
 */
#include "Additions.h"

#include <cctype>
#include <cstdio>

namespace core {

std::string setterName(const char* property) {
    std::string name = property;
    if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return "set" + name + ":";
}

std::string formatTypes(const char* pattern, const char* type) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, type);
    return text;
}

rt::id valueForKeyOrNothing(rt::id object, const char* key) {
    try {
        return ns::valueForKey(object, key);
    } catch (const rt::Exception& e) {
        // Only an unknown key counts as nothing; any other exception still reaches the caller.
        if (e.name() == "NSUnknownKeyException") return nullptr;
        throw;
    }
}

}  // namespace core
