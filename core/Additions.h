// Run-time additions the modules make to platform classes.
//
// An added property is strong and non-atomic, with a getter and a setter,
// and keeps its value in the object's associated storage under a key that
// belongs to that property alone (the property's own description object):
//
//   constexpr core::AddedProperty customLayout{"customLayout", "SBIconListFlowExtendedLayout"};
//   core::addProperty<customLayout>("SBIconListView");
//   send<id>(listView, "customLayout");
#pragma once

#include <string>

#include "Foundation.h"

namespace core {

struct AddedProperty {
    const char* name;
    const char* className;  // the class of the objects it holds
};

template <const AddedProperty& P>
rt::id propertyGetter(rt::id self, rt::SEL) {
    return rt::associatedObject(self, &P);
}

template <const AddedProperty& P>
void propertySetter(rt::id self, rt::SEL, rt::id value) {
    rt::setAssociatedObject(self, &P, value, rt::Association::retainNonatomic);
}

std::string setterName(const char* property);  // "customLayout" → "setCustomLayout:"
std::string formatTypes(const char* pattern, const char* type);  // ("v@:%s", "@") → "v@:@"

// The property first, then its getter, then its setter.
template <const AddedProperty& P>
void addProperty(const char* cls) {
    rt::addProperty(cls, P.name, {{"T", std::string("@\"") + P.className + "\""}, {"&", ""}, {"N", ""}});
    rt::addMethod(cls, P.name, propertyGetter<P>, formatTypes("%s@:", "@"));
    rt::addMethod(cls, setterName(P.name).c_str(), propertySetter<P>, formatTypes("v@:%s", "@"));
}

// A value reached by key-value access, or nothing when the object has no
// such key: a missing view or variable makes the step it serves do nothing.
rt::id valueForKeyOrNothing(rt::id object, const char* key);

}  // namespace core
