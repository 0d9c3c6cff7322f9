// Between the interface's handles and the runtime's own C types: the same
// pointers under two names, since the products never see the runtime's header.
#pragma once

#include <objc/message.h>
#include <objc/runtime.h>

#include "Runtime.h"

namespace rt::bridge {

inline ::id to(id object) { return reinterpret_cast<::id>(object); }
inline ::Class to(Class cls) { return reinterpret_cast<::Class>(cls); }
inline ::SEL to(SEL sel) { return reinterpret_cast<::SEL>(sel); }
inline ::IMP to(IMP imp) { return reinterpret_cast<::IMP>(imp); }

inline id from(::id object) { return reinterpret_cast<id>(object); }
inline Class from(::Class cls) { return reinterpret_cast<Class>(cls); }
inline SEL from(::SEL sel) { return reinterpret_cast<SEL>(sel); }
inline IMP from(::IMP imp) { return reinterpret_cast<IMP>(imp); }

}  // namespace rt::bridge
