#pragma once
// One analysis's inputs and results as a JSON object.

#include "run.hpp"
#include "worksheet_record.hpp"

#include <string>

std::string AnalysisJson(const WorksheetRecord& worksheet, const AnalysisRequest& request,
                         const AnalysisResults& results);
