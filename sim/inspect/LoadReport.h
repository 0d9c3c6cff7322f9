// The load report of a booted process: who it is, what each module of the
// tweak did in it (loaded or refused by which test, the settings it read,
// the hooks it placed and what it added) and whether the shared
// ARDSpecifiers object exists, each file it found but could not read, and
// every method hooked in the process with each library's hook on it in the
// order placed. Made from the process journal, read against the tweak's own
// module table and catalogue.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sim {

nlohmann::json loadReport();
std::string loadReportText(const nlohmann::json& report);
// JSON text of the report; text from a device file that is not UTF-8 shows
// replacement characters.
std::string loadReportJson(const nlohmann::json& report, int indent = -1);

}  // namespace sim
