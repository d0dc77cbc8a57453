#pragma once
// Runs one analysis on a worker thread while the windows stay painted. A run
// still going after `progressDelay` shows a modal progress dialog with the
// share of trials done and Cancel. The dialog takes no key meant for the
// window before it: Cancel is pressed by a click, by Escape, or by Tab to it
// and then Enter. The run's messages are shown once it has ended.

#include "analysis/run.hpp"

#include <chrono>
#include <optional>

class QWidget;

namespace tarnwick {

// `memo` receives the engines' testing output only. The outcome's messages
// have been shown; it holds no results when the run was refused or cancelled.
AnalysisOutcome RunAnalysisInBackground(const AnalysisRequest& request, ReportLines& memo, QWidget* parent,
                                        std::chrono::milliseconds progressDelay);

} // namespace tarnwick
