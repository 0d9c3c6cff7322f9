// LUMWeather: the one weather object. A refresh fetches the device's current
// weather; the temperature is what the last refresh found, or "--°" before
// the first and while the device knows none.
#include "ClassDef.h"
#include "Device.h"
#include "LumenParts.h"
#include "Values.h"

namespace lum {

using namespace rt;

namespace {

constexpr const char* kNoTemperature = "--°";

struct LUMWeather : Object {
    Ref<> temperature;  // none before the first refresh
};

id sharedInstance() {
    static auto* shared = new Ref<>(Ref<>::adopt(allocInstance(lookUpClass("LUMWeather"))));
    return *shared;
}

void refreshWeatherData(LUMWeather* self, SEL) {
    const auto& weather = device::state().weather;
    self->temperature = weather ? ns::makeString(*weather) : nullptr;
}

id temperature(LUMWeather* self, SEL) {
    return self->temperature ? self->temperature.get() : ns::makeString(kNoTemperature);
}

}  // namespace

void registerWeatherClasses() {
    ClassDef<LUMWeather>("LUMWeather", "NSObject")
        .classMethod<sharedInstance>("sharedInstance")
        .method<refreshWeatherData>("refreshWeatherData")
        .method<temperature>("temperature")
        .ivar<&LUMWeather::temperature>("_temperature");
}

}  // namespace lum
