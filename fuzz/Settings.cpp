// The settings file through the typed reads: every key of the catalogue, in
// its own type, as the tweak's loaders read them.
#include "Catalogue.h"
#include "FuzzDevice.h"
#include "Loader.h"
#include "Lumen.h"
#include "Registration.h"
#include "UIKitPlatform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    ns::registerFoundation();
    ui::registerUIKit();
    lum::registerLumen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file is in place before the reader opens on the settings domain.
    fuzzing::writeInput(fuzzing::kSettingsFile, data, size);
    // Declared before the reader, so it drains after the reader is destroyed, as in core::Loader.
    rt::AutoreleasePool pool;
    core::SettingsReader reader;
    for (const core::KeySpec& spec : core::catalogue()) {
        using core::KeyType;
        switch (spec.type) {
            case KeyType::boolean: reader.read<KeyType::boolean>(spec.key, std::get<bool>(spec.defaultValue)); break;
            case KeyType::integer: reader.read<KeyType::integer>(spec.key, std::get<long>(spec.defaultValue)); break;
            // The table stores floating defaults as double, and std::get must name that
            // alternative, since a wrong one throws std::bad_variant_access. read then narrows the
            // value to float.
            case KeyType::floating: reader.read<KeyType::floating>(spec.key, std::get<double>(spec.defaultValue)); break;
            case KeyType::doubleFloat: reader.read<KeyType::doubleFloat>(spec.key, std::get<double>(spec.defaultValue)); break;
            case KeyType::string: reader.read<KeyType::string>(spec.key, std::get<const char*>(spec.defaultValue)); break;
            // The default is ignored for a list: read passes an empty array instead.
            case KeyType::list: reader.read<KeyType::list>(spec.key, nullptr); break;
        }
    }
    // Read last, as core::Loader does.
    reader.masterSwitch();
    return 0;
}
