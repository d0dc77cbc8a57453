#pragma once
// The tool's road from the controls' raw scores: the summary from a CSV file,
// then one case or a series of cases run side by side, written as reports,
// JSON or CSV rows.

#include "analysis/case_series.hpp"
#include "cli/cli_options.hpp"

#include <ostream>

namespace tarnwick {

int RunRawData(const CliOptions& options, std::ostream& out, std::ostream& err);

} // namespace tarnwick
