#pragma once
// Reads the reference fixtures: inputs in the saved-inputs layout and the
// `name = value` result files.

#include "analysis/analysis_request.hpp"

#include <map>
#include <string>

namespace tarnwick {

std::string FixturePath(const std::string& name);

// Builds the request the worksheet would from an inputs file.
AnalysisRequest ReadFixtureRequest(const std::string& path, PriorKind prior, LimitKind limit);

// name -> value, from lines "name = value"; values parsed in extended precision.
std::map<std::string, long double> ReadRawResults(const std::string& path);

} // namespace tarnwick
