/*
 * Turns the worksheet's texts into an analysis request in two passes. Validation reads one number
 * at a time and returns at the first refusal, with the field or cell to focus. Assembly then reads
 * the cells again into vectors and a matrix indexed from 1; it refuses nothing, so it relies on a
 * passed validation and on the m and N that came from it.
 */
#include "analysis/request.hpp"

#include "analysis/prior.hpp"
#include "analysis/readers.hpp"
#include "numlib/report_lines.hpp"

#include <cmath>

namespace tarnwick {

namespace {

ValidationOutcome Fail(Message refusal, FocusTarget focus, int column = 0, int row = 0)
{
    ValidationOutcome o;
    o.refusal = std::move(refusal);
    o.focus = focus;
    o.column = column;
    o.row = row;
    return o;
}

} // namespace

namespace {

// The grid is read column by column up to `lastColumn`: the SDs, or the
// case's scores after them.
ValidationOutcome Validate(const WorksheetRecord& w, int lastColumn)
{
    const NumberReading covariates = ReadNumericField(w.fieldTexts[0], w.labelCaptions[0]);
    if (covariates.Refused()) return Fail(*covariates.refusal, FocusTarget::Field1);
    if (auto refusal = CheckCovariateCount(w.labelCaptions[0], covariates.value))
        return Fail(*refusal, FocusTarget::Field1);
    const int m = static_cast<int>(std::trunc(covariates.value));

    const NumberReading sampleSize = ReadNumericField(w.fieldTexts[1], w.labelCaptions[1]);
    if (sampleSize.Refused()) return Fail(*sampleSize.refusal, FocusTarget::Field2);
    // The floor depends on the prior and on m, so the covariate count is settled first.
    if (auto refusal = SampleSizeFloorOf(w.prior, m).check(w.labelCaptions[1], sampleSize.value))
        return Fail(*refusal, FocusTarget::Field2);
    const int N = static_cast<int>(std::trunc(sampleSize.value));

    if (const std::string tooMany = TooManyCovariatesMessage(N, m, w.prior); !tooMany.empty())
        return Fail({MsgType::Error, tooMany}, FocusTarget::Field2);

    const int rows = static_cast<int>(w.grid.size());
    // Columns are the outer loop, so a bad mean in the fifth row is reported before a bad SD in
    // the first.
    for (int column = 2; column <= lastColumn; ++column)
        for (int row = 0; row < rows; ++row) {
            const auto& cells = w.grid[static_cast<size_t>(row)];
            const NumberReading value = ReadNumericField(cells[column], w.itemsCaption + cells[0]);
            if (value.Refused()) return Fail(*value.refusal, FocusTarget::GridCell, column, row);
            if (column == 3)
                if (auto refusal = CheckPositiveSD(w.sdCaption, value.value))
                    return Fail(*refusal, FocusTarget::GridCell, column, row);
        }

    ValidationOutcome passed;
    passed.passed = true;
    passed.m = m;
    passed.N = N;
    return passed;
}

} // namespace

ValidationOutcome ValidateInputs(const WorksheetRecord& w)
{
    return Validate(w, kCaseScoreColumn);
}

ValidationOutcome ValidateControlSample(const WorksheetRecord& w)
{
    return Validate(w, kCaseScoreColumn - 1);
}

AnalysisRequest AssembleRequest(const WorksheetRecord& w, int m, int N)
{
    AnalysisRequest r; // every vector and the matrix start cleared
    r.n_covariates = m;
    r.n_controls = N;
    const int k = m + 2;
    // Grid rows count from 0 and the vectors from 1: with m = 3, k is 5 and rows 0 to 4 fill
    // entries 1 to 5. A shorter grid leaves the remaining entries cleared.
    for (int i = 1; i <= k && i <= static_cast<int>(w.grid.size()); ++i) {
        const auto& cells = w.grid[static_cast<size_t>(i - 1)];
        // A value in exactCells wins over the cell's text, which may show it less precisely.
        auto value = [&](int column) -> long double {
            const auto exact = w.exactCells.find({i - 1, column});
            return exact != w.exactCells.end() ? exact->second : ParseNumericText(cells[static_cast<size_t>(column)]).value;
        };
        r.means[i] = value(2);
        r.sds[i] = value(3);
        r.case_scores[i] = value(4);
        for (int j = 1; j <= k; ++j) r.corr(i, j) = w.correlations(i, j);
    }
    r.prior = w.prior;
    r.limit = w.limit;
    r.tasks = w.tasks;
    return r;
}

} // namespace tarnwick
