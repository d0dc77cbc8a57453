/*
 * Turns a CSV file of controls' scores into written results for one case or several. The controls
 * are summarised first, because the summary decides how many scores a case must give and feeds the
 * analyses. Cases come from the command line or a second file; those without a problem go to
 * RunCaseSeries, and the outcomes are then joined with the problem cases before the text and
 * figures are written. An interrupt reaches the run through one file-level flag, whose handler is
 * installed only while the cases run. RunRawData turns each failure into an exit code.
 */
#include "cli/raw_data_run.hpp"

#include "analysis/case_series.hpp"
#include "analysis/import_texts.hpp"
#include "analysis/imported_cell_text.hpp"
#include "analysis/readers.hpp"
#include "analysis/report.hpp"
#include "analysis/saved_inputs.hpp"
#include "analysis/summary_worksheet.hpp"
#include "cli/cli_figure.hpp"
#include "cli/cli_output.hpp"
#include "cli/cli_run.hpp"
#include "cli/progress_bar.hpp"
#include "outputs/figure_file_name.hpp"
#include "outputs/output_format.hpp"
#include "outputs/raw_data_series.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tarnwick {

namespace {


// At file level because a signal handler is given no context; RunCaseSeries receives its address,
// so an interrupt can reach a run in progress.
std::atomic<bool> g_stop{false};

// Does nothing but store the flag: printing, allocating or locking is not allowed in a signal
// handler.
extern "C" void OnInterrupt(int)
{
    g_stop = true;
}

// An empty return means failure, and the callers then return `status` as it stands, so a failing
// path has to set it.
std::optional<CsvTable> ReadCsvFile(const std::string& path, std::ostream& err, int& status)
{
    std::string text;
    static const std::string tooLarge = ScoresFileLimit();
    if (!ReadWholeFile(path, text, err, kMaxScoresFileBytes, tooLarge.c_str())) {
        status = kExitFile;
        return std::nullopt;
    }
    std::string refusal;
    auto table = ReadScoresTable(text, path, refusal, status);
    if (!table) err << "Error: " << refusal << '\n';
    return table;
}

// "V1,V2,C1,...": the case's scores, each read as the worksheet reads a
// score typed in its grid (blanks around it allowed, not within); or false
// with `error` set.
bool ParseCaseScores(const std::string& text, std::vector<long double>& scores, std::string& error)
{
    scores.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // "12,7" gives "12" from start 0 and "7" from start 3. The last cell runs to the end of
        // the text, and a trailing comma adds one more, empty cell.
        const std::string cell = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const NumberReading score = ReadNumericField(cell, "--case");
        // Where a typed cell would take "1 2" as 12, a score on the command
        // line is refused: it is more likely a slip.
        const size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        // " 1 2 " has first 1, last 3 and a blank at 2, so it is refused; " 12 " has last 2 and
        // its next blank at 3, so it passes. When no blank follows, find returns npos, the largest
        // size_t, and the test is false.
        const bool blankWithin = first != std::string::npos && cell.find(' ', first) < last;
        if (score.Refused() || blankWithin) {
            error = "\"" + cell + "\" in --case is not a number";
            return false;
        }
        scores.push_back(score.value);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// The cases of a --cases file; a case whose score is missing or not a number
// keeps the reason in `problems` (by index) and runs no analysis.
bool ReadCases(const CliOptions& o, const SeriesChoices& choices, std::vector<SeriesCase>& cases,
               std::map<size_t, std::string>& problems, std::ostream& err, int& status)
{
    const auto table = ReadCsvFile(o.casesPath, err, status);
    if (!table) return false;
    std::string error;
    if (!ReadSeriesCases(*table, o.casesPath, choices, cases, problems, error)) {
        err << "Error: " << error << '\n';
        status = kExitRefused;
        return false;
    }
    return true;
}

// The figure of each case analysed: FILE itself for --case, FILE with the
// case's id for --cases. A name that would land on an input is refused.
bool WriteCaseFigures(const CliOptions& o, const ControlSummary& controls, const std::vector<SeriesOutcome>& outcomes,
                      std::ostream& err)
{
    if (o.figurePath.empty()) return true;
    for (const SeriesOutcome& c : outcomes) {
        if (!c.results) continue;
        // The job points into this outcome, so `outcomes` must stay alive and unmoved until
        // WriteFigure returns.
        FigureJob job{&c.request, &*c.results, controls.names, {}, o.figurePath, o.figureWidthMm};
        if (!o.casesPath.empty()) {
            job.caseId = c.id;
            job.path = FigurePathForCase(o.figurePath, c.id);
        }
        // Checked on the final path, since adding the case's id changes the name. A refusal here
        // ends the loop, but figures already written for earlier cases remain.
        if (const std::string why = OutputIsAnInput(job.path, o); !why.empty()) {
            err << "Error: " << why << '\n';
            return false;
        }
        if (!WriteFigure(job, err)) return false;
    }
    return true;
}

} // namespace

int RunRawData(const CliOptions& o, std::ostream& out, std::ostream& err)
{
    const PriorKind prior = o.prior;
    const LimitKind limit = o.limit;
    int status = kExitDone;
    const auto table = ReadCsvFile(o.controlsPath, err, status);
    if (!table) return status;
    const SeriesChoices choices{{o.y1, o.y2, o.covariates}, o.idColumn, prior, limit, o.notes, TaskChoicesOf(o)};
    const SummaryOutcome summary = SummarizeControls(*table, o.controlsPath, choices.columns, prior);
    // Printed before the summary is tested, so the warnings appear even when the controls are
    // refused.
    for (const std::string& w : summary.warnings) err << "Warning: " << w << '\n';
    if (!summary.summary) {
        err << "Error: " << summary.error << '\n';
        return kExitRefused;
    }
    const ControlSummary& controls = *summary.summary;

    std::vector<SeriesCase> cases;
    std::map<size_t, std::string> problems;
    if (!o.caseScores.empty()) {
        SeriesCase c{"case", {}};
        std::string error;
        if (!ParseCaseScores(o.caseScores, c.scores, error)) {
            err << "Error: " << error << '\n';
            return kExitRefused;
        }
        // Scores are matched to the controls' columns by position, so the counts must agree before
        // any analysis.
        if (c.scores.size() != controls.names.size()) {
            err << "Error: --case gives " << c.scores.size() << " scores; " << ScoresNeededText(controls) << '\n';
            return kExitRefused;
        }
        cases.push_back(std::move(c));
    } else if (!ReadCases(o, choices, cases, problems, err, status)) {
        return status;
    }

    // Saves the first case only, even for a series, and does so before the analysis, so the file
    // is kept if the run is interrupted.
    if (!o.writeInputsPath.empty()) {
        std::string error;
        if (!SaveCurrentData(o.writeInputsPath, SeriesCaseRecord(controls, choices, cases.front()),
                             static_cast<int>(controls.names.size()), error)) {
            err << "Error: " << error << '\n';
            return kExitFile;
        }
    }

    // Cases with a problem run no analysis; the others run side by side.
    std::vector<SeriesCase> runnable;
    // `problems` is keyed by position in `cases`, and skipping shifts positions: with three cases
    // and a problem at 1, runnable[1] is cases[2]. SeriesOutcomes therefore gets all three
    // collections to line them up again.
    for (size_t i = 0; i < cases.size(); ++i)
        if (!problems.count(i)) {
            runnable.push_back(cases[i]);
        }
    // Cleared before the handler goes in: a flag left from an earlier run would stop this one, and
    // clearing it afterwards could lose an interrupt.
    g_stop = false;
    struct sigaction action {}, previous {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    size_t done = 0;
    ProgressBar bar(runnable.size(), "cases");
    const auto ran = RunCaseSeries(controls, runnable, prior, limit, choices.tasks, jobs,
                                   [&](size_t, const SeriesOutcome&) { bar.Done(++done); }, &g_stop,
                                   o.figurePath.empty() ? 0 : kTrialHistogramBins);
    // Restored before any output is written, so an interrupt during writing acts as it did before
    // the run.
    sigaction(SIGINT, &previous, nullptr);
    const bool stopped = g_stop.load();

    const std::vector<SeriesOutcome> outcomes = SeriesOutcomes(cases, problems, ran);
    const SeriesText series = WriteSeries(o.format, controls, choices, cases, outcomes);
    // Refusals do not hold back the output: the text is still written and the refusal shows in the
    // exit code.
    for (const std::string& refusal : series.refusals) err << "Error: " << refusal << '\n';
    const bool refused = !series.refusals.empty();
    const std::string& text = series.text;
    if (!WriteCliOutput(text, o.outputPath, out, err)) return kExitFile;
    if (!WriteCaseFigures(o, controls, outcomes, err)) return kExitFile;
    // Tested after writing, so a stopped series still delivers its output. A failed write takes
    // precedence over a stop, and a stop over a refusal.
    if (stopped) {
        err << kSeriesStopped << '\n';
        return kExitStopped;
    }
    return refused ? kExitRefused : kExitDone;
}

} // namespace tarnwick
