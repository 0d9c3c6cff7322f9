// Objects, classes and selectors of the Objective-C runtime, as the products'
// interface names them. What they hold is the runtime's own: nothing here
// reads inside them, every access goes through the runtime's functions.
#pragma once

#include "../runtime/Handles.h"

namespace rt {

struct Object {};
struct ClassObject : Object {};  // a class is an object, so it takes messages
struct Selector {};

}  // namespace rt
