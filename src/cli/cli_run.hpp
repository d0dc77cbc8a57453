#pragma once
// One analysis from a saved-inputs file, without a window.

#include "outputs/run_status.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace tarnwick {


// Runs the tool on `args` (without the program name). Messages the worksheet
// would show go to `err` as "Type: text", followed for a refused value by a
// line "Where: FILE line L: ..."; the report or JSON goes to `out`, or to the
// --output file, only when the analysis was not refused.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct CliOptions;
// The message for an output file that is one of the files the run reads
// (INPUTS, --controls, --cases), or empty: the user's data are never written
// over.
std::string OutputIsAnInput(const std::string& output, const CliOptions& options);

} // namespace tarnwick
