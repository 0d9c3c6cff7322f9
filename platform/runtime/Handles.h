// The handles every runtime hands out: objects, classes, selectors and
// implementations, as names only, and a property's attributes. Each runtime
// behind the products' interface defines what the handles point to; the
// reference counting, the type erasure and the encodings derived from C++
// types are written against these alone.
#pragma once

#include <string>

namespace rt {

struct Object;
struct ClassObject;
struct Selector;
struct BlockObject;

using id = Object*;
using Class = ClassObject*;
using SEL = const Selector*;
using IMP = void (*)();

struct PropertyAttribute {  // one entry of an attribute list: "T" and "@\"UIColor\"", "&" and ""
    std::string name;
    std::string value;
};

}  // namespace rt
