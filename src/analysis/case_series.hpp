#pragma once
// A series of cases against one control sample, run side by side on several
// threads. Each analysis reseeds its own thread's generator, so each case's
// results are those of its run alone, to the bit, whatever the number of
// threads and the order in which the cases finish.

#include "analysis/control_summary.hpp"
#include "analysis/run.hpp"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct SeriesCase {
    std::string id;
    std::vector<long double> scores; // Y1, Y2, covariates
};

struct SeriesOutcome {
    std::string id;
    AnalysisRequest request;
    std::optional<AnalysisResults> results;
    std::string status; // "ok", or the message that refused the case
    bool cancelled = false;
};

// "K are needed (Y1, Y2 and each covariate)", for a case against these
// controls; "(Y1 and Y2)" when there is no covariate.
std::string ScoresNeededText(const ControlSummary& controls);

// The analyses of every case, in the order given, each task's test in the
// direction `tasks` says is impaired. `jobs` threads (at least one) take the
// cases in turn. `onDone`, when given, is called as each case
// finishes, from the thread that ran it, one call at a time. Setting `stop`
// ends the series early: cases not started, and the ones running, come back
// cancelled. With `histogramBins` above 0 each case's results carry the
// trials' effect sizes in that many bins, for its figure.
std::vector<SeriesOutcome> RunCaseSeries(const ControlSummary& controls, const std::vector<SeriesCase>& cases,
                                         PriorKind prior, LimitKind limit, const TaskChoices& tasks, int jobs,
                                         const std::function<void(size_t index, const SeriesOutcome&)>& onDone = {},
                                         const std::atomic<bool>* stop = nullptr, int histogramBins = 0);

} // namespace tarnwick
