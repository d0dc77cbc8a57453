#pragma once
// One analysis from a saved-inputs file, without a window.

#include <ostream>
#include <string>
#include <vector>

namespace tarnwick {

// Exit statuses.
inline constexpr int kExitDone = 0;      // the report was written
inline constexpr int kExitRefused = 1;   // the inputs were refused
inline constexpr int kExitUsage = 2;     // a usage error
inline constexpr int kExitNumerical = 3; // the analysis was refused for a numerical reason
inline constexpr int kExitFile = 4;      // a file could not be read or written
inline constexpr int kExitStopped = 130; // a series stopped by Ctrl+C (the cases finished were written)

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
