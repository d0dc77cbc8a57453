#pragma once
// One analysis from a saved-inputs file, without a window.

#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Runs the tool on `args` (without the program name). Messages the worksheet
// would show go to `err` as "Type: text"; the report or JSON goes to `out`,
// or to the --output file, only when the analysis was not refused.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
