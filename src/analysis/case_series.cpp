/*
 * Spreads the cases over worker threads that claim indexes from one shared counter. Each case
 * writes only its own slot of the result, so the outcomes keep the input order and need no lock;
 * the mutex serves the callback alone. The stop flag is read before a case starts and, through the
 * progress callback, while it runs.
 */
#include "analysis/case_series.hpp"

#include <algorithm>
#include <mutex>
#include <thread>

namespace tarnwick {

std::string ScoresNeededText(const ControlSummary& controls)
{
    return std::to_string(controls.names.size()) + " are needed " +
           (controls.Covariates() == 0 ? "(Y1 and Y2)" : "(Y1, Y2 and each covariate)");
}

namespace {

SeriesOutcome RunOne(const ControlSummary& controls, const SeriesCase& c, PriorKind prior, LimitKind limit,
                     const TaskChoices& tasks, const std::atomic<bool>* stop, int histogramBins)
{
    SeriesOutcome o;
    o.id = c.id;
    // Built before the scores are counted, so a case refused for its count still carries a
    // request, with 0 for any score it lacks.
    o.request = RequestFromControls(controls, c.scores, prior, limit);
    o.request.tasks = tasks;
    if (c.scores.size() != controls.names.size()) {
        o.status = "the case has " + std::to_string(c.scores.size()) + " scores; " + ScoresNeededText(controls);
        return o;
    }
    EngineControl control;
    control.progress = [stop](long long, long long) { return !(stop && stop->load()); };
    TrialHistogram histogram;
    histogram.bins = histogramBins;
    if (histogramBins > 0) control.histogram = &histogram;
    ReportLines memo;
    AnalysisOutcome run = RunAnalysis(o.request, memo, false, &control);
    o.results = std::move(run.results);
    // Results are looked at before the stop flag: a case that finished just as the flag was set
    // stays "ok".
    if (o.results) {
        o.status = "ok";
    } else if (stop && stop->load()) {
        o.cancelled = true;
        o.status = "cancelled";
    } else {
        o.status = run.messages.empty() ? "refused" : run.messages.front().text;
        std::replace(o.status.begin(), o.status.end(), '\r', ' ');
    }
    return o;
}

} // namespace

std::vector<SeriesOutcome> RunCaseSeries(const ControlSummary& controls, const std::vector<SeriesCase>& cases,
                                         PriorKind prior, LimitKind limit, const TaskChoices& tasks, int jobs,
                                         const std::function<void(size_t, const SeriesOutcome&)>& onDone,
                                         const std::atomic<bool>* stop, int histogramBins)
{
    std::vector<SeriesOutcome> outcomes(cases.size());
    std::atomic<size_t> next{0};
    std::mutex report;
    auto work = [&] {
        for (size_t i = next++; i < cases.size(); i = next++) {
            // The loop goes on claiming after a stop, so that the remaining cases all get their id
            // and the cancelled mark. onDone is not called for them.
            if (stop && stop->load()) {
                outcomes[i].id = cases[i].id;
                outcomes[i].cancelled = true;
                outcomes[i].status = "cancelled";
                continue;
            }
            outcomes[i] = RunOne(controls, cases[i], prior, limit, tasks, stop, histogramBins);
            if (onDone) {
                std::lock_guard<std::mutex> lock(report);
                onDone(i, outcomes[i]);
            }
        }
    };
    // The calling thread is one of the workers: 8 jobs for 3 cases make 3 threads, two of them in
    // the pool. Zero jobs or an empty series still gives one.
    const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(cases.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return outcomes;
}

} // namespace tarnwick
