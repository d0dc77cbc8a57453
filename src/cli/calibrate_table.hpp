#pragma once
// A calibration study's table, one row (CSV) or object (JSON) per prior.

#include "calibration/study_summary.hpp"

#include <string>

namespace tarnwick {

std::string StudyTableCsv(const StudyDesign& design, const std::vector<PriorFigures>& figures);
std::string StudyTableJson(const StudyDesign& design, const std::vector<PriorFigures>& figures);

} // namespace tarnwick
