// The value classes' own file methods: dictionaries, arrays and data read
// from and written to device paths.
//
// Called on a mutable class, the ...WithContentsOfFile: methods give a
// mutable outer container; what it holds stays as read. Files are written
// atomically whatever the flag says: a torn settings file helps nobody.
#include "FoundationParts.h"
#include "PropertyList.h"

namespace ns {

using namespace rt;

namespace {

bool isMutableClass(Class self, const char* mutableName) {
    for (Class c = self; c; c = c->superclass)
        if (c == lookUpClass(mutableName)) return true;
    return false;
}

id dictionaryAt(id path) {
    id read = readPropertyListFile(stringValue(path));
    return isDictionary(read) ? read : nullptr;
}

id arrayAt(id path) {
    id read = readPropertyListFile(stringValue(path));
    return isArray(read) ? read : nullptr;
}

id dictionaryWithContentsOfFile(Class self, SEL, id path) {
    id read = dictionaryAt(path);
    if (!read || !isMutableClass(self, "NSMutableDictionary")) return read;
    return autorelease(send<id>(read, "mutableCopy"_sel));
}

id dictionaryInitWithContentsOfFile(NSDictionary* self, SEL, id path) {
    id read = dictionaryAt(path);
    if (!read) {
        release(self);  // an initialiser that fails lets the fresh instance go
        return nullptr;
    }
    for (auto& [key, value] : static_cast<NSDictionary*>(read)->entries) self->set(key, value);
    return self;
}

id arrayWithContentsOfFile(Class self, SEL, id path) {
    id read = arrayAt(path);
    if (!read || !isMutableClass(self, "NSMutableArray")) return read;
    return autorelease(send<id>(read, "mutableCopy"_sel));
}

id arrayInitWithContentsOfFile(NSArray* self, SEL, id path) {
    id read = arrayAt(path);
    if (!read) return nullptr;
    self->items = static_cast<NSArray*>(read)->items;
    return self;
}

bool writePlistToFile(id self, SEL, id path, bool /*atomically*/) {
    std::vector<uint8_t> bytes = writePropertyList(self, PlistFormat::xml);
    return !bytes.empty() && writeFileAtomically(stringValue(path), bytes);
}

id dataWithContentsOfFile(id path) {
    std::optional<std::vector<uint8_t>> bytes = readDeviceFile(stringValue(path), device::FileKind::data);
    return bytes ? makeData(std::move(*bytes)) : nullptr;
}

bool writeDataToFile(NSData* self, SEL, id path, bool /*atomically*/) {
    return writeFileAtomically(stringValue(path), self->bytes);
}

}  // namespace

void registerPropertyListMethods() {
    Class dictionary = lookUpClass("NSDictionary");
    if (respondsTo(dictionary, "dictionaryWithContentsOfFile:"_sel)) return;
    ClassDef<NSDictionary>(dictionary)
        .classMethod<dictionaryWithContentsOfFile>("dictionaryWithContentsOfFile:")
        .method<dictionaryInitWithContentsOfFile>("initWithContentsOfFile:")
        .method<writePlistToFile>("writeToFile:atomically:");
    ClassDef<NSArray>(lookUpClass("NSArray"))
        .classMethod<arrayWithContentsOfFile>("arrayWithContentsOfFile:")
        .method<arrayInitWithContentsOfFile>("initWithContentsOfFile:")
        .method<writePlistToFile>("writeToFile:atomically:");
    ClassDef<NSData>(lookUpClass("NSData"))
        .classMethod<dataWithContentsOfFile>("dataWithContentsOfFile:")
        .method<writeDataToFile>("writeToFile:atomically:");
}

}  // namespace ns
