/*
 * Carries values between the browser page's JavaScript objects and the core's C++ types through
 * embind's val. RecordFromObject builds the worksheet record that analyses start from, and
 * RecordObject, FigureObject and ValidationObject turn results back into plain objects and arrays.
 * The smaller converters for text, messages and lists serve these and the page's other entry
 * points. No state is kept between calls: a call reads its arguments and returns a fresh value.
 * ReadScoresFile is the one step that touches no page value, turning a file's bytes into a table
 * or a refusal.
 */
#include "web/page_objects.hpp"

#include "analysis/control_summary.hpp"
#include "analysis/credible_limit.hpp"
#include "analysis/import_texts.hpp"
#include "analysis/imported_values.hpp"
#include "analysis/prior.hpp"
#include "analysis/settings.hpp"

namespace tarnwick {

using emscripten::val;

val MessageObject(const Message& message)
{
    val object = val::object();
    object.set("type", std::string(MsgTypeWord(message.type)));
    object.set("text", message.text);
    return object;
}

val RefusalObject(const Message& refusal)
{
    val outcome = val::object();
    outcome.set("message", MessageObject(refusal));
    return outcome;
}

val MessageArray(const std::vector<Message>& messages)
{
    val array = val::array();
    // Order is kept, and no messages give an empty array rather than null, so the page can loop
    // over the result without a test.
    for (const Message& message : messages) array.call<void>("push", MessageObject(message));
    return array;
}

val StringArray(const std::vector<std::string>& texts)
{
    val array = val::array();
    for (const std::string& text : texts) array.call<void>("push", text);
    return array;
}

std::string Text(const val& value)
{
    // The test comes first because embind throws when it converts undefined or null to a
    // std::string. Other values go to the conversion as they are, so a number is not turned into
    // text here.
    return value.isUndefined() || value.isNull() ? std::string() : value.as<std::string>();
}

// Fills the record in an order that matters: the grid gets its size before its cells are written,
// and the imported values go in last, when the cells they belong to already hold their text.
WorksheetRecord RecordFromObject(const val& object)
{
    WorksheetRecord record;
    const val fields = object["fields"];
    // Reading past the end of a JavaScript array gives undefined, which Text makes empty, so a
    // short list leaves the remaining fields blank.
    for (int i = 0; i < SavedInputCount; ++i) record.fieldTexts[i] = Text(fields[i]);
    const val grid = object["grid"];
    const int rows = grid["length"].as<int>();
    record.ResizeGrid(rows);
    // The page's rows start at column 0 and the record's texts at column 1, so the page's
    // grid[2][0] lands in record.grid[2][1]. Column 0 of the record is not written here.
    for (int r = 0; r < rows; ++r)
        for (int c = 1; c < GridColumnCount; ++c) record.grid[r][c] = Text(grid[r][c - 1]);
    std::string notes = Text(object["notes"]);
    size_t from = 0;
    // Splits the notes at line feeds. "a\n\nb\n" gives "a", "" and "b": the blank line in the
    // middle is kept, the line feed at the end adds no line, and empty notes give no lines at all.
    while (from < notes.size()) {
        const size_t end = notes.find('\n', from);
        record.notes.push_back(notes.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    // The page sends the prior and the limit as positions in these lists, so reordering either
    // list changes what a page's choice means.
    record.prior = PriorRules()[object["prior"].as<int>()].kind;
    record.limit = LimitRules()[object["limit"].as<int>()].kind;
    // The choices of each task's test: {report, highIsImpaired: [Y1, Y2]}.
    const val tasks = object["tasks"];
    // Without this object the record keeps the task choices it was constructed with.
    if (!tasks.isUndefined() && !tasks.isNull()) {
        record.tasks.reportEachTask = tasks["report"].as<bool>();
        for (int t = 0; t < 2; ++t)
            record.tasks.impairedWhen[static_cast<size_t>(t)] =
                tasks["highIsImpaired"][t].as<bool>() ? ImpairedWhen::High : ImpairedWhen::Low;
    }
    const val matrix = object["correlations"];
    const int n = matrix.isUndefined() ? 0 : matrix["length"].as<int>();
    // The page counts from 0 and the record's matrix from 1, so matrix[0][1] becomes
    // correlations(1, 2). Rows and columns beyond kMaxDim are dropped.
    for (int i = 0; i < n && i < kMaxDim; ++i)
        for (int j = 0; j < n && j < kMaxDim; ++j) record.correlations(i + 1, j + 1) = matrix[i][j].as<double>();
    // The values imported or restored at full precision, that stand while
    // their cells show what they showed: {cells: [[row, column, text, value]],
    // source, correlations}.
    const val imported = object["imported"];
    if (!imported.isUndefined() && !imported.isNull()) {
        ImportedValues values;
        const val cells = imported["cells"];
        // Cells are keyed by row and column exactly as the page numbers them, and a later entry
        // for the same cell replaces an earlier one.
        for (int k = 0; k < cells["length"].as<int>(); ++k)
            values.cells[{cells[k][0].as<int>(), cells[k][1].as<int>()}] = {Text(cells[k][2]), cells[k][3].as<double>()};
        values.source = Text(imported["source"]);
        const val m = imported["correlations"];
        for (int i = 0; i < m["length"].as<int>() && i < kMaxDim; ++i)
            for (int j = 0; j < m["length"].as<int>() && j < kMaxDim; ++j) values.correlations(i + 1, j + 1) = m[i][j].as<double>();
        // Needs the grid's texts in place, since an imported value counts only while its cell
        // still shows the text stored with it.
        KeepImportedValues(record, values);
    }
    return record;
}

// Gives back the parts of a record that fill the page's worksheet. It is not a full inverse of
// RecordFromObject: notes, prior, limit and task choices are left out, and exact cells come as
// [row, column, value] without their text.
val RecordObject(const WorksheetRecord& record)
{
    val object = val::object();
    val fields = val::array();
    for (int i = 0; i < SavedInputCount; ++i) fields.call<void>("push", record.fieldTexts[i]);
    object.set("fields", fields);
    val grid = val::array();
    // Columns 1 to 4 become the page's 0 to 3, undoing the shift made in RecordFromObject.
    for (const auto& row : record.grid)
        grid.call<void>("push", StringArray({row[1], row[2], row[3], row[4]}));
    object.set("grid", grid);
    const int n = static_cast<int>(record.grid.size());
    val matrix = val::array();
    // The matrix is square with one row for each grid row, at most kMaxDim, whether or not the
    // grid's rows are filled in.
    for (int i = 1; i <= n && i <= kMaxDim; ++i) {
        val row = val::array();
        for (int j = 1; j <= n && j <= kMaxDim; ++j) row.call<void>("push", record.correlations(i, j));
        matrix.call<void>("push", row);
    }
    object.set("correlations", matrix);
    val exact = val::array();
    for (const auto& [cell, value] : record.exactCells) {
        val entry = val::array();
        entry.call<void>("push", cell.first);
        entry.call<void>("push", cell.second);
        entry.call<void>("push", value);
        exact.call<void>("push", entry);
    }
    object.set("exactCells", exact);
    object.set("controlsSource", record.controlsSource);
    return object;
}

// A typed_memory_view only looks into the module's own memory, and holds no longer than the string
// lives and that memory stays where it is. The page is therefore given a copy in a buffer of its
// own. The cast to unsigned char makes the bytes read as 0 to 255.
val Bytes(const std::string& bytes)
{
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<val>("slice");
}

// Gathers numbers, axis ranges and finished wording together, so the page draws the figure without
// computing a range or phrasing a label itself.
val FigureObject(const CaseFigureData& figure)
{
    val data = val::object();
    data.set("effectSize", static_cast<double>(figure.effectSize));
    data.set("caseBelow", figure.caseBelow);
    data.set("hasLower", figure.hasLower);
    data.set("hasUpper", figure.hasUpper);
    data.set("effectLower", static_cast<double>(figure.effectLower));
    data.set("effectUpper", static_cast<double>(figure.effectUpper));
    data.set("shadedTailPercent", static_cast<double>(ShadedTailPercent(figure)));
    val bins = val::object();
    bins.set("low", static_cast<double>(figure.histogram.low));
    bins.set("high", static_cast<double>(figure.histogram.high));
    val counts = val::array();
    // Counts are sent as doubles so that they arrive as ordinary JavaScript numbers; a double
    // holds whole numbers exactly up to 2^53.
    for (const long long count : figure.histogram.counts) counts.call<void>("push", static_cast<double>(count));
    bins.set("counts", counts);
    bins.set("total", static_cast<double>(figure.histogram.total));
    data.set("histogram", bins);
    const AxisRange left = LeftAxisRange(figure), right = RightAxisRange(figure);
    data.set("leftRange", left.high);
    data.set("rightLow", right.low);
    data.set("rightHigh", right.high);
    data.set("leftTitle", LeftPanelTitle());
    data.set("rightTitle", RightPanelTitle());
    data.set("leftAxisTitle", LeftAxisTitle());
    data.set("rightAxisTitle", RightAxisTitle());
    data.set("percentText", PercentText(figure));
    data.set("effectSizeText", EffectSizeText(figure));
    data.set("caseMarkerText", CaseMarkerText(figure));
    data.set("caption", StringArray(CaptionLines(figure)));
    return data;
}

val ValidationObject(const ValidationOutcome& valid)
{
    val outcome = val::object();
    outcome.set("passed", valid.passed);
    outcome.set("m", valid.m);
    outcome.set("N", valid.N);
    // Targets other than the three named here come out as "none".
    const char* focus = valid.focus == FocusTarget::Field1   ? "field1"
                        : valid.focus == FocusTarget::Field2 ? "field2"
                        : valid.focus == FocusTarget::GridCell ? "grid"
                                                               : "none";
    // Wrapped in a std::string because embind does not take a raw character pointer as a value.
    outcome.set("focus", std::string(focus));
    outcome.set("column", valid.column);
    outcome.set("row", valid.row);
    // The list holds the one refusal or is empty, so the page handles both outcomes in the same
    // way.
    outcome.set("messages", MessageArray(valid.refusal ? std::vector<Message>{*valid.refusal} : std::vector<Message>{}));
    return outcome;
}

// A file of scores as a table, or the message that refuses it.
std::optional<CsvTable> ReadScoresFile(const std::string& bytes, const std::string& name, ScoresFileKind kind,
                                       Message& refusal)
{
    // The size is checked before parsing, so an oversized file costs no parsing work. A file of
    // exactly kMaxScoresFileBytes is still read. `refusal` is written only when no table is
    // returned.
    if (static_cast<long long>(bytes.size()) > kMaxScoresFileBytes) {
        refusal = ScoresFileTooLargeMessage(name, kind);
        return std::nullopt;
    }
    CsvError error;
    auto table = ParseCsv(bytes, error);
    if (!table) refusal = NotCsvMessage(name, error);
    return table;
}

} // namespace tarnwick
