#pragma once
// One analysis's inputs and results as a JSON object.

#include "analysis/run.hpp"
#include "analysis/worksheet_record.hpp"

#include <string>

namespace tarnwick {

// `trials`: the Monte Carlo trials the analysis ran, the count a prior that
// rejects none reports (a calibrated run reports its attempts).
std::string AnalysisJson(const WorksheetRecord& worksheet, const AnalysisRequest& request,
                         const AnalysisResults& results, long long trials = kAnalysisTrials);

} // namespace tarnwick
