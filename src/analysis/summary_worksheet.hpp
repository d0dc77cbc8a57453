#pragma once
// A summary of the controls' raw scores placed onto the worksheet, as an
// import in the desktop program and the tool's raw-data road both place it.

#include "analysis/control_summary.hpp"
#include "analysis/worksheet_record.hpp"

#include <string>
#include <vector>

namespace tarnwick {

// Whether the grid names these variables, in this order: the case's scores
// typed for them still stand after an import.
bool GridNamesVariables(const WorksheetRecord& worksheet, const std::vector<std::string>& names);

// Sets the number of covariates, N, the grid's rows, names, means and SDs
// (exact behind their shown texts, ExactValueCellText), the correlations and
// the report's line naming the file. The case's scores stay when the grid
// named the same variables (GridNamesVariables), else they are cleared: they
// were typed for other variables and would be analysed against the wrong
// controls. The prior, the limit and the notes are left as they are.
void PlaceControlSummary(const ControlSummary& summary, WorksheetRecord& worksheet);

} // namespace tarnwick
