// The running device's channel as a client writes to it: each input is bytes
// on the channel, split into lines as the channel splits them, each line a
// request to a device whose home screen is this process (as the console's
// is). Every line gets one answer: a JSON object that says whether it was
// taken, written on one line.
#include <cstdlib>

#include "Boot.h"
#include "Channel.h"
#include "Driver.h"
#include "Foundation.h"
#include "FuzzDevice.h"
#include "PropertyList.h"
#include "Registration.h"

namespace {

double bootClock = 0;
std::string outputs;  // files a request names land in this folder of the fuzzer's own

// Apps keep their icons but cannot start: a tap on one asks the device for
// a process this fuzzer would have to be.
void makeAppsUnlaunchable() {
    std::error_code ec;
    for (const auto& app : std::filesystem::directory_iterator(*device::hostPath("/Applications"), ec)) {
        std::string info = "/Applications/" + app.path().filename().string() + "/Info.plist";
        rt::AutoreleasePool pool;
        rt::id read = ns::readPropertyListFile(info);
        if (!ns::isDictionary(read)) continue;
        auto* changed = static_cast<ns::NSDictionary*>(rt::send<rt::id>(read, rt::selector("mutableCopy")));
        changed->set(ns::str("CFBundleExecutable"), ns::str("not/launched"));
        ns::writeFileAtomically(info, ns::writePropertyList(changed, ns::PlistFormat::xml));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path& root = fuzzing::fuzzRoot();
    ns::registerFoundation();
    makeAppsUnlaunchable();
    outputs = (root / "outputs").string();
    std::filesystem::create_directories(outputs);
    sim::bootProcess(*sim::presetProcess("SpringBoard"));
    bootClock = device::now();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input meets the device as it stands, on a driver and a clock of its own.
    device::setNow(bootClock);
    sim::RunOptions options;
    options.outputDir = outputs;
    std::function<nlohmann::json(const nlohmann::json&)> channel = sim::channelInThisProcess(options);
    sim::LineBuffer buffer;
    buffer.text.assign(reinterpret_cast<const char*>(data), size);
    buffer.text += '\n';
    while (std::optional<std::string> line = sim::takeLine(buffer)) {
        nlohmann::json request = *line == std::string(1, '\0') ? nlohmann::json() : nlohmann::json::parse(*line, nullptr, false);
        nlohmann::json answer = channel(request);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) std::abort();
        std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        if (text.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
