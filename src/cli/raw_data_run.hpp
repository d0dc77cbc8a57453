#pragma once
// The tool's road from the controls' raw scores: the summary from a CSV file,
// then one case or a series of cases run side by side, written as reports,
// JSON or CSV rows.

#include "case_series.hpp"
#include "cli_options.hpp"

#include <ostream>

int RunRawData(const CliOptions& options, std::ostream& out, std::ostream& err);

// The CSV output: its header, and one case's row (its id, z scores,
// probabilities, the effect size and the percentage with the limits the kind
// of limit gives, and "ok" or the reason the case was refused).
extern const char* const kCsvHeader;
std::string CsvRow(const SeriesOutcome& outcome, LimitKind limit);
