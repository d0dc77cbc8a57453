#pragma once
// From the worksheet's texts to a validated analysis request.

#include "analysis/analysis_request.hpp"
#include "analysis/messages.hpp"
#include "analysis/worksheet_record.hpp"

#include <optional>
#include <string>

namespace tarnwick {

// Where the focus goes after a validation failure.
enum class FocusTarget { None, Field1, Field2, GridCell };

struct ValidationOutcome {
    bool passed = false;
    int m = 0; // number of covariates, when passed
    int N = 0; // control sample size, when passed
    FocusTarget focus = FocusTarget::None;
    int column = 0, row = 0; // the grid cell, for FocusTarget::GridCell
    std::optional<Message> refusal; // what the user is told, when not passed
};

// Reads and checks the fields and the grid in the worksheet's order, stopping
// at the first fault: its warning, and where the focus goes, come back in the
// outcome for the front end to show.
ValidationOutcome ValidateInputs(const WorksheetRecord& worksheet);

// The same checks for the control sample alone, the case's scores left
// unread: each case of a series brings its own.
ValidationOutcome ValidateControlSample(const WorksheetRecord& worksheet);

// Collects the validated values, and the stored correlations, into a request.
AnalysisRequest AssembleRequest(const WorksheetRecord& worksheet, int m, int N);

} // namespace tarnwick
