#pragma once
// One analysis of a series written in every output format where it ran, and
// the series' text put together from such pieces in the table's order. The
// tool's writers are made of these, and the page, whose cases run apart in
// workers, joins the pieces they send back with them: one writer for both.

#include "outputs/output_format.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct SeriesPiece {
    std::string csvRow;              // its row of the CSV, without the line end
    std::string jsonCase;            // its object among the JSON's cases
    std::string report;              // its report alone, each line ended by \n; empty when it did not run
    std::vector<std::string> table;  // its row of the page's table, as SeriesTableHeaders() names the columns
};

// The CSV's header line, without the line end.
std::string CsvHeader();

// One analysis's CSV row: its id, z scores, probabilities, the effect size
// and the percentage with the limits the kind of limit gives, and "ok" or
// the reason the case was refused.
std::string CsvRow(const AnalysisOutput& analysis, LimitKind limit);

// The columns of a series' table on the page, and one case's texts in them:
// the id, the conditional z scores (the z scores with no covariate), both probabilities, the effect size and
// the percentage (each with the limits the kind of limit gives), and "ok" or
// the reason, then the dissociation's pattern ("classical (naming)",
// "strong", "none").
std::vector<std::string> SeriesTableHeaders(LimitKind limit, int covariates);
std::vector<std::string> SeriesTableRow(const AnalysisOutput& analysis, LimitKind limit);

// Every piece of one analysis, or, with `only`, that format's piece alone (a
// writer of one format needs no other).
SeriesPiece WriteSeriesPiece(const AnalysisOutput& analysis, LimitKind limit,
                             std::optional<OutputFormat> only = std::nullopt);

// The series' text in `format` from its pieces, in order: the CSV's header
// and rows; the JSON's controls (`controlsJson`) and cases; the reports one
// after another, a rule between two.
std::string JoinSeriesPieces(OutputFormat format, const std::string& controlsJson,
                             const std::vector<SeriesPiece>& pieces);

} // namespace tarnwick
