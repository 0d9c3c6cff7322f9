// Property lists as Foundation reads them, in all three forms; what reads is
// written back in both forms and read again.
#include "Foundation.h"
#include "PropertyList.h"
#include "Registration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ns::registerFoundation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::AutoreleasePool pool;
    rt::id value = ns::readPropertyList(std::vector<uint8_t>(data, data + size));
    if (!value) return 0;
    ns::describe(value);
    for (ns::PlistFormat format : {ns::PlistFormat::xml, ns::PlistFormat::binary})
        ns::readPropertyList(ns::writePropertyList(value, format));
    return 0;
}
