#pragma once
// The results report: the text that one Compute command appends to the
// results viewer, line by line.

#include "analysis/analysis_request.hpp"
#include "analysis/run.hpp"
#include "analysis/worksheet_record.hpp"
#include "numlib/report_lines.hpp"

#include <string>

namespace tarnwick {

// The reference lines printed under the citation heading: three for the
// paper, two for the thesis (when the worksheet cites it). Each begins with
// one blank.
inline constexpr int PaperReferenceLineCount = 3;
inline constexpr int ThesisReferenceLineCount = 2;
extern const char* const PaperReferenceLines[PaperReferenceLineCount];
extern const char* const ThesisReferenceLines[ThesisReferenceLineCount];
// With no covariate the report's title and reference lines say what it tests.
extern const char* const NoCovariateTitle;
extern const char* const NoCovariateReferenceLines[PaperReferenceLineCount];

// One line of the INPUTS block from a field's label caption and its text as
// typed: " " + the trimmed caption up to its last colon + "= " + text, with
// the "Unnamed input" forms for a caption that is blank or has no colon.
std::string FormatInputLine(const std::string& label, const std::string& text);

// The rule of 102 underscores between one report and the next.
const std::string& ReportRule();

// Appends one report to `lines`, preceded by ReportRule() when `lines`
// already holds a line. Reads the worksheet's visible fields, their
// captions and the notes; the prior and the kind of limit come from the
// request.
void WriteReport(const AnalysisRequest& request, const AnalysisResults& results, const WorksheetRecord& worksheet,
                 ReportLines& lines);

} // namespace tarnwick
