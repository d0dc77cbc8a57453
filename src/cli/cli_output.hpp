#pragma once
// Where the tool's report or JSON goes.

#include <ostream>
#include <string>

// Writes `text` to `out` when `outputPath` is empty or names the file the
// process's standard output goes to, otherwise to the file (see WriteWholeFile). False, with the reason written to `err`, on failure.
bool WriteCliOutput(const std::string& text, const std::string& outputPath, std::ostream& out, std::ostream& err);
