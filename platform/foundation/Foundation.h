// Foundation as the products use it: short helpers that make and read values
// by message, so a product never touches a platform class's C++ side.
//
//   id name = str("SBIconLocationRoot");
//   if (text(location) == "SBIconLocationDock") ...
//   id icons = send<id>(listView, "icons");
//   for (unsigned long i = 0; i < count(icons); ++i) use(objectAt(icons, i));
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Block.h"
#include "Runtime.h"

namespace ns {

using namespace rt;

inline Class classNamed(std::string_view name) { return lookUpClass(name); }

// ---- strings -------------------------------------------------------------

inline id str(std::string_view text) {
    std::string copy(text);
    return send<id>(lookUpClass("NSString"), "stringWithUTF8String:"_sel, static_cast<const char*>(copy.c_str()));
}

inline bool isStringObject(id object) { return isKindOf(object, lookUpClass("NSString")); }

// The text of a string; "" for nothing or for an object that is not a string.
inline std::string text(id object) {
    if (!isStringObject(object)) return {};
    const char* utf8 = send<const char*>(object, "UTF8String"_sel);
    return utf8 ? utf8 : "";
}

inline bool contains(id string, std::string_view part) {
    return isStringObject(string) && text(string).find(part) != std::string::npos;
}

// ---- numbers -------------------------------------------------------------

inline id boolNumber(bool value) { return send<id>(lookUpClass("NSNumber"), "numberWithBool:"_sel, value); }
inline id integerNumber(long value) { return send<id>(lookUpClass("NSNumber"), "numberWithInteger:"_sel, value); }
inline id floatNumber(float value) { return send<id>(lookUpClass("NSNumber"), "numberWithFloat:"_sel, value); }
inline id doubleNumber(double value) { return send<id>(lookUpClass("NSNumber"), "numberWithDouble:"_sel, value); }

// ---- collections -----------------------------------------------------------

inline id array(std::initializer_list<id> items) {
    id list = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
    for (id item : items) send(list, "addObject:"_sel, item);
    return autorelease(send<id>(list, "copy"_sel));
}

inline unsigned long count(id collection) { return send<unsigned long>(collection, "count"_sel); }

inline id objectAt(id list, unsigned long index) {
    return index < count(list) ? send<id>(list, "objectAtIndex:"_sel, index) : nullptr;
}

inline id objectForKey(id dictionary, std::string_view key) {
    return send<id>(dictionary, "objectForKey:"_sel, str(key));
}

// ---- objects ---------------------------------------------------------------

inline bool isEqual(id a, id b) { return a == b || (a && send<bool>(a, "isEqual:"_sel, b)); }

inline id description(id object) { return send<id>(object, "description"_sel); }

// Key-value lookup: a method named key, then the variable _key, then key.
inline id valueForKey(id object, std::string_view key) { return send<id>(object, "valueForKey:"_sel, str(key)); }

inline void setValueForKey(id object, id value, std::string_view key) {
    send(object, "setValue:forKey:"_sel, value, str(key));
}

inline id ivar(id object, std::string_view name) { return ivarObject(object, name); }

}  // namespace ns
