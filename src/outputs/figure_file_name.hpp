#pragma once
// The file of one case's figure in a series, named by its id.

#include <string>

namespace tarnwick {

// `path` with "_" and the case's id inserted before its extension
// ("fig.png", "P7" -> "fig_P7.png"). Characters of the id other than
// letters, digits, '-', '_' and '.' become '_', so that an id never names
// another folder; an id that is empty or starts with '.' gets a '_' first.
std::string FigurePathForCase(const std::string& path, const std::string& caseId);

} // namespace tarnwick
