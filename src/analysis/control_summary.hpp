#pragma once
// The controls' summary statistics from their raw scores: N, means, SDs
// (divisor N - 1) and Pearson correlations of the columns chosen for Y1, Y2
// and the covariates, computed in extended precision by two passes over the
// rows that have every chosen column.

#include "analysis/analysis_request.hpp"
#include "analysis/csv_table.hpp"
#include "analysis/prior.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct ControlColumns {
    std::string y1, y2;
    std::vector<std::string> covariates;
    std::vector<std::string> All() const;
};

struct ControlSummary {
    std::string file;                  // as named in messages and the report
    std::vector<std::string> names;    // Y1, Y2, covariates, as their headers
    int N = 0;                         // rows used
    int rowsLeftOut = 0;               // rows with a missing value in a chosen column
    std::vector<long double> means, sds;
    std::vector<std::vector<long double>> corr;
    int Covariates() const { return static_cast<int>(names.size()) - 2; }
};

struct SummaryOutcome {
    std::optional<ControlSummary> summary;
    std::string error;                 // why there is no summary
    std::vector<std::string> warnings; // rows left out
};

// The column of `name` in the header (exact match after trimming), or -1 with
// `error` naming the file and listing the headers: missing or ambiguous.
int FindColumn(const CsvTable& table, const std::string& file, const std::string& name, std::string& error);

// Refused, with a message that names the file and the place: a chosen column
// missing, ambiguous or chosen twice; a cell that is neither a number nor
// missing; too few usable rows for the prior and the number of covariates; a
// column without variance; correlations that are not positive definite.
// The largest file of scores (the controls', or a series of cases) that any
// road reads, in bytes. The whole file is held in memory, and each cell as a
// string of its own besides, several times the file's size: 64 MiB, millions
// of rows, is far beyond any control sample and stays within what a browser
// page may hold.
inline constexpr long long kMaxScoresFileBytes = 64LL << 20;

SummaryOutcome SummarizeControls(const CsvTable& table, const std::string& file, const ControlColumns& columns,
                                 PriorKind prior);

// One line for the report: the controls' file and the rows used and left out.
std::string ControlsSourceLine(const ControlSummary& summary);

// The analysis of one case against the summary. The summary's values enter
// at double precision, the precision the worksheet and the saved-inputs file
// keep, so that every road to the same data gives the same numbers.
AnalysisRequest RequestFromControls(const ControlSummary& summary, const std::vector<long double>& caseScores,
                                    PriorKind prior, LimitKind limit);

} // namespace tarnwick
