#pragma once
// The tool's figure writer: the figures library on Qt's offscreen platform,
// started on the first figure, so that runs without --figure never start Qt.

#include "cli/cli_figure.hpp"

namespace tarnwick {

bool WriteFigureWithQt(const FigureJob& job, std::string& error);

} // namespace tarnwick
