// The Settings app's sections and extras, and Messages, Phone and Safari.
// Every process into which the library is loaded also holds one shared
// ARDSpecifiers object, which builds the regrouped Settings lists.
// The module's hooks come with the module itself; until then the loader
// reads the module's settings and installs nothing.
#include "Loader.h"
#include "Startup.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_SA) settings;
Ref<> sharedSpecifiers;

Class makeSpecifiersClass() {
    Class made = allocateClassPair(lookUpClass("NSObject"), "ARDSpecifiers");
    addProperty(made, "origSpecifiers", {{"T", "@\"NSArray\""}, {"&", ""}, {"N", ""}});
    addProperty(made, "allSpecifiers", {{"T", "@\"NSArray\""}, {"&", ""}, {"N", ""}});
    registerClassPair(made);
    return made;
}

Class specifiersClass() {
    static Class cls = makeSpecifiersClass();
    return cls;
}

}  // namespace

ARD_EXPORT void ARDLoadSA() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}

// Made in every process, whatever the filters decide, and never freed.
void core::makeSharedSpecifiers() {
    AutoreleasePool pool;
    sharedSpecifiers = send<id>(specifiersClass(), "new"_sel);
}
