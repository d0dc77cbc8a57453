#pragma once

#include <string>
// From the worksheet's texts to a validated analysis request.

#include "analysis_request.hpp"
#include "worksheet_record.hpp"

// Where the focus goes after a validation failure.
enum class FocusTarget { None, Field1, Field2, GridCell };

struct ValidationOutcome {
    bool passed = false;
    int m = 0; // number of covariates, when passed
    int N = 0; // control sample size, when passed
    FocusTarget focus = FocusTarget::None;
    int column = 0, row = 0; // the grid cell, for FocusTarget::GridCell
};

// Reads and checks the fields and the grid, stopping at the first fault
// with its message shown.
ValidationOutcome ValidateInputs(const WorksheetRecord& worksheet);

// A correlation the analysis takes: off the diagonal strictly between -1 and
// +1, on it above -1. The matrix dialog and the tool's restore both hold to it.
bool CorrelationInRange(long double value, bool offDiagonal);
// The message for a correlation CorrelationInRange refuses.
void ShowCorrelationOutOfRange();
// Whether a correlation has more decimals than the three it is shown with
// (one computed from raw data): such a value keeps its full precision rather
// than being read back from its shown text.
bool HasMoreDecimalsThanShown(double correlation);

// Collects the validated values, and the stored correlations, into a request.
AnalysisRequest AssembleRequest(const WorksheetRecord& worksheet, int m, int N);
