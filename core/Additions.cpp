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

namespace {

// Whether key-value lookup can find the key: a method named key, or the
// variable _key or key. Asked first, since on the device an absent key raises
// an Objective-C exception, which no C++ handler can tell from any other.
bool hasKey(rt::id object, const std::string& key) {
    rt::Class cls = rt::classOf(object);
    return rt::respondsTo(object, rt::selector(key)) || rt::ivarNamed(cls, "_" + key) || rt::ivarNamed(cls, key);
}

}  // namespace

rt::id valueForKeyOrNothing(rt::id object, const char* key) {
    if (!object || !hasKey(object, key)) return nullptr;
    try {
        return ns::valueForKey(object, key);
    } catch (const rt::Exception& e) {  // the simulator's lookup also refuses a method answering no object
        if (e.name() == "NSUnknownKeyException") return nullptr;
        throw;
    }
}

}  // namespace core
