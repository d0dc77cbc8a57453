/*
 * Carries a series from the bytes of a scores file to finished text. ReadScoresTable parses the
 * bytes, ReadSeriesCases turns rows into cases and a map of the unreadable ones, and
 * SeriesOutcomes merges that map with the outcomes of the cases that ran. WriteSeries then
 * rebuilds a worksheet for each case and feeds it to one writer. Cases, problems and outcomes are
 * tied together only by index, so their order must not change between these steps.
 */
#include "outputs/raw_data_series.hpp"

#include "analysis/import_texts.hpp"
#include "analysis/imported_cell_text.hpp"
#include "analysis/request.hpp"
#include "analysis/summary_worksheet.hpp"
#include "outputs/json_text.hpp"
#include "outputs/run_status.hpp"

#include <cctype>

namespace tarnwick {

std::string ScoresFileLimit()
{
    // The shift by 20 divides by 1,048,576, turning bytes into whole MiB: 67,108,864 gives 64.
    return "a CSV file of scores can be (" + std::to_string(kMaxScoresFileBytes >> 20) + " MiB)";
}

std::string ScoresFileTooLargeReason(const std::string& path)
{
    return path + " is larger than " + ScoresFileLimit();
}

std::optional<CsvTable> ReadScoresTable(const std::string& bytes, const std::string& name, std::string& refusal,
                                        int& status)
{
    // Checked before parsing, so an oversized file costs no parse; one of exactly the limit
    // passes. The status tells the two refusals apart.
    if (static_cast<long long>(bytes.size()) > kMaxScoresFileBytes) {
        refusal = ScoresFileTooLargeReason(name);
        status = kExitFile;
        return std::nullopt;
    }
    CsvError error;
    auto table = ParseCsv(bytes, error);
    if (!table) {
        refusal = NotCsvMessage(name, error).text;
        status = kExitRefused;
    }
    return table;
}

bool ReadSeriesCases(const CsvTable& table, const std::string& file, const SeriesChoices& choices,
                     std::vector<SeriesCase>& cases, std::map<size_t, std::string>& problems, std::string& error)
{
    const std::vector<std::string> names = choices.columns.All();
    std::vector<int> index;
    // The columns are looked up before any row is read, so a missing one fails with no case added.
    // `index` keeps the order of `names`, which becomes the order of each case's scores.
    for (const std::string& name : names) {
        index.push_back(FindColumn(table, file, name, error));
        if (index.back() < 0) return false;
    }
    int idIndex = -1;
    if (!choices.idColumn.empty() && (idIndex = FindColumn(table, file, choices.idColumn, error)) < 0) return false;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        // A row shorter than the header gives empty text for its missing cells instead of a read
        // past its end.
        auto cell = [&row](int c) { return c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : std::string(); };
        SeriesCase c;
        // The header counts as row 1 and `r` starts at 0, so the first case is "row 2".
        c.id = idIndex >= 0 ? cell(idIndex) : "row " + std::to_string(r + 2);
        for (size_t v = 0; v < index.size(); ++v) {
            long double value = 0;
            const std::string text = cell(index[v]);
            if (!ParseCsvNumber(text, table.DecimalComma(), value)) {
                // cases.size() is the index this case will get when it is pushed below. Only its
                // first bad cell is recorded; later ones leave that message alone.
                if (!problems.count(cases.size()))
                    problems[cases.size()] = file + ", row " + std::to_string(r + 2) + ", column \"" + names[v] +
                                             "\": " +
                                             (IsMissingCell(text) ? "the score is missing"
                                                                  : "\"" + text + "\" is not a number");
            }
            // Pushed even when the cell could not be read, so that score `v` stays in line with
            // column `v`.
            c.scores.push_back(value);
        }
        cases.push_back(std::move(c));
    }
    if (cases.empty()) {
        error = file + " holds no case";
        return false;
    }
    return true;
}

int SuggestedIdColumn(const CsvTable& table)
{
    const auto isId = [](const std::string& name) { // the header comes trimmed
        return name.size() == 2 && std::tolower(static_cast<unsigned char>(name[0])) == 'i' &&
               std::tolower(static_cast<unsigned char>(name[1])) == 'd';
    };
    int found = -1;
    for (size_t c = 0; c < table.header.size(); ++c)
        if (isId(table.header[c])) {
            // A header with both "Id" and "ID" ends here, as the comparison ignores case.
            if (found >= 0) return -1; // two: neither is chosen
            found = static_cast<int>(c);
        }
    return found;
}

WorksheetRecord SeriesCaseRecord(const ControlSummary& s, const SeriesChoices& choices, const SeriesCase& c)
{
    WorksheetRecord w = WorksheetRecord::Empty(static_cast<int>(s.names.size()));
    PlaceControlSummary(s, w);
    // Done after the controls are placed, so that the case's scores are what the Score column ends
    // up holding.
    w = WithCaseScores(std::move(w), c);
    w.notes = choices.notes;
    w.prior = choices.prior;
    w.limit = choices.limit;
    w.tasks = choices.tasks;
    return w;
}

WorksheetRecord WithCaseScores(WorksheetRecord w, const SeriesCase& c)
{
    for (size_t i = 0; i < w.grid.size(); ++i) {
        // Rows beyond the case's scores get 0. The score is narrowed to double once, so the shown
        // text and the exact cell come from the same value.
        const double score = i < c.scores.size() ? static_cast<double>(c.scores[i]) : 0.0;
        // Shown as the worksheet shows an imported value, the exact one behind it.
        w.grid[i][kCaseScoreColumn] = ExactValueCellText(score);
        w.exactCells[{static_cast<int>(i), kCaseScoreColumn}] = score;
    }
    return w;
}

ControlSummary WorksheetControls(const WorksheetRecord& worksheet, int m, int N, const std::string& file,
                                 int rowsLeftOut)
{
    const AnalysisRequest r = AssembleRequest(worksheet, m, N);
    ControlSummary s;
    s.file = file;
    s.rowsLeftOut = rowsLeftOut;
    s.N = N;
    // Two tasks and `m` covariates: with m = 3, k is 5 and the correlations are 5 by 5. The
    // request counts from 1 and the grid's rows from 0, hence the i - 1 for the names.
    const int k = m + 2;
    for (int i = 1; i <= k; ++i) {
        s.names.push_back(i <= static_cast<int>(worksheet.grid.size()) ? worksheet.grid[static_cast<size_t>(i - 1)][1]
                                                                       : std::string());
        s.means.push_back(r.means[i]);
        s.sds.push_back(r.sds[i]);
        std::vector<long double> row;
        for (int j = 1; j <= k; ++j) row.push_back(r.corr(i, j));
        s.corr.push_back(row);
    }
    return s;
}

std::string ControlsJson(const ControlSummary& s)
{
    auto array = [](const std::vector<long double>& v) {
        std::string a = "[";
        // The separator goes before each element but the first, so 1 and 2.5 give [1, 2.5] and an
        // empty list gives [].
        for (size_t i = 0; i < v.size(); ++i) a += (i ? ", " : "") + JsonNumber(v[i]);
        return a + "]";
    };
    std::string j = "{\"file\": " + (s.file.empty() ? std::string("null") : JsonString(s.file)) + ", \"N\": " + std::to_string(s.N) +
                    ", \"rows_left_out\": " + std::to_string(s.rowsLeftOut) + ", \"names\": [";
    for (size_t i = 0; i < s.names.size(); ++i) j += (i ? ", " : "") + JsonString(s.names[i]);
    j += "], \"means\": " + array(s.means) + ", \"sds\": " + array(s.sds) + ", \"correlations\": [";
    for (size_t i = 0; i < s.corr.size(); ++i) j += (i ? ", " : "") + array(s.corr[i]);
    return j + "]}";
}

std::vector<SeriesOutcome> SeriesOutcomes(const std::vector<SeriesCase>& cases,
                                          const std::map<size_t, std::string>& problems,
                                          const std::vector<SeriesOutcome>& ran)
{
    std::vector<SeriesOutcome> outcomes(cases.size());
    // Moves on only at cases without a problem. With three cases and a problem at index 1, ran[0]
    // goes to case 0 and ran[1] to case 2. Where `ran` is too short, the outcomes left over stay
    // as constructed.
    size_t next = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (const auto problem = problems.find(i); problem != problems.end()) {
            outcomes[i].id = cases[i].id;
            outcomes[i].status = problem->second;
        } else if (next < ran.size()) {
            outcomes[i] = ran[next++];
        }
    }
    return outcomes;
}

SeriesText WriteSeries(OutputFormat format, const ControlSummary& controls, const SeriesChoices& choices,
                       const std::vector<SeriesCase>& cases, const std::vector<SeriesOutcome>& outcomes)
{
    SeriesText series;
    const std::string controlsJson = ControlsJson(controls);
    const auto writer = MakeOutputWriter(format, choices.limit, &controlsJson);
    for (size_t i = 0; i < outcomes.size() && i < cases.size(); ++i) {
        const SeriesOutcome& c = outcomes[i];
        if (c.cancelled) continue;
        // In the report format this line is the only trace of a case that did not run, since its
        // report piece is empty.
        if (!c.results) series.refusals.push_back("case " + c.id + ": " + c.status);
        // Lives for one turn of the loop, which is enough because the writer makes its text before
        // Add returns.
        const WorksheetRecord worksheet = SeriesCaseRecord(controls, choices, cases[i]);
        writer->Add({c.id, c.status, &worksheet, &c.request, c.results ? &*c.results : nullptr});
    }
    series.text = writer->Text();
    return series;
}

} // namespace tarnwick
