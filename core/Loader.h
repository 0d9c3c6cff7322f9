// What every loader does with the settings domain: open a reader through the
// support library, copy the module's keys into module state in catalogue
// order, read the master switch last, and let the reader go when the loader
// returns (or an exception leaves it).
//
//   extern "C" ARD_EXPORT void ARDLoadLO() {
//       core::Loader loader(settings);
//       if (!loader.enabled()) return;
//       ... hooks and additions, in order ...
//   }
#pragma once

#include "Catalogue.h"
#include "Foundation.h"

#define ARD_EXPORT extern "C" __attribute__((visibility("default")))

// Data the device finds by name: `extern "C" { ARD_VISIBLE rt::id timeLabel = nullptr; }`
// (a definition with a value inside the braces, so no compiler takes it for a declaration).
#define ARD_VISIBLE __attribute__((visibility("default")))

namespace core {

inline constexpr const char* kSettingsDomain = "com.quillworks.ardent4.prefs";

// What a replaced initialiser answers when the object is not to be made: the
// fresh instance it was sent to belongs to it, so it lets that go first.
inline rt::id initialiseNothing(rt::id fresh) {
    rt::release(fresh);
    return nullptr;
}

class SettingsReader {
public:
    SettingsReader();
    ~SettingsReader();
    SettingsReader(const SettingsReader&) = delete;
    SettingsReader& operator=(const SettingsReader&) = delete;

    template <KeyType T, class V>
    StateOf<T> read(const char* key, V defaultValue);

    bool masterSwitch();

private:
    rt::Ref<> preferences_;
};

template <KeyType T, class V>
StateOf<T> SettingsReader::read(const char* key, V defaultValue) {
    using namespace rt;
    id name = ns::str(key);
    if constexpr (T == KeyType::boolean)
        return send<bool>(preferences_, "boolForKey:default:"_sel, name, bool(defaultValue));
    else if constexpr (T == KeyType::integer)
        return integerState(send<long>(preferences_, "integerForKey:default:"_sel, name, long(defaultValue)), long(defaultValue));
    else if constexpr (T == KeyType::floating)
        return send<float>(preferences_, "floatForKey:default:"_sel, name, float(defaultValue));
    else if constexpr (T == KeyType::doubleFloat)
        return send<double>(preferences_, "doubleForKey:default:"_sel, name, double(defaultValue));
    else if constexpr (T == KeyType::string)
        return send<id>(preferences_, "objectForKey:default:"_sel, name, ns::str(defaultValue));
    else
        return send<id>(preferences_, "objectForKey:default:"_sel, name, ns::array({}));
}

class Loader {
public:
    template <class Settings>
    explicit Loader(Settings& settings) {
        settings.readFrom(reader_);
        enabled_ = reader_.masterSwitch();
    }
    bool enabled() const { return enabled_; }

private:
    rt::AutoreleasePool pool_;  // drains last, so the reader is gone when the loader returns
    SettingsReader reader_;
    bool enabled_ = false;
};

}  // namespace core
