/*
 * Renders one analysis as a CSV row, a JSON object, a plain report and a table row, and joins such
 * pieces into a whole text. WriteSeriesPiece makes the pieces wanted for one analysis;
 * JoinSeriesPieces adds what belongs to the series as a whole, such as the header, the controls
 * and the separators. Headers and rows come from separate functions that must keep the same
 * columns in the same order, for cases that did not run too.
 */
#include "outputs/series_pieces.hpp"

#include "analysis/credible_limit.hpp"
#include "analysis/dissociation.hpp"
#include "analysis/report.hpp"
#include "numlib/report_lines.hpp"
#include "outputs/json_output.hpp"
#include "outputs/json_text.hpp"

namespace tarnwick {

namespace {

std::string CsvField(const std::string& s)
{
    // Text without a comma, quote or line break goes out as it is. Otherwise it is wrapped in
    // quotes and its own are doubled: a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// A number as JSON writes it; an infinity or a NaN as an empty field.
std::string Number(long double x)
{
    std::string text = JsonNumber(x);
    return text == "null" ? std::string() : text;
}

// An estimate with the limits the kind of limit gives, as the report rounds
// it; the limits on a line of their own, so that the column stays narrow.
std::string WithLimits(LimitKind limit, long double estimate, long double lower, long double upper, const char* unit)
{
    const bool hasLower = RuleOf(limit).hasLower, hasUpper = RuleOf(limit).hasUpper;
    std::string text = Format("%.3Lf", estimate) + unit;
    // An estimate of 1.5 with limits 0.9 and 2.1 and the unit % gives 1.500% and, on the next
    // line, (0.900% to 2.100%).
    if (hasLower && hasUpper) return text + Format("\n(%.3Lf", lower) + unit + Format(" to %.3Lf", upper) + unit + ")";
    if (hasLower) return text + Format("\n(lower limit %.3Lf", lower) + unit + ")";
    if (hasUpper) return text + Format("\n(upper limit %.3Lf", upper) + unit + ")";
    return text;
}

// Each task's test and the pattern, as the CSV's columns after the
// difference's.
constexpr int kTaskColumns = 10;

// Starts with a comma, so it joins straight onto the columns before it. The ten names per task
// must agree with kTaskColumns and with the order of the values in TaskColumns; the first is
// y1_impaired_when.
std::string TaskColumnsHeader()
{
    std::string header;
    for (const char* task : {"y1", "y2"})
        for (const char* column : {"impaired_when", "p_one_tailed", "p_two_tailed", "effect_size", "effect_size_lower",
                                   "effect_size_upper", "percentage_below", "percentage_below_lower",
                                   "percentage_below_upper", "deficit"})
            header += std::string(",") + task + "_" + column;
    return header + ",dissociation";
}

// Gives ten fields per task and then the pattern, each led by its comma. They do not pass through
// CsvField, so what ImpairedWhenName and PatternName return must hold no comma, quote or line
// break. Both limits are written whatever the kind of limit, unlike those of the difference in
// CsvRow.
std::string TaskColumns(const AnalysisResults& r, const std::array<std::string, 2>& names)
{
    std::string columns;
    for (const TaskResult& t : r.tasks)
        for (const std::string& v :
             {std::string(ImpairedWhenName(t.impairedWhen)), Number(t.pOneTailed),
              Number(t.pTwoTailed), Number(t.test.effectSize), Number(t.effectLower), Number(t.effectUpper),
              Number(t.percentBelow), Number(t.percentLower), Number(t.percentUpper),
              std::string(t.deficit ? "true" : "false")})
            columns += "," + v;
    return columns + "," + PatternName(ClassifyDissociation(r.tasks, r.results_out[kTwoTailedP], names).pattern);
}

std::string SeriesJsonCase(const AnalysisOutput& a)
{
    std::string text = "{\"id\": " + JsonString(a.id) + ", \"status\": " + JsonString(a.status);
    // Without results the object has no "analysis" key, and its status tells why.
    if (a.results) text += ", \"analysis\": " + AnalysisJson(*a.worksheet, *a.request, *a.results);
    return text + "}";
}

} // namespace

std::string CsvHeader()
{
    return "id,z_y1,z_y2,conditional_z_y1,conditional_z_y2,p_one_tailed,p_two_tailed,"
           "effect_size,effect_size_lower,effect_size_upper,percentage,percentage_lower,"
           "percentage_upper" +
           TaskColumnsHeader() + ",status";
}

std::string CsvRow(const AnalysisOutput& o, LimitKind limit)
{
    std::string row = CsvField(o.id);
    if (o.results) {
        const AnalysisResults& r = *o.results;
        const EngineResults& e = r.results_out;
        // A limit that the kind of limit does not give leaves its field empty but keeps its comma,
        // so later columns do not shift.
        const bool lower = RuleOf(limit).hasLower, upper = RuleOf(limit).hasUpper;
        for (const std::string& v :
             {Number(r.CaseZ[1]), Number(r.CaseZ[2]), Number(r.z_y1_out), Number(r.z_y2_out),
              Number(e[kOneTailedP]), Number(e[kTwoTailedP]), Number(e[kEffectSize]),
              lower ? Number(e[kEffectSizeLower]) : std::string(), upper ? Number(e[kEffectSizeUpper]) : std::string(),
              Number(e[kPercentMoreExtreme]), lower ? Number(e[kPercentLower]) : std::string(),
              upper ? Number(e[kPercentUpper]) : std::string()})
            row += "," + v;
        row += TaskColumns(r, TaskNames(*o.worksheet));
    } else {
        // Each comma opens one empty field: 12 + 2 * 10 + 1 = 33. With the id and the status the
        // row has the header's 35 columns, so a column added before the status must be counted
        // here too.
        row += std::string(12 + 2 * kTaskColumns + 1, ',');
    }
    return row + "," + CsvField(o.status);
}

std::vector<std::string> SeriesTableHeaders(LimitKind limit, int covariates)
{
    const bool both = RuleOf(limit).hasLower && RuleOf(limit).hasUpper;
    const std::string limits = both ? " (95% credible interval)" : " (95% credible limit)";
    // With no covariate nothing is conditioned on.
    const std::string z = covariates == 0 ? "z, " : "Conditional z, ";
    // The status comes before the dissociation here, the reverse of the CSV; SeriesTableRow
    // follows this order.
    return {"Case",
            z + "Y1",
            z + "Y2",
            "One-tailed p",
            "Two-tailed p",
            "Effect size (Z-DCCC)" + limits,
            "Percentage of controls more extreme" + limits,
            "Status",
            "Dissociation"};
}

std::vector<std::string> SeriesTableRow(const AnalysisOutput& a, LimitKind limit)
{
    // Still nine texts, one under each heading, with the status in the eighth place.
    if (!a.results) return {a.id, "", "", "", "", "", "", a.status, ""};
    const AnalysisResults& r = *a.results;
    const EngineResults& e = r.results_out;
    const std::array<std::string, 2> names = TaskNames(*a.worksheet);
    const DissociationVerdict verdict = ClassifyDissociation(r.tasks, e[kTwoTailedP], names);
    std::string pattern = PatternName(verdict.pattern);
    // impairedTask counts from 1, and 0 means that no task is singled out; 2 picks names[1].
    if (verdict.impairedTask) pattern += " (" + names[static_cast<size_t>(verdict.impairedTask - 1)] + ")";
    return {a.id,
            Format("%.3Lf", r.z_y1_out),
            Format("%.3Lf", r.z_y2_out),
            Format("%.5Lf", e[kOneTailedP]),
            Format("%.5Lf", e[kTwoTailedP]),
            WithLimits(limit, e[kEffectSize], e[kEffectSizeLower], e[kEffectSizeUpper], ""),
            WithLimits(limit, e[kPercentMoreExtreme], e[kPercentLower], e[kPercentUpper], "%"),
            a.status,
            pattern};
}

SeriesPiece WriteSeriesPiece(const AnalysisOutput& a, LimitKind limit, std::optional<OutputFormat> only)
{
    // With no `only`, all three formats are wanted, and only then is the table row made as well.
    const auto wanted = [only](OutputFormat format) { return !only || *only == format; };
    SeriesPiece piece;
    if (wanted(OutputFormat::Csv)) piece.csvRow = CsvRow(a, limit);
    if (wanted(OutputFormat::Json)) piece.jsonCase = SeriesJsonCase(a);
    // A case that did not run keeps an empty report, which JoinSeriesPieces takes as the sign to
    // skip it.
    if (wanted(OutputFormat::Report) && a.results) {
        ReportLines lines;
        WriteReport(*a.request, *a.results, *a.worksheet, lines);
        for (const std::string& line : lines) piece.report += line + "\n";
    }
    if (!only) piece.table = SeriesTableRow(a, limit);
    return piece;
}

std::string JoinSeriesPieces(OutputFormat format, const std::string& controlsJson,
                             const std::vector<SeriesPiece>& pieces)
{
    // The pieces must have been written for `format` or for all formats; otherwise the CSV would
    // get blank rows and the JSON empty cases.
    std::string text;
    switch (format) {
    case OutputFormat::Csv:
        text = CsvHeader() + "\n";
        for (const SeriesPiece& p : pieces) text += p.csvRow + "\n";
        return text;
    case OutputFormat::Json:
        text = "{\n\"controls\": " + controlsJson + ",\n\"cases\": [\n";
        // The comma goes before each case but the first, as JSON allows none after the last.
        for (size_t i = 0; i < pieces.size(); ++i) text += (i ? ",\n" : "") + pieces[i].jsonCase;
        return text + "\n]\n}\n";
    // Reports need no header or closing text, so they are joined by the loop after the switch.
    case OutputFormat::Report: break;
    }
    for (const SeriesPiece& p : pieces) {
        if (p.report.empty()) continue;
        // Asks whether any text has been written, not whether this is the first piece: if case 0
        // did not run, case 1 still starts without a rule above it.
        if (!text.empty()) text += ReportRule() + "\n";
        text += p.report;
    }
    return text;
}

} // namespace tarnwick
