// Case Series on the page: the worksheet's control sample, a table of cases
// read against it, each case analysed in a worker into its pieces, and the
// series' text joined from those pieces, as the tool writes it.

#include "analysis/case_series.hpp"
#include "analysis/control_summary.hpp"
#include "analysis/credible_limit.hpp"
#include "analysis/prior.hpp"
#include "analysis/request.hpp"
#include "analysis/series_texts.hpp"
#include "analysis/worksheet_record.hpp"
#include "outputs/figure_file_name.hpp"
#include "outputs/output_format.hpp"
#include "outputs/raw_data_series.hpp"
#include "outputs/series_pieces.hpp"
#include "web/page_objects.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tarnwick {

using emscripten::val;

namespace {

std::vector<std::string> VariableNames(const WorksheetRecord& record, int m)
{
    std::vector<std::string> names;
    for (int i = 0; i < m + 2 && i < static_cast<int>(record.grid.size()); ++i)
        names.push_back(record.grid[static_cast<size_t>(i)][1]);
    return names;
}

val ValidateSeriesControls(const val& worksheet)
{
    return ValidationObject(ValidateControlSample(RecordFromObject(worksheet)));
}

// The cases of a table, in its order, with the columns chosen: {cases:
// [{id, scores, problem}]}, a case with a score missing or not a number
// keeping why as its problem, or {message} when the table cannot be read.
val CasesObject(const CsvTable& table, const std::string& name, const SeriesChoices& choices)
{
    std::vector<SeriesCase> cases;
    std::map<size_t, std::string> problems;
    std::string error;
    if (!ReadSeriesCases(table, name, choices, cases, problems, error)) return RefusalObject({MsgType::Error, error});
    val list = val::array();
    for (size_t i = 0; i < cases.size(); ++i) {
        val c = val::object();
        c.set("id", cases[i].id);
        val scores = val::array();
        for (const long double score : cases[i].scores) scores.call<void>("push", static_cast<double>(score));
        c.set("scores", scores);
        const auto problem = problems.find(i);
        c.set("problem", problem != problems.end() ? problem->second : std::string());
        list.call<void>("push", c);
    }
    val outcome = val::object();
    outcome.set("cases", list);
    return outcome;
}

SeriesChoices ChoicesOf(const std::vector<std::string>& variableColumns, const std::string& idColumn)
{
    SeriesChoices choices;
    for (size_t k = 0; k < variableColumns.size(); ++k) {
        if (k == 0) choices.columns.y1 = variableColumns[k];
        else if (k == 1) choices.columns.y2 = variableColumns[k];
        else choices.columns.covariates.push_back(variableColumns[k]);
    }
    choices.idColumn = idColumn;
    return choices;
}

// The cases of a table read with the columns matched by hand
// ({variables: [header, ...], id: header or ""}), as CasesObject gives them.
val ReadCases(const std::string& bytes, const std::string& name, const val& columns)
{
    Message refusal;
    const auto table = ReadScoresFile(bytes, name, ScoresFileKind::Cases, refusal);
    if (!table) return RefusalObject(refusal);
    std::vector<std::string> variableColumns;
    const val variables = columns["variables"];
    for (int k = 0; k < variables["length"].as<int>(); ++k) variableColumns.push_back(Text(variables[k]));
    return CasesObject(*table, name, ChoicesOf(variableColumns, Text(columns["id"])));
}

// What the column dialog shows for a table of cases: its title,
// introduction, headers, and a choice for each of the worksheet's `m` + 2
// variables, starting from the column of its name; then the choice of the
// column that names each case. `matched` when every variable's name was
// found, and then the cases read with those columns in `read`.
val OpenCases(const val& worksheet, int m, const std::string& bytes, const std::string& name)
{
    Message refusal;
    const auto table = ReadScoresFile(bytes, name, ScoresFileKind::Cases, refusal);
    if (!table) return RefusalObject(refusal);
    val outcome = val::object();
    const std::vector<std::string> names = VariableNames(RecordFromObject(worksheet), m);
    bool matched = true;
    std::vector<std::string> presets;
    val choices = val::array();
    for (size_t k = 0; k < names.size(); ++k) {
        std::string error;
        const int column = FindColumn(*table, name, names[k], error);
        // A name that heads two columns cannot be told apart in the dialog
        // either: refused, as the tool refuses it.
        if (column < 0 && std::count(table->header.begin(), table->header.end(), names[k]) > 1)
            return RefusalObject({MsgType::Error, error});
        matched = matched && column >= 0;
        val choice = val::object();
        choice.set("label", SeriesChoiceLabel(static_cast<int>(k), names[k]));
        choice.set("optional", false);
        presets.push_back(column >= 0 ? table->header[static_cast<size_t>(column)] : std::string());
        choice.set("preset", presets.back());
        choices.call<void>("push", choice);
    }
    val id = val::object();
    id.set("label", std::string(kSeriesIdLabel));
    id.set("optional", true);
    const int idColumn = SuggestedIdColumn(*table);
    const std::string idPreset = idColumn >= 0 ? table->header[static_cast<size_t>(idColumn)] : std::string();
    id.set("preset", idPreset);
    choices.call<void>("push", id);
    outcome.set("title", std::string(kSeriesTitle));
    outcome.set("intro", SeriesIntro(name, table->rows.size()));
    outcome.set("none", std::string(kRowNumberChoice));
    outcome.set("headers", StringArray(table->header));
    outcome.set("choices", choices);
    outcome.set("matched", matched);
    if (matched) outcome.set("read", CasesObject(*table, name, ChoicesOf(presets, idPreset)));
    return outcome;
}

// One case of a series against the worksheet's control sample (validated
// with `m` covariates and `N` controls), as the tool runs it: its pieces
// ({csvRow, jsonCase, report, table}) and, when it ran, its figure's data.
val AnalyseSeriesCase(const val& worksheet, int m, int N, const val& theCase)
{
    const WorksheetRecord record = RecordFromObject(worksheet);
    SeriesCase c;
    c.id = Text(theCase["id"]);
    const val scores = theCase["scores"];
    for (int k = 0; k < scores["length"].as<int>(); ++k) c.scores.push_back(scores[k].as<double>());
    const std::string problem = Text(theCase["problem"]);
    SeriesOutcome ran;
    ran.id = c.id;
    ran.status = problem;
    if (problem.empty()) {
        const ControlSummary controls = WorksheetControls(record, m, N, "", 0);
        ran = RunCaseSeries(controls, {c}, record.prior, record.limit, record.tasks, 1, {}, nullptr,
                            kTrialHistogramBins).front();
    }
    const WorksheetRecord caseRecord = WithCaseScores(record, c);
    const SeriesPiece piece = WriteSeriesPiece(
        {ran.id, ran.status, &caseRecord, &ran.request, ran.results ? &*ran.results : nullptr}, record.limit);
    val outcome = val::object();
    outcome.set("csvRow", piece.csvRow);
    outcome.set("jsonCase", piece.jsonCase);
    outcome.set("report", piece.report);
    outcome.set("table", StringArray(piece.table));
    outcome.set("figure", ran.results ? FigureObject(MakeCaseFigureData(ran.request, *ran.results,
                                                                         VariableNames(record, m), c.id))
                                      : val::null());
    return outcome;
}

// The series' text in the tool's format (a word: "csv", "json", "report")
// from the pieces of its cases, in order. The JSON's controls are the
// worksheet's control sample, with the file it was imported from while the
// import stands ({file, rowsLeftOut} in `source`).
std::string JoinSeries(const std::string& formatName, const val& worksheet, int m, int N, const val& source,
                       const val& pieces)
{
    OutputFormat format = OutputFormat::Report;
    FormatNamed(formatName, format);
    const WorksheetRecord record = RecordFromObject(worksheet);
    const bool imported = !record.controlsSource.empty() && !source.isNull() && !source.isUndefined();
    const ControlSummary controls = WorksheetControls(record, m, N, imported ? Text(source["file"]) : std::string(),
                                                      imported ? source["rowsLeftOut"].as<int>() : 0);
    std::vector<SeriesPiece> list;
    for (int k = 0; k < pieces["length"].as<int>(); ++k) {
        const val p = pieces[k];
        list.push_back({Text(p["csvRow"]), Text(p["jsonCase"]), Text(p["report"]), {}});
    }
    return JoinSeriesPieces(format, ControlsJson(controls), list);
}

val SeriesTexts(int limitIndex, int covariates)
{
    val texts = val::object();
    texts.set("title", std::string(kSeriesResultsTitle));
    const LimitRule& limit = LimitRules()[limitIndex];
    const std::vector<std::string> headers = SeriesTableHeaders(limit.kind, covariates);
    texts.set("headers", StringArray(headers));
    // The columns a narrow screen keeps in view, the others a tap away: the
    // case, the p that goes with the limit chosen (two-tailed for an
    // interval, one-tailed for a limit on one side), the effect size and the
    // status, found by their headers.
    const auto column = [&headers](const std::string& start) {
        const auto found = std::find_if(headers.begin(), headers.end(),
                                        [&start](const std::string& header) { return header.starts_with(start); });
        return static_cast<int>(found - headers.begin());
    };
    val key = val::array();
    for (const char* start : {"Case", limit.hasLower && limit.hasUpper ? "Two-tailed p" : "One-tailed p",
                              "Effect size", "Status"})
        key.call<void>("push", column(start));
    texts.set("keyColumns", key);
    texts.set("statusColumn", column("Status"));
    return texts;
}

std::string ProgressText(double done, double total, double secondsLeft)
{
    return SeriesProgressText(static_cast<long long>(done), static_cast<long long>(total), secondsLeft);
}

std::string SummaryText(const std::string& fileName, double cases, double refused, double notRun)
{
    return SeriesSummaryText(fileName, static_cast<long long>(cases), static_cast<long long>(refused),
                             static_cast<long long>(notRun));
}

std::string RowsShownText(double first, double last, double total)
{
    return SeriesRowsShownText(static_cast<long long>(first), static_cast<long long>(last),
                               static_cast<long long>(total));
}

} // namespace

EMSCRIPTEN_BINDINGS(tarnwick_series)
{
    emscripten::function("validateSeriesControls", &ValidateSeriesControls);
    emscripten::function("openCases", &OpenCases);
    emscripten::function("readCases", &ReadCases);
    emscripten::function("analyseSeriesCase", &AnalyseSeriesCase);
    emscripten::function("joinSeries", &JoinSeries);
    emscripten::function("seriesTexts", &SeriesTexts);
    emscripten::function("seriesProgressText", &ProgressText);
    emscripten::function("seriesSummaryText", &SummaryText);
    emscripten::function("seriesRowsShownText", &RowsShownText);
    emscripten::function("figureFileForCase", &FigurePathForCase);
}

} // namespace tarnwick
