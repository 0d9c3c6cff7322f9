// The console's parser on any text a user could type or a client could send.
#include "Syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        console::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const console::SyntaxError&) {
    }
    return 0;
}
