// NSProcessInfo: the identity the simulated device gave this process (its
// name and argument list) and the device clock's uptime. A process the device
// started without process information has none: processInfo gives nothing.
#include <unistd.h>

#include "Device.h"
#include "FoundationParts.h"

namespace ns {

using namespace rt;

namespace {

id processInfo() {
    static id shared = allocInstance(lookUpClass("NSProcessInfo"));
    return device::process().present ? shared : nullptr;
}

id processName(id, SEL) { return makeString(device::process().name); }

id arguments(id, SEL) {
    std::vector<Ref<>> items;
    for (const std::string& argument : device::process().arguments) items.emplace_back(makeString(argument));
    return makeArray(std::move(items));
}

// The products take no configuration from the environment, so it is empty.
id environment(id, SEL) { return makeDictionary(); }

int processIdentifier(id, SEL) { return int(::getpid()); }

double systemUptime(id, SEL) { return device::now() - device::state().bootTime; }

}  // namespace

void registerProcessInfo() {
    if (lookUpClass("NSProcessInfo")) return;
    ClassDef<Object>("NSProcessInfo", "NSObject")
        .classMethod<processInfo>("processInfo")
        .method<processName>("processName")
        .method<arguments>("arguments")
        .method<environment>("environment")
        .method<processIdentifier>("processIdentifier")
        .method<systemUptime>("systemUptime");
}

}  // namespace ns
