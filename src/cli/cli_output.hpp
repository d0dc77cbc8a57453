#pragma once
// Where the tool's report or JSON goes, and how it reads a whole file.

#include <ios>
#include <limits>
#include <ostream>
#include <string>

namespace tarnwick {

// Reads a whole file; false, with the reason on `err`, when it cannot or
// when it holds more than `maxBytes` ("PATH is larger than " + `tooLarge`).
bool ReadWholeFile(const std::string& path, std::string& text, std::ostream& err,
                   std::streamsize maxBytes = std::numeric_limits<std::streamsize>::max(),
                   const char* tooLarge = "can be read");

// Writes `text` to `out` when `outputPath` is empty or names the file the
// process's standard output goes to, otherwise to the file (see WriteWholeFile). False, with the reason written to `err`, on failure.
bool WriteCliOutput(const std::string& text, const std::string& outputPath, std::ostream& out, std::ostream& err);

} // namespace tarnwick
