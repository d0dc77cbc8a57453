#pragma once
// The tool's --figure. Drawing needs Qt, which the tool's core does without:
// the program's main installs the writer, and a run without one refuses
// --figure.

#include "analysis/run.hpp"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tarnwick {

struct FigureJob {
    const AnalysisRequest* request = nullptr;
    const AnalysisResults* results = nullptr;
    std::vector<std::string> names; // Y1, Y2, covariates
    std::string caseId;             // empty for a single analysis
    std::string path;
    int widthMm = 160;
};

// Writes the figure; on failure returns false and says why.
using FigureWriter = std::function<bool(const FigureJob& job, std::string& error)>;

void SetFigureWriter(FigureWriter writer);
const FigureWriter& InstalledFigureWriter();

// Writes the job's figure with the installed writer; a failure is reported
// on `err` ("Error: could not write the figure FILE: why").
bool WriteFigure(const FigureJob& job, std::ostream& err);

} // namespace tarnwick
