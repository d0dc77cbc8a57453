#pragma once
// One analysis's inputs and results as a JSON object.

#include "run.hpp"
#include "worksheet_record.hpp"

#include <string>

// `trials`: the Monte Carlo trials the analysis ran, the count a prior that
// rejects none reports (a calibrated run reports its attempts).
std::string AnalysisJson(const WorksheetRecord& worksheet, const AnalysisRequest& request,
                         const AnalysisResults& results, long long trials = kAnalysisTrials);
