#pragma once
// Runs one analysis on a worker thread while the windows stay painted. A run
// still going after `progressDelay` shows a modal progress dialog with the
// share of trials done and Cancel. The run's messages are shown once it has
// ended.

#include "analysis/run.hpp"

#include <chrono>
#include <optional>

class QWidget;

namespace tarnwick {

// `memo` receives the engines' testing output only. Returns nothing when the
// run was refused or cancelled.
std::optional<AnalysisResults> RunAnalysisInBackground(const AnalysisRequest& request, ReportLines& memo,
                                                       QWidget* parent, std::chrono::milliseconds progressDelay);

} // namespace tarnwick
