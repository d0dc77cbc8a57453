#pragma once
// A series of cases against the controls' raw scores, between the tables a
// front end has read and the text it writes: the cases of a table of cases,
// the worksheet each case's report and JSON show, and the series' text in
// each output format. The tool and the page run the same road.

#include "analysis/case_series.hpp"
#include "analysis/control_summary.hpp"
#include "analysis/csv_table.hpp"
#include "analysis/worksheet_record.hpp"
#include "outputs/output_format.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The size a file of scores can have, as a refusal says it ("a CSV file of
// scores can be (64 MiB)"), and the refusal of one larger, unread: "PATH is
// larger than a CSV file of scores can be (64 MiB)".
std::string ScoresFileLimit();
std::string ScoresFileTooLargeReason(const std::string& path);

// A file of scores as a table, from its bytes; nothing when it is refused,
// with the reason (its line among the messages) and the run's status.
std::optional<CsvTable> ReadScoresTable(const std::string& bytes, const std::string& name, std::string& refusal,
                                        int& status);

// What a series stopped before its end says, after the cases it wrote.
inline constexpr const char* kSeriesStopped = "Stopped: the cases finished were written";

// What a series takes beside its tables.
struct SeriesChoices {
    ControlColumns columns;
    std::string idColumn; // empty: a case is named "row N", its line in the file
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    std::vector<std::string> notes;
    TaskChoices tasks;
};

// The cases of a table of cases (`file` names it in messages), in its order.
// A case whose score is missing or not a number keeps the reason in
// `problems`, by index, and runs no analysis. False, with `error`, when a
// column is not found or the table holds no case.
bool ReadSeriesCases(const CsvTable& table, const std::string& file, const SeriesChoices& choices,
                     std::vector<SeriesCase>& cases, std::map<size_t, std::string>& problems, std::string& error);

// The column that names the cases when none is chosen: one headed "id" (in
// any case), or none (-1), each case then named by its row.
int SuggestedIdColumn(const CsvTable& table);

// What the report and the JSON show of the worksheet for a case: the counts,
// the names, the raw-data line and the case's scores as exact values.
WorksheetRecord SeriesCaseRecord(const ControlSummary& controls, const SeriesChoices& choices, const SeriesCase& c);

// A worksheet that holds the control sample, with the case's scores in its
// Score column as exact values, shown as an import shows them.
WorksheetRecord WithCaseScores(WorksheetRecord worksheet, const SeriesCase& c);

// The control sample of a worksheet that passed validation with `m`
// covariates and `N` controls, as a series takes it: the grid's names, and
// the values the worksheet's analysis would take. `file` and `rowsLeftOut`
// say where it came from: empty for one typed or opened.
ControlSummary WorksheetControls(const WorksheetRecord& worksheet, int m, int N, const std::string& file,
                                 int rowsLeftOut);

// The controls' summary as the JSON of a series gives it; a file of null
// when the summary was not computed from one.
std::string ControlsJson(const ControlSummary& controls);

// The outcomes of every case, in the table's order: those with a problem
// carry it as their status and ran nothing; `ran` holds the others, in order.
std::vector<SeriesOutcome> SeriesOutcomes(const std::vector<SeriesCase>& cases,
                                          const std::map<size_t, std::string>& problems,
                                          const std::vector<SeriesOutcome>& ran);

// A series written in `format`, and for each case that did not run the line
// its refusal takes among the messages ("case ID: why"). Cancelled cases are
// left out.
struct SeriesText {
    std::string text;
    std::vector<std::string> refusals;
};
SeriesText WriteSeries(OutputFormat format, const ControlSummary& controls, const SeriesChoices& choices,
                       const std::vector<SeriesCase>& cases, const std::vector<SeriesOutcome>& outcomes);

} // namespace tarnwick
