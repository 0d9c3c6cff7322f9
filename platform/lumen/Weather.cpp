// LUMWeather: the one weather object.
//
// The weather comes from the device's provider (the device's weather
// setting: a text such as "21°C", or none known). The lock screen asks for a
// refresh every second; a refresh fetches from the provider only when the
// last fetch is ten minutes of device time old or more (or the device clock
// was set back before it), or when the provider has announced a change since
// (device::kWeatherDidChangeNotification), and otherwise does nothing.
// `temperature` is what the last fetch found, or exactly "--" before the
// first fetch and while the provider knows none.
#include <optional>

#include "ClassDef.h"
#include "Device.h"
#include "LumenParts.h"
#include "Values.h"

namespace lum {

using namespace rt;

namespace {

constexpr const char* kNoTemperature = "--";
constexpr double kFetchInterval = 10 * 60;  // seconds of device time

struct LUMWeather : Object {
    Ref<> temperature;                 // none before the first fetch and while none is known
    std::optional<double> lastFetch;  // device time of the last fetch
};

// The next refresh fetches, whatever the time of the last one.
void providerChanged(LUMWeather* self, SEL, id) { self->lastFetch.reset(); }

// Made once, observing the provider's announced changes.
Ref<>* makeShared() {
    auto* made = new Ref<>(Ref<>::adopt(allocInstance(lookUpClass("LUMWeather"))));
    send(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         made->get(), "_providerDidChange:"_sel, static_cast<id>(ns::makeString(device::kWeatherDidChangeNotification)),
         static_cast<id>(nullptr));
    return made;
}

id sharedInstance() {
    static Ref<>* shared = makeShared();
    return *shared;
}

void fetch(LUMWeather* self, double now) {
    const auto& weather = device::state().weather;
    self->temperature = weather ? ns::makeString(*weather) : nullptr;
    self->lastFetch = now;
}

void refreshWeatherData(LUMWeather* self, SEL) {
    double now = device::now();
    if (!self->lastFetch || now - *self->lastFetch >= kFetchInterval || now < *self->lastFetch) fetch(self, now);
}

id temperature(LUMWeather* self, SEL) {
    static auto* none = new Ref<>(ns::makeString(kNoTemperature));
    return self->temperature ? self->temperature.get() : none->get();
}

}  // namespace

void registerWeatherClasses() {
    ClassDef<LUMWeather>("LUMWeather", "NSObject")
        .classMethod<sharedInstance>("sharedInstance")
        .method<refreshWeatherData>("refreshWeatherData")
        .method<temperature>("temperature")
        .method<providerChanged>("_providerDidChange:")
        .ivar<&LUMWeather::temperature>("_temperature");
}

}  // namespace lum
