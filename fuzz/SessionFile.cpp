// A session file as `ardsim replay` reads it before any device starts: each
// input is the whole file, its header and every step checked, and each step's
// answer kept as a replay would hold a replayed one to it.
#include <sstream>

#include "JsonLine.h"
#include "Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    sim::SessionHeader header;
    sim::readSession(in, header, [](const sim::SessionStep& step) {
        sim::keptAnswer(sim::parseJsonLine(step.line), step.answer).dump();
        return true;
    });
    return 0;
}
