// XML property lists read both ways: whatever the plain reader makes of a
// list, the plist library must make the same of it, written out alike.
#include <cstdlib>

#include "Foundation.h"
#include "PropertyList.h"
#include "Registration.h"
#include "XmlPlist.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ns::registerFoundation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::AutoreleasePool pool;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<rt::Ref<>> plain = ns::readPlainXmlPlist(text);
    if (!plain) return 0;
    rt::id library = ns::readXmlPlistWithLibrary(text);
    if (!library || ns::writePropertyList(plain->get(), ns::PlistFormat::xml) != ns::writePropertyList(library, ns::PlistFormat::xml))
        std::abort();
    return 0;
}
