// Type encodings from C++ types, as both runtimes derive them; here for the
// products' headers that name it (Geometry.h's structures).
#pragma once

#include "../runtime/Encoding.h"
