#pragma once
// The report text: an ordered list of lines that writers only append to.

#include <cstdarg>
#include <string>
#include <vector>

namespace tarnwick {

using ReportLines = std::vector<std::string>;

// printf-style formatting into a string; numbers follow the C locale in
// force, as the report's decimal separator follows the user's settings.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

} // namespace tarnwick
