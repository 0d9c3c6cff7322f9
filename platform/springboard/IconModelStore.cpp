// SBDefaultIconModelStore: the icon state in the device's own icon store, a
// property list (a dictionary with "buttonBar" and "iconLists") written in
// the binary form, atomically, as the device keeps it.
#include "Foundation.h"
#include "IconModel.h"
#include "PropertyList.h"
#include "SpringBoard.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

constexpr const char* kErrorDomain = "SBIconModelStoreErrorDomain";

void fail(id* error, long code, const std::string& why) {
    if (error) *error = ns::makeError(kErrorDomain, code, why);
}

id sharedStore() {
    static Ref<> shared;
    if (!shared) shared = autorelease(send<id>(send<id>(lookUpClass("SBDefaultIconModelStore"), "alloc"_sel), "init"_sel));
    return shared;
}

id initStore(SBDefaultIconModelStore* self, SEL) {
    self->currentIconStatePath = ns::makeString(springboard::kIconStatePath);
    return self;
}

id currentIconStatePath(SBDefaultIconModelStore* self, SEL) { return self->currentIconStatePath; }
void setCurrentIconStatePath(SBDefaultIconModelStore* self, SEL, id path) {
    self->currentIconStatePath = autorelease(send<id>(path, "copy"_sel));
}

// Nothing, with an error, when there is no state or it is not a dictionary.
id loadCurrentIconState(SBDefaultIconModelStore* self, SEL, id* error) {
    id state = ns::readPropertyListFile(ns::stringValue(self->currentIconStatePath));
    if (ns::isDictionary(state)) return state;
    fail(error, 1, "no icon state at " + ns::stringValue(self->currentIconStatePath));
    return nullptr;
}

bool saveCurrentIconState(SBDefaultIconModelStore* self, SEL, id state, id* error) {
    std::vector<uint8_t> bytes = ns::isDictionary(state) ? ns::writePropertyList(state, ns::PlistFormat::binary)
                                                         : std::vector<uint8_t>{};
    if (bytes.empty()) {
        fail(error, 2, "the icon state is not a property-list dictionary");
        return false;
    }
    if (ns::writeFileAtomically(ns::stringValue(self->currentIconStatePath), bytes)) return true;
    fail(error, 3, "cannot write " + ns::stringValue(self->currentIconStatePath));
    return false;
}

}  // namespace

void registerIconModelStore() {
    ClassDef<SBDefaultIconModelStore>("SBDefaultIconModelStore", "NSObject")
        .classMethod<sharedStore>("sharedInstance")
        .method<initStore>("init")
        .method<currentIconStatePath>("currentIconStatePath")
        .method<setCurrentIconStatePath>("setCurrentIconStatePath:")
        .method<loadCurrentIconState>("loadCurrentIconState:")
        .method<saveCurrentIconState>("saveCurrentIconState:error:");
}

}  // namespace sb
