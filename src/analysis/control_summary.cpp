/*
 * Turns a table of raw control data into the means, standard deviations and correlations an
 * analysis takes. Names are resolved to column indexes, complete rows are gathered variable by
 * variable, and the statistics are computed from those rows in long double. The first check that
 * fails ends the work with a refusal that names the file or the choice at fault. A finished
 * summary can then be combined with one case's scores after another to make requests.
 */
#include "analysis/control_summary.hpp"

#include "analysis/readers.hpp"
#include "analysis/request.hpp"
#include "analysis/run.hpp"
#include "numlib/matrix_handling.hpp"
#include "numlib/report_lines.hpp"

#include <cmath>

namespace tarnwick {

namespace {

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

std::string HeaderList(const CsvTable& table)
{
    std::string list;
    for (size_t i = 0; i < table.header.size(); ++i) list += (i ? ", " : "") + Quoted(table.header[i]);
    return list.empty() ? "none" : list;
}

std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + Quoted(names[i]);
    return list;
}

SummaryOutcome Refused(std::string error)
{
    SummaryOutcome o;
    o.error = std::move(error);
    return o;
}

} // namespace

// This order, Y1, Y2, then covariates, is the variable order of the vectors and matrices below,
// and the reason the number of covariates is k - 2.
std::vector<std::string> ControlColumns::All() const
{
    std::vector<std::string> all = {y1, y2};
    all.insert(all.end(), covariates.begin(), covariates.end());
    return all;
}

// The match is exact. A name found twice is refused like one not found, because picking either
// column would be a guess. On success `error` is left untouched.
int FindColumn(const CsvTable& table, const std::string& file, const std::string& name, std::string& error)
{
    std::vector<int> found;
    for (size_t i = 0; i < table.header.size(); ++i)
        if (table.header[i] == name) found.push_back(static_cast<int>(i));
    if (found.size() == 1) return found.front();
    error = found.empty() ? "The column " + Quoted(name) + " is not in " + file + "; its columns are " +
                                HeaderList(table) + "."
                          : "The column " + Quoted(name) + " appears " + std::to_string(found.size()) +
                                " times in " + file + "; its columns are " + HeaderList(table) + ".";
    return -1;
}

namespace {

// The table's column of each variable, in `index`; the refusal's text, or
// empty when every name is there once and chosen for one variable only.
std::string FindColumns(const CsvTable& table, const std::string& file, const std::vector<std::string>& names,
                        std::vector<int>& index)
{
    const int k = static_cast<int>(names.size());
    index.assign(static_cast<size_t>(k), 0);
    for (int v = 0; v < k; ++v) {
        std::string error;
        index[static_cast<size_t>(v)] = FindColumn(table, file, names[static_cast<size_t>(v)], error);
        if (index[static_cast<size_t>(v)] < 0) return error;
        // Only earlier names need comparing. Both names have already been found exactly once in
        // the header, so equal names mean the same column.
        for (int u = 0; u < v; ++u)
            if (names[static_cast<size_t>(u)] == names[static_cast<size_t>(v)])
                return "The column " + Quoted(names[static_cast<size_t>(v)]) +
                       " is chosen for two variables; each variable needs a column of its own.";
    }
    return {};
}

// The rows with every chosen column present, as numbers, variable by
// variable in `data`; rows with a missing value are counted in `leftOut`.
// The refusal's text for a cell that is not a number, else empty.
std::string ReadRows(const CsvTable& table, const std::string& file, const std::vector<std::string>& names,
                     const std::vector<int>& index, std::vector<std::vector<long double>>& data, int& leftOut)
{
    const int k = static_cast<int>(names.size());
    data.assign(static_cast<size_t>(k), {});
    leftOut = 0;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        std::vector<long double> values(static_cast<size_t>(k));
        bool missing = false;
        for (int v = 0; v < k; ++v) {
            const size_t c = static_cast<size_t>(index[static_cast<size_t>(v)]);
            // A row shorter than the header counts as having missing cells at its end.
            const std::string cell = c < row.size() ? row[c] : std::string();
            // The scan goes on after a missing cell, so text that is not a number is refused even
            // in a row that would have been left out.
            if (IsMissingCell(cell)) {
                missing = true;
                continue;
            }
            if (!ParseCsvNumber(cell, table.DecimalComma(), values[static_cast<size_t>(v)]))
                // Row numbers as a spreadsheet shows them: the header is row 1.
                return file + ", row " + std::to_string(r + 2) + ", column " + Quoted(names[static_cast<size_t>(v)]) +
                       ": " + Quoted(cell) + " is neither a number nor missing (an empty cell, NA or .).";
        }
        // A row goes into all variables or none. That keeps the columns of `data` equally long,
        // with element i of each from the same row, which the cross-products rely on.
        if (missing) {
            ++leftOut;
            continue;
        }
        for (int v = 0; v < k; ++v) data[static_cast<size_t>(v)].push_back(values[static_cast<size_t>(v)]);
    }
    return {};
}

// Each variable's mean into `means`, and the sums of cross-products about
// the means into `sscp`. Two passes: the means, then the cross-products
// about them, each corrected by the sum of the deviations, which rounding
// leaves not quite 0.
void MeansAndCrossProducts(const std::vector<std::vector<long double>>& data, std::vector<long double>& means,
                           std::vector<std::vector<long double>>& sscp)
{
    // Needs at least one variable and one row, since data[0] is read and the sums are divided by
    // N. `means` must already have k elements; `sscp` is sized here.
    const int k = static_cast<int>(data.size());
    const int N = static_cast<int>(data[0].size());
    std::vector<std::vector<long double>> dev(static_cast<size_t>(k));
    for (int v = 0; v < k; ++v) {
        const auto& x = data[static_cast<size_t>(v)];
        long double sum = 0;
        for (const long double xi : x) sum += xi;
        long double mean = sum / N;
        long double residual = 0;
        for (const long double xi : x) residual += xi - mean;
        mean += residual / N;
        means[static_cast<size_t>(v)] = mean;
        auto& d = dev[static_cast<size_t>(v)];
        d.reserve(x.size());
        for (const long double xi : x) d.push_back(xi - mean);
    }
    sscp.assign(static_cast<size_t>(k), std::vector<long double>(static_cast<size_t>(k)));
    // Only the lower triangle is summed and then mirrored, so the matrix is exactly symmetric. The
    // diagonal holds each variable's sum of squares: for 2, 4, 6 the mean is 4 and the sum is 4 +
    // 0 + 4 = 8.
    for (int a = 0; a < k; ++a)
        for (int b = 0; b <= a; ++b) {
            long double sum = 0;
            for (int i = 0; i < N; ++i) sum += dev[static_cast<size_t>(a)][static_cast<size_t>(i)] *
                                                dev[static_cast<size_t>(b)][static_cast<size_t>(i)];
            sscp[static_cast<size_t>(a)][static_cast<size_t>(b)] = sscp[static_cast<size_t>(b)][static_cast<size_t>(a)] = sum;
        }
}

} // namespace

SummaryOutcome SummarizeControls(const CsvTable& table, const std::string& file, const ControlColumns& columns,
                                 PriorKind prior)
{
    const std::vector<std::string> names = columns.All();
    const int k = static_cast<int>(names.size());
    const int m = k - 2;
    if (m < 0 || m > kMaxCovariates)
        return Refused("Choose from 0 to " + std::to_string(kMaxCovariates) + " covariates.");

    std::vector<int> index;
    if (std::string error = FindColumns(table, file, names, index); !error.empty()) return Refused(error);

    std::vector<std::vector<long double>> data;
    int leftOut = 0;
    if (std::string error = ReadRows(table, file, names, index, data, leftOut); !error.empty()) return Refused(error);

    const int N = static_cast<int>(data[0].size());
    // N counts only the complete rows, so a long table can still be refused here. The check comes
    // before any statistics, which divide by N and N - 1.
    if (const std::string message = SampleSizeMessage(N, m, prior); !message.empty())
        return Refused(message + (message.back() == ' ' ? "(" : " (") + file + " has " + std::to_string(N) + " usable row" + (N == 1 ? "" : "s") +
                       " for the columns chosen.)");

    ControlSummary s;
    s.file = file;
    s.names = names;
    s.N = N;
    s.rowsLeftOut = leftOut;
    s.means.assign(static_cast<size_t>(k), 0);
    s.sds.assign(static_cast<size_t>(k), 0);
    s.corr.assign(static_cast<size_t>(k), std::vector<long double>(static_cast<size_t>(k), 0));

    std::vector<std::vector<long double>> sscp;
    MeansAndCrossProducts(data, s.means, sscp);

    // Collected over all variables, so one refusal names every constant column.
    std::vector<std::string> constant;
    for (int v = 0; v < k; ++v) {
        const long double ss = sscp[static_cast<size_t>(v)][static_cast<size_t>(v)];
        // No spread beyond rounding: the column holds one value.
        long double scale = 0;
        for (const long double xi : data[static_cast<size_t>(v)]) scale = std::fmax(scale, std::fabs(xi));
        // The bound grows with the size of the values, so the unit of measurement does not matter:
        // 20 rows of about 1000 give 20 * 1e6 * 1e-30 = 2e-23. A column of zeros gives 0 > 0,
        // which is false, and so counts as constant.
        if (!(ss > N * scale * scale * 1e-30L)) constant.push_back(names[static_cast<size_t>(v)]);
        // The sample standard deviation: a sum of squares of 8 from 3 rows gives sqrt(8 / 2) = 2.
        s.sds[static_cast<size_t>(v)] = std::sqrt(ss / (N - 1));
    }
    if (!constant.empty())
        return Refused("Standard deviations must have a positive value: " +
                       std::string(constant.size() == 1 ? "the column " : "the columns ") + NameList(constant) +
                       (constant.size() == 1 ? " has" : " have") + " the same value in every row used of " + file +
                       ".");

    // Must follow the refusal of constant columns, whose sum of squares could make the divisor 0.
    // The N - 1 of covariance and variances cancels, so the sums serve directly: 2 / sqrt(8 * 2) =
    // 0.5. The diagonal is set to exactly 1, free of rounding.
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            s.corr[static_cast<size_t>(a)][static_cast<size_t>(b)] =
                a == b ? 1
                       : sscp[static_cast<size_t>(a)][static_cast<size_t>(b)] /
                             std::sqrt(sscp[static_cast<size_t>(a)][static_cast<size_t>(a)] *
                                       sscp[static_cast<size_t>(b)][static_cast<size_t>(b)]);

    // Indexed from 1, unlike the vectors. The entries are narrowed to double just as
    // RequestFromControls does, so the matrix tested here has the values the analysis will
    // receive.
    tMatrix R;
    for (int a = 1; a <= k; ++a)
        for (int b = 1; b <= k; ++b)
            R(a, b) = static_cast<double>(s.corr[static_cast<size_t>(a - 1)][static_cast<size_t>(b - 1)]);
    // Columns that each vary can still fail together, for instance when one is the sum of two
    // others.
    if (!IsPositiveDefinite(k, R))
        return Refused(std::string(kNotPositiveDefiniteMessage) + ". The columns of " + file + ": " + NameList(names) +
                       ".");

    SummaryOutcome o;
    o.summary = std::move(s);
    if (leftOut > 0)
        o.warnings.push_back(std::to_string(leftOut) + (leftOut == 1 ? " row" : " rows") + " of " + file +
                             (leftOut == 1 ? " has" : " have") +
                             " a missing value in a column used and " + (leftOut == 1 ? "is" : "are") +
                             " left out.");
    return o;
}

std::string ControlsSourceLine(const ControlSummary& s)
{
    std::string line = " Control sample from raw data: " + s.file + ", " + std::to_string(s.N) + " rows used";
    if (s.rowsLeftOut > 0) line += ", " + std::to_string(s.rowsLeftOut) + " left out for missing values";
    return line;
}

// Shifts the summary from indexes starting at 0 to the request's, which start at 1, and narrows it
// to double. Scores that are lacking become 0 and extra ones are ignored without an error, so the
// caller has to compare the counts, as RunOne does. The task choices keep their defaults until the
// caller sets them.
AnalysisRequest RequestFromControls(const ControlSummary& s, const std::vector<long double>& caseScores,
                                    PriorKind prior, LimitKind limit)
{
    AnalysisRequest r;
    const int k = static_cast<int>(s.names.size());
    r.n_covariates = k - 2;
    r.n_controls = s.N;
    for (int i = 1; i <= k; ++i) {
        r.means[i] = static_cast<double>(s.means[static_cast<size_t>(i - 1)]);
        r.sds[i] = static_cast<double>(s.sds[static_cast<size_t>(i - 1)]);
        r.case_scores[i] = i <= static_cast<int>(caseScores.size())
                               ? static_cast<double>(caseScores[static_cast<size_t>(i - 1)])
                               : 0.0;
        for (int j = 1; j <= k; ++j)
            r.corr(i, j) = static_cast<double>(s.corr[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)]);
    }
    r.prior = prior;
    r.limit = limit;
    return r;
}

} // namespace tarnwick
