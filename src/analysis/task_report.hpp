#pragma once
// The report's section on each task's own test and the dissociation's
// criteria, after the difference's OUTPUTS, when the user asks for it.

#include "analysis/analysis_request.hpp"
#include "analysis/run.hpp"
#include "numlib/report_lines.hpp"

#include <array>
#include <string>

namespace tarnwick {

void AddTaskSection(const AnalysisRequest& request, const AnalysisResults& results,
                    const std::array<std::string, 2>& names, ReportLines& lines);

} // namespace tarnwick
