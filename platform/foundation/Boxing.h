// Boxing by type encoding: how key-value access (and the console) turns a
// method result or an instance variable of any encoded type into an object
// and back. Scalars box as NSNumber, structures as NSValue; a framework that
// defines a structure registers it once with registerStructBoxing<T>().
#pragma once

#include <string>

#include "Values.h"

namespace ns {

struct StructBoxing {
    size_t size;
    id (*callGetter)(id object, SEL sel);
    void (*callSetter)(id object, SEL sel, const void* bytes);
};

void registerStructBoxingFor(const std::string& types, StructBoxing boxing);
const StructBoxing* structBoxing(const std::string& types);

template <class T>
void registerStructBoxing() {
    registerStructBoxingFor(rt::Encode<T>::get(),
                            {sizeof(T), [](id o, SEL s) -> id { return box(rt::send<T>(o, s)); },
                             [](id o, SEL s, const void* bytes) { rt::send(o, s, *static_cast<const T*>(bytes)); }});
}

// The result of a getter (a method taking no arguments), boxed.
id callGetterBoxed(id object, SEL getter, const char* types);
// Calls a one-argument setter with value unboxed to its parameter type;
// false when the value cannot be converted.
bool callSetterUnboxed(id object, SEL setter, const char* types, id value);

id ivarBoxed(id object, const rt::Ivar& ivar);
bool setIvarUnboxed(id object, const rt::Ivar& ivar, id value);

}  // namespace ns
