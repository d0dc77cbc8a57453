/*
 * Writes a study's figures as CSV or JSON. Columns turns the design and one prior's figures into
 * an ordered list of names and finished texts, and both writers only join that list, so a column
 * added there appears in both formats. The design's values are repeated in each row, which lets a
 * row be read without the others.
 */
#include "cli/calibrate_table.hpp"

#include "analysis/prior.hpp"
#include "calibration/shard_file.hpp"
#include "outputs/json_text.hpp"

#include <cstdio>

namespace tarnwick {

namespace {

// Rounds to six decimals and keeps trailing zeros: 0.05 becomes 0.050000.
std::string Fixed(long double x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6Lf", x);
    return buffer;
}

// The value is text ready to be written. The name is only a pointer, so it must outlive the
// column, as the string literals below do.
struct Column {
    const char* name;
    std::string value;
};

// The design's columns, then the figures', in the order of the CSV header.
std::vector<Column> Columns(const StudyDesign& d, const PriorFigures& f)
{
    // The prior must stay first: StudyTableJson puts quotes round the value of column 0 alone. The
    // case shift goes through JsonNumber and not Fixed, because it is a setting of the study and
    // not one of the rates and widths given to six decimals.
    return {
        {"prior", RuleOf(f.prior).name},
        {"m", std::to_string(d.population.m)},
        {"N", std::to_string(d.N)},
        {"reps", std::to_string(d.reps)},
        {"trials", std::to_string(d.trials)},
        {"seed", std::to_string(d.seed)},
        {"case_shift", JsonNumber(d.caseShift)},
        {"analysed", std::to_string(f.analysed)},
        {"refused", std::to_string(f.refused)},
        {"rejection_rate", Fixed(f.rejection.value)},
        {"rejection_se", Fixed(f.rejection.se)},
        {"rejection_wilson_lower", Fixed(f.rejection.wilsonLower)},
        {"rejection_wilson_upper", Fixed(f.rejection.wilsonUpper)},
        {"lower_tail_rate", Fixed(f.lowerTail.value)},
        {"lower_tail_se", Fixed(f.lowerTail.se)},
        {"upper_tail_rate", Fixed(f.upperTail.value)},
        {"upper_tail_se", Fixed(f.upperTail.se)},
        {"effect_coverage", Fixed(f.effectCoverage.value)},
        {"effect_coverage_se", Fixed(f.effectCoverage.se)},
        {"percentage_coverage", Fixed(f.percentageCoverage.value)},
        {"percentage_coverage_se", Fixed(f.percentageCoverage.se)},
        {"effect_width_mean", Fixed(f.meanEffectWidth)},
        {"percentage_width_mean", Fixed(f.meanPercentageWidth)},
    };
}

} // namespace

// With no figures the text is empty, without even a header. Values are joined as they stand, with
// no quoting, so none may contain a comma.
std::string StudyTableCsv(const StudyDesign& design, const std::vector<PriorFigures>& figures)
{
    std::string text;
    for (size_t i = 0; i < figures.size(); ++i) {
        const std::vector<Column> columns = Columns(design, figures[i]);
        std::string header, row;
        for (size_t c = 0; c < columns.size(); ++c) {
            header += std::string(c ? "," : "") + columns[c].name;
            row += (c ? "," : "") + columns[c].value;
        }
        // The header is built for each prior but written only ahead of the first row.
        text += (i == 0 ? header + "\n" : std::string()) + row + "\n";
    }
    return text;
}

// With no figures this gives an empty array. All values but the first are written bare, so each of
// them must be a valid JSON number.
std::string StudyTableJson(const StudyDesign& design, const std::vector<PriorFigures>& figures)
{
    std::string text = "[\n";
    for (size_t i = 0; i < figures.size(); ++i) {
        const std::vector<Column> columns = Columns(design, figures[i]);
        text += "{";
        for (size_t c = 0; c < columns.size(); ++c)
            text += std::string(c ? ", " : "") + JsonString(columns[c].name) + ": " +
                    (c == 0 ? JsonString(columns[c].value) : columns[c].value);
        // JSON allows no comma after the last object.
        text += i + 1 < figures.size() ? "},\n" : "}\n";
    }
    return text + "]\n";
}

} // namespace tarnwick
