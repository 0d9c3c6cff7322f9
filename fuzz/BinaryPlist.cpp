// Binary property lists read both ways: whatever the plain reader makes of a
// list, the plist library must make the same of it, written out alike.
#include <cstdlib>

#include "BinaryPlist.h"
#include "Foundation.h"
#include "PlistShape.h"
#include "PropertyList.h"
#include "Registration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ns::registerFoundation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::AutoreleasePool pool;
    std::vector<uint8_t> bytes(data, data + size);
    if (!ns::binaryShapeAcceptable(bytes)) return 0;
    std::optional<rt::Ref<>> plain = ns::readPlainBinaryPlist(bytes);
    if (!plain) return 0;
    rt::id library = ns::readBinaryPlistWithLibrary(bytes);
    if (!library || ns::writePropertyList(plain->get(), ns::PlistFormat::xml) != ns::writePropertyList(library, ns::PlistFormat::xml))
        std::abort();
    return 0;
}
