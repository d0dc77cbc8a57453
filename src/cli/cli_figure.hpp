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

// `path` with "_" and the case's id inserted before its extension
// ("fig.png", "P7" -> "fig_P7.png"). Characters of the id other than
// letters, digits, '-', '_' and '.' become '_', so that an id never names
// another folder; an id that is empty or starts with '.' gets a '_' first.
// Writes the job's figure with the installed writer; a failure is reported
// on `err` ("Error: could not write the figure FILE: why").
bool WriteFigure(const FigureJob& job, std::ostream& err);

std::string FigurePathForCase(const std::string& path, const std::string& caseId);

} // namespace tarnwick
