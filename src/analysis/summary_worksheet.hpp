#pragma once
// A summary of the controls' raw scores placed onto the worksheet, as an
// import in the desktop program and the tool's raw-data road both place it.

#include "analysis/control_summary.hpp"
#include "analysis/worksheet_record.hpp"

#include <string>

namespace tarnwick {

// Sets the number of covariates, N, the grid's rows, names, means and SDs
// (exact behind their shown texts, ExactValueCellText), the correlations and the report's line
// naming the file. The case's scores, the prior, the limit and the notes are
// left as they are (the Score column of rows kept).
void PlaceControlSummary(const ControlSummary& summary, WorksheetRecord& worksheet);

} // namespace tarnwick
