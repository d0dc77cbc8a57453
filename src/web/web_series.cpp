/*
 * Runs a whole case series from two files held in memory: the controls are read and summarised,
 * the cases are read, those without a problem are analysed, and the outcomes are written in the
 * chosen format. Each stage needs the one before it, and a failure ends the run early with the
 * messages gathered so far. Warnings and errors share one stream, which becomes the outcome's
 * message.
 */
#include "web/web_series.hpp"

#include "outputs/run_status.hpp"

#include <atomic>
#include <optional>
#include <sstream>

namespace tarnwick {

namespace {

// Both files go through here, so their refusals are worded alike. The status for a refused file is
// set by ReadScoresTable and returned by the caller.
std::optional<CsvTable> ReadTable(const std::string& bytes, const std::string& name, std::ostream& err, int& status)
{
    std::string refusal;
    auto table = ReadScoresTable(bytes, name, refusal, status);
    if (!table) err << "Error: " << refusal << '\n';
    return table;
}

} // namespace

WebSeriesOutcome RunSeriesTexts(const std::string& controlsBytes, const std::string& controlsName,
                                const std::string& casesBytes, const std::string& casesName,
                                const SeriesChoices& choices, OutputFormat format,
                                const std::function<bool(long long done, long long total)>& progress)
{
    WebSeriesOutcome outcome;
    std::ostringstream err;
    // Reads the stream when called, so a line must be written to `err` before finish to be part of
    // the message.
    const auto finish = [&outcome, &err](int status) {
        outcome.status = status;
        outcome.message = err.str();
        return outcome;
    };
    int status = kExitDone;
    const auto table = ReadTable(controlsBytes, controlsName, err, status);
    if (!table) return finish(status);
    const SummaryOutcome summary = SummarizeControls(*table, controlsName, choices.columns, choices.prior);
    // Written before the summary is tested, so warnings also reach the user when the controls are
    // refused.
    for (const std::string& w : summary.warnings) err << "Warning: " << w << '\n';
    if (!summary.summary) {
        err << "Error: " << summary.error << '\n';
        return finish(kExitRefused);
    }
    const ControlSummary& controls = *summary.summary;

    const auto casesTable = ReadTable(casesBytes, casesName, err, status);
    if (!casesTable) return finish(status);
    std::vector<SeriesCase> cases;
    std::map<size_t, std::string> problems;
    std::string error;
    if (!ReadSeriesCases(*casesTable, casesName, choices, cases, problems, error)) {
        err << "Error: " << error << '\n';
        return finish(kExitRefused);
    }

    std::vector<SeriesCase> runnable;
    // Problems are keyed by position in `cases`, not in `runnable`. With a problem at 1 among
    // cases 0, 1 and 2, `runnable` holds cases 0 and 2 at positions 0 and 1, which is why
    // SeriesOutcomes is given all three collections.
    for (size_t i = 0; i < cases.size(); ++i)
        if (!problems.count(i)) runnable.push_back(cases[i]);
    std::atomic<bool> stop{false};
    long long done = 0;
    const auto ran = RunCaseSeries(controls, runnable, choices.prior, choices.limit, choices.tasks, 1,
                                   [&](size_t, const SeriesOutcome&) {
                                       // The total counts only runnable cases, so a table of 10
                                       // with 2 problems reports up to 8.
                                       if (progress && !progress(++done, static_cast<long long>(runnable.size())))
                                           stop = true;
                                   },
                                   &stop);
    // Written even after a stop, so the cases already finished are not lost.
    const SeriesText series = WriteSeries(format, controls, choices, cases, SeriesOutcomes(cases, problems, ran));
    for (const std::string& refusal : series.refusals) err << "Error: " << refusal << '\n';
    outcome.text = series.text;
    // A stop takes precedence over refusals in the status, though their messages stay. A false
    // from `progress` on the last case counts as a stop too.
    if (stop) {
        err << kSeriesStopped << '\n';
        return finish(kExitStopped);
    }
    return finish(series.refusals.empty() ? kExitDone : kExitRefused);
}

} // namespace tarnwick
