// The core's entries for the page: the worksheet's typing rules and
// validation, the saved-inputs file, the analysis with its report and
// figure data. Messages come back as data ({type, text}) for the page to
// show in its own dialogs; a worksheet travels as a plain object:
//   {fields: [covariates, N], grid: [[name, mean, SD, score], ...],
//    notes: text, prior: index, limit: index, correlations: n x n rows,
//    imported: {cells: [[row, column, text, value], ...], source, correlations},
//    tasks: {report, highIsImpaired: [Y1, Y2]}}
// and comes back with exactCells: [[row, column, value], ...] and
// controlsSource in place of `imported`.

#include "analysis/control_summary.hpp"
#include "analysis/correlation_cells.hpp"
#include "analysis/credible_limit.hpp"
#include "analysis/csv_table.hpp"
#include "analysis/grid_cell_names.hpp"
#include "analysis/import_texts.hpp"
#include "analysis/imported_cell_text.hpp"
#include "analysis/imported_values.hpp"
#include "analysis/paste_rules.hpp"
#include "analysis/prior.hpp"
#include "analysis/readers.hpp"
#include "analysis/report.hpp"
#include "analysis/request.hpp"
#include "analysis/run.hpp"
#include "analysis/saved_inputs.hpp"
#include "analysis/settings.hpp"
#include "analysis/summary_worksheet.hpp"
#include "analysis/typing_rules.hpp"
#include "analysis/worksheet_captions.hpp"
#include "analysis/worksheet_record.hpp"
#include "figures/figure_data.hpp"
#include "outputs/inputs_location.hpp"
#include "web/page_objects.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

namespace tarnwick {

using emscripten::val;

namespace {

// ---- Texts and typing rules --------------------------------------------------

val WorksheetTexts()
{
    val texts = val::object();
    texts.set("title", std::string(ProgramHeading));
    texts.set("labels", StringArray({Label1Caption, Label2Caption}));
    texts.set("itemsCaption", std::string(ItemsCaption));
    texts.set("sdCaption", std::string(SdColumnCaption));
    texts.set("notesCaption", std::string(CommentsCaption));
    texts.set("maxNotesLength", kMaxNotesLength);
    texts.set("priorCaption", std::string(PriorGroupCaption));
    std::vector<std::string> priors, limits;
    for (const PriorRule& rule : PriorRules()) priors.push_back(rule.choiceCaption);
    for (const LimitRule& rule : LimitRules()) limits.push_back(rule.choiceCaption);
    texts.set("priorItems", StringArray(priors));
    texts.set("limitCaption", std::string(LimitGroupCaption));
    texts.set("limitItems", StringArray(limits));
    texts.set("description", DescriptionText(WorksheetRecord::Empty().thesisCitation));
    texts.set("savedInputsName", std::string(DataFileName));
    std::vector<std::string> names;
    for (int r = 0; r < MaxGridRows; ++r) names.push_back(DefaultRowName(r));
    texts.set("defaultNames", StringArray(names));
    texts.set("defaultRows", DefaultGridRowCount);
    texts.set("maxGridRows", MaxGridRows);
    texts.set("storedMatrixSize", kMaxDim);
    texts.set("maxEntryLength", kMaxEntryLength);
    texts.set("caseScoreColumn", kCaseScoreColumn);
    texts.set("refusedKey", MessageObject(RefusedKeyMessage()));
    texts.set("overLongEntry", MessageObject(OverLongEntryMessage()));
    texts.set("clearMatrixQuestion", MessageObject(ClearMatrixQuestion()));
    texts.set("resultsTitle", std::string(ResultsViewerTitlePrefix) + ProgramHeading);
    texts.set("progressCaption", std::string(ProgressCaption));
    texts.set("analysisStopped", std::string(AnalysisStoppedText));
    texts.set("eachTaskCaption", std::string(EachTaskCaption));
    texts.set("highIsImpairedCaption", std::string(HighIsImpairedCaption));
    texts.set("reportRule", ReportRule());
    texts.set("analysisTrials", static_cast<double>(kAnalysisTrials));
    // The page's own refusals: a browser that keeps nothing, a run that failed.
    texts.set("inputsNotKept",
              MessageObject({MsgType::Information, "This browser did not keep the inputs for the next visit, "
                                                   "and the inputs it kept before are removed. Save inputs\u2026 "
                                                   "keeps them in a file."}));
    texts.set("clearDataQuestion",
              MessageObject({MsgType::Confirm, "Clear the worksheet, and forget the control sample and the case's "
                                               "scores that this browser keeps?"}));
    texts.set("runFailed", MessageObject({MsgType::Error, "The analysis stopped before it finished."}));
    return texts;
}

// A typed or pasted text, as code points, as a numeric field or number cell
// keeps it: {kept, refused}.
val KeepNumericText(const val& codePoints)
{
    std::u32string text;
    const int n = codePoints["length"].as<int>();
    for (int k = 0; k < n; ++k) text += static_cast<char32_t>(codePoints[k].as<unsigned>());
    bool refused = false;
    const std::u32string kept = KeepNumericCharacters(text, refused);
    std::string ascii; // digits, "-" and "."
    for (const char32_t c : kept) ascii += static_cast<char>(c);
    val outcome = val::object();
    outcome.set("kept", ascii);
    outcome.set("refused", refused);
    return outcome;
}

// A paste into the sample size's field, a grid cell or a matrix cell.
// `place` is {inGrid, inMatrix, row, column, gridRows, text, from, to,
// names}; the outcome
// {cells: [{row, column, text}], refusal, warning, caret}.
val Paste(const std::string& pasted, const val& place)
{
    PastePlace where;
    where.inGrid = place["inGrid"].as<bool>();
    where.inMatrix = !place["inMatrix"].isUndefined() && place["inMatrix"].as<bool>();
    where.row = place["row"].as<int>();
    where.column = place["column"].as<int>();
    where.gridRows = place["gridRows"].as<int>();
    where.text = Text(place["text"]);
    where.selectionFrom = place["from"].as<unsigned>();
    where.selectionTo = place["to"].as<unsigned>();
    const val names = place["names"];
    for (int k = 0; k < names["length"].as<int>(); ++k) where.names.push_back(Text(names[k]));
    const PasteOutcome pasteOutcome = JudgePaste(pasted, where);
    val outcome = val::object();
    val cells = val::array();
    for (const PastedCell& cell : pasteOutcome.cells) {
        val object = val::object();
        object.set("row", cell.row);
        object.set("column", cell.column);
        object.set("text", cell.text);
        cells.call<void>("push", object);
    }
    outcome.set("cells", cells);
    outcome.set("refusal", pasteOutcome.refusal ? MessageObject(*pasteOutcome.refusal) : val::null());
    outcome.set("warning", pasteOutcome.warning ? MessageObject(*pasteOutcome.warning) : val::null());
    outcome.set("caret", static_cast<unsigned>(pasteOutcome.caret));
    return outcome;
}

// The grid cell's name, as a screen reader says it: "Mean of recall".
std::string CellName(int row, int column, const std::string& variableName)
{
    return GridCellName(row, column, variableName);
}

// The number of covariates as typed: the rows the grid takes, the messages,
// and the text the field takes instead of a count above the grid's limit.
val CovariateCountTyped(const std::string& text)
{
    std::vector<Message> messages;
    val outcome = val::object();
    const NumberReading reading = ParseNumericText(text);
    // Said in the note beside the field, which has no OK to click.
    if (reading.refusal) messages.push_back({reading.refusal->type, kInvalidEntryNote});
    const CovariateCountVerdict verdict = JudgeCovariateCount(text, reading.value);
    if (verdict.message) messages.push_back(*verdict.message);
    const std::optional<int> rows = verdict.gridRows;
    if (messages.empty() && CovariateCountAboveLimit(reading.value)) {
        messages.push_back(GridLimitMessage());
        outcome.set("replaceText", GridLimitText());
    }
    outcome.set("gridRows", rows ? val(*rows) : val::null());
    outcome.set("messages", MessageArray(messages));
    return outcome;
}

// ---- Continue --------------------------------------------------------------------

val Validate(const val& worksheet)
{
    return ValidationObject(ValidateInputs(RecordFromObject(worksheet)));
}

val JudgeMatrixCell(const std::string& text, int row, int column, bool zeroKept, double seeded,
                    const std::string& seededText)
{
    CorrelationCell cell;
    cell.text = text;
    cell.seededText = seededText;
    cell.seeded = seeded;
    cell.row = row;
    cell.column = column;
    cell.zeroKept = zeroKept;
    const CellJudgement judgement = JudgeCorrelationCell(cell);
    val outcome = val::object();
    outcome.set("verdict", std::string(judgement.verdict == CellVerdict::Accepted  ? "accept"
                                       : judgement.verdict == CellVerdict::Refused ? "refuse"
                                                                                   : "ask"));
    outcome.set("value", judgement.value);
    outcome.set("message", judgement.verdict == CellVerdict::Accepted ? val::null() : MessageObject(judgement.message));
    return outcome;
}

// One analysis of a validated worksheet: the report's lines (after the rule
// that separates it from earlier reports, when `earlier`), the figure's data,
// or the messages of a refusal. `progress(done, total)` is called every few
// thousand trials; its false cancels the run.
val Analyse(const val& worksheet, int m, int N, int trials, bool earlier, val progress)
{
    const WorksheetRecord record = RecordFromObject(worksheet);
    const AnalysisRequest request = AssembleRequest(record, m, N);
    EngineControl control;
    TrialHistogram histogram;
    histogram.bins = kTrialHistogramBins;
    control.histogram = &histogram;
    if (!progress.isUndefined() && !progress.isNull())
        control.progress = [&progress](long long done, long long total) {
            return progress(static_cast<double>(done), static_cast<double>(total)).as<bool>();
        };
    ReportLines engineLines;
    const AnalysisOutcome results = RunAnalysis(request, engineLines, false, &control, trials);
    const AnalysisRefusal refusal = results.refusal;
    val outcome = val::object();
    outcome.set("refusal", std::string(refusal == AnalysisRefusal::None                  ? "none"
                                       : refusal == AnalysisRefusal::NotPositiveDefinite ? "notPositiveDefinite"
                                       : refusal == AnalysisRefusal::Cancelled           ? "cancelled"
                                                                                         : "numericalFault"));
    if (results) {
        // A line before the report stands for the viewer's earlier reports.
        ReportLines lines(earlier ? 1 : 0);
        lines.insert(lines.end(), engineLines.begin(), engineLines.end());
        WriteReport(request, *results, record, lines);
        outcome.set("lines", StringArray(ReportLines(lines.begin() + (earlier ? 1 : 0), lines.end())));
        std::vector<std::string> names;
        for (const auto& row : record.grid) names.push_back(row[1]);
        outcome.set("figure", FigureObject(MakeCaseFigureData(request, *results, names)));
    }
    outcome.set("messages", MessageArray(results.messages));
    return outcome;
}

// ---- The saved-inputs file -----------------------------------------------------

val RestoreInputs(const std::string& bytes, const std::string& name)
{
    WorksheetRecord record;
    std::string error;
    RestoreDetails details;
    const LoadOutcome loaded = RestoreSavedInputs(bytes, name, record, error, details);
    // A file cut short fills the worksheet in part: the user is told so.
    if (loaded == LoadOutcome::Loaded)
        if (const auto incomplete = IncompleteInputsMessage(details, name)) error = incomplete->text;
    // A damaged file: where the value it could not read stands, as the tool says.
    if (loaded == LoadOutcome::Damaged && details.faultLine != 0)
        error += "\n\nWhere: " + FaultLocation(name, details, record);
    val outcome = val::object();
    outcome.set("loaded", loaded == LoadOutcome::Loaded);
    outcome.set("error", error);
    outcome.set("worksheet", RecordObject(record));
    return outcome;
}

// The inputs file's text of the whole worksheet, or, with `controlSampleOnly`,
// of the control sample alone: what a browser may keep beyond the tab.
val SaveInputs(const val& worksheet, bool controlSampleOnly)
{
    const WorksheetRecord whole = RecordFromObject(worksheet);
    const WorksheetRecord record = controlSampleOnly ? ControlSampleOnly(whole) : whole;
    std::string text, error;
    val outcome = val::object();
    // The matrix has a row and a column for each of the grid's variables.
    const bool saved = SavedInputsText(record, static_cast<int>(record.grid.size()), text, error);
    outcome.set("bytes", saved ? Bytes(text) : val::null());
    outcome.set("error", error);
    return outcome;
}

// ---- Import Controls -----------------------------------------------------------------

// The message that refuses a file of scores (the controls', or a series'
// `cases`) of `size` bytes before it is read, or null.
val ScoresFileSizeRefusal(double size, const std::string& name, bool cases)
{
    if (size <= static_cast<double>(kMaxScoresFileBytes)) return val::null();
    return MessageObject(ScoresFileTooLargeMessage(name, cases ? ScoresFileKind::Cases : ScoresFileKind::Controls));
}

// What the column dialog shows for a file: its title, introduction, the
// headers and, for each choice, its label and the column it starts from.
val OpenControls(const std::string& bytes, const std::string& name)
{
    Message refusal;
    const auto table = ReadScoresFile(bytes, name, ScoresFileKind::Controls, refusal);
    if (!table) return RefusalObject(refusal);
    val outcome = val::object();
    outcome.set("title", std::string(kImportTitle));
    outcome.set("intro", ImportIntro(name, table->rows.size()));
    outcome.set("none", std::string(kNoColumnChoice));
    outcome.set("headers", StringArray(table->header));
    val choices = val::array();
    const std::vector<int> presets = ImportPresets(*table);
    for (size_t k = 0; k < presets.size(); ++k) {
        val choice = val::object();
        choice.set("label", ImportChoiceLabel(static_cast<int>(k)));
        choice.set("optional", k >= 2);
        choice.set("preset", presets[k] >= 0 ? table->header[static_cast<size_t>(presets[k])] : std::string());
        choices.call<void>("push", choice);
    }
    outcome.set("choices", choices);
    return outcome;
}

// The worksheet with the controls' summary in place of its fields, names,
// means, SDs and correlations, as the desktop's import fills it: the means
// and SDs at full precision behind their texts, the case's scores kept only
// when the grid already named the same variables.
val ImportControls(const val& worksheet, const std::string& bytes, const std::string& name, const val& columns,
                   int priorIndex)
{
    val outcome = val::object();
    Message refusal;
    const auto table = ReadScoresFile(bytes, name, ScoresFileKind::Controls, refusal);
    if (!table) {
        outcome.set("messages", MessageArray({refusal}));
        return outcome;
    }
    ControlColumns chosen;
    chosen.y1 = Text(columns["y1"]);
    chosen.y2 = Text(columns["y2"]);
    const int covariates = columns["covariates"]["length"].as<int>();
    for (int k = 0; k < covariates; ++k) chosen.covariates.push_back(Text(columns["covariates"][k]));
    const SummaryOutcome summary = SummarizeControls(*table, name, chosen, PriorRules()[priorIndex].kind);
    if (!summary.summary) {
        outcome.set("messages", MessageArray({Message{MsgType::Error, summary.error}}));
        return outcome;
    }
    const ControlSummary& s = *summary.summary;
    WorksheetRecord record = RecordFromObject(worksheet);
    PlaceControlSummary(s, record);
    std::vector<Message> messages;
    for (const std::string& warning : summary.warnings) messages.push_back({MsgType::Information, warning});
    outcome.set("worksheet", RecordObject(record));
    outcome.set("messages", MessageArray(messages));
    // Where the control sample came from, for the JSON of a series.
    val source = val::object();
    source.set("file", s.file);
    source.set("rowsLeftOut", s.rowsLeftOut);
    outcome.set("source", source);
    return outcome;
}

} // namespace

EMSCRIPTEN_BINDINGS(tarnwick_page)
{
    emscripten::function("worksheetTexts", &WorksheetTexts);
    emscripten::function("keepNumericText", &KeepNumericText);
    emscripten::function("covariateCountTyped", &CovariateCountTyped);
    emscripten::function("paste", &Paste);
    emscripten::function("keyOverrunsEntry", &KeyOverrunsEntry);
    emscripten::function("nameKeyWarns", &NameKeyWarns);
    emscripten::function("cellName", &CellName);
    emscripten::function("validate", &Validate);
    emscripten::function("matrixCellText", &CorrelationCellText);
    emscripten::function("importedCellText", &ExactValueCellText);
    emscripten::function("judgeMatrixCell", &JudgeMatrixCell);
    emscripten::function("analyse", &Analyse);
    emscripten::function("restoreInputs", &RestoreInputs);
    emscripten::function("saveInputs", &SaveInputs);
    emscripten::function("scoresFileSizeRefusal", &ScoresFileSizeRefusal);
    emscripten::function("openControls", &OpenControls);
    emscripten::function("importControls", &ImportControls);
}

} // namespace tarnwick
