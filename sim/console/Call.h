// Calling a method of any encoding: the arguments are converted to the
// parameter types the method's encoding gives, the call is built with libffi,
// and the result comes back as a value.
#pragma once

#include <vector>

#include "Value.h"

namespace console {

// Sends sel to receiver. A value that does not fit its parameter is an Error
// naming the method, the argument and the type, raised before the method runs.
// The result: objects as they are, scalars boxed as NSNumber, structures as
// NSValue keeping their encoding. A message to nil answers nil.
Value sendMessage(rt::id receiver, rt::SEL sel, const std::vector<Value>& arguments);

}  // namespace console
