// The load report of a booted process: who it is, what each module of the
// tweak did in it (loaded or refused by which test, the settings it read,
// the hooks it placed and what it added) and whether the shared
// ARDSpecifiers object exists. Made from the process journal, read against
// the tweak's own module table and catalogue.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sim {

nlohmann::json loadReport();
std::string loadReportText(const nlohmann::json& report);

}  // namespace sim
