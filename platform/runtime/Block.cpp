// The block class and the failure of a block called with the wrong signature.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "Block.h"
#include "ClassDef.h"

namespace rt {

Class blockClass() {
    static Class cls = defineClass("NSBlock", "NSObject", nullptr);
    return cls;
}

namespace {
std::string readable(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : type.name();
}
}  // namespace

void wrongBlockSignature(const std::type_info& made, const std::type_info& called) {
    raise("NSInvalidArgumentException", "a block made as " + readable(made) + " was called as " + readable(called));
}

}  // namespace rt
