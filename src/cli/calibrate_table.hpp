#pragma once
// A calibration study's table, one row (CSV) or object (JSON) per prior.

#include "study_summary.hpp"

#include <string>

std::string StudyTableCsv(const StudyDesign& design, const std::vector<PriorFigures>& figures);
std::string StudyTableJson(const StudyDesign& design, const std::vector<PriorFigures>& figures);
