#include "request.hpp"

#include "messages.hpp"
#include "prior.hpp"
#include "readers.hpp"
#include "report_lines.hpp"

#include <cmath>

namespace {

ValidationOutcome Fail(FocusTarget focus, int column = 0, int row = 0)
{
    ValidationOutcome o;
    o.focus = focus;
    o.column = column;
    o.row = row;
    return o;
}

} // namespace

bool CorrelationInRange(long double value, bool offDiagonal)
{
    return !((offDiagonal && value >= 1) || value <= -1);
}

void ShowCorrelationOutOfRange()
{
    ShowMessage(MsgType::Information, "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values");
}

bool HasMoreDecimalsThanShown(double correlation)
{
    return std::nearbyint(correlation * 1000) / 1000 != correlation;
}

ValidationOutcome ValidateInputs(const WorksheetRecord& w)
{
    const PriorRule& prior = RuleOf(w.prior);

    const long double covariates = ReadNumericField(w.fieldTexts[0], w.labelCaptions[0]);
    if (InputError || !CheckCovariateCount(w.labelCaptions[0], covariates)) return Fail(FocusTarget::Field1);
    const int m = static_cast<int>(std::trunc(covariates));

    const long double sampleSize = ReadNumericField(w.fieldTexts[1], w.labelCaptions[1]);
    if (InputError) return Fail(FocusTarget::Field2);
    if (!prior.checkSampleSize(w.labelCaptions[1], sampleSize)) return Fail(FocusTarget::Field2);
    const int N = static_cast<int>(std::trunc(sampleSize));

    if (const std::string tooMany = TooManyCovariatesMessage(N, m, w.prior); !tooMany.empty()) {
        ShowMessage(MsgType::Error, tooMany);
        return Fail(FocusTarget::Field2);
    }

    const int rows = static_cast<int>(w.grid.size());
    for (int column = 2; column <= 4; ++column)
        for (int row = 0; row < rows; ++row) {
            const auto& cells = w.grid[static_cast<size_t>(row)];
            const long double value = ReadNumericField(cells[column], w.itemsCaption + cells[0]);
            if (InputError) return Fail(FocusTarget::GridCell, column, row);
            if (column == 3 && !CheckPositiveSD(w.sdCaption, value))
                return Fail(FocusTarget::GridCell, column, row);
        }

    ValidationOutcome passed;
    passed.passed = true;
    passed.m = m;
    passed.N = N;
    return passed;
}

AnalysisRequest AssembleRequest(const WorksheetRecord& w, int m, int N)
{
    AnalysisRequest r; // every vector and the matrix start cleared
    r.n_covariates = m;
    r.n_controls = N;
    const int k = m + 2;
    for (int i = 1; i <= k && i <= static_cast<int>(w.grid.size()); ++i) {
        const auto& cells = w.grid[static_cast<size_t>(i - 1)];
        auto value = [&](int column) -> long double {
            const auto exact = w.exactCells.find({i - 1, column});
            return exact != w.exactCells.end() ? exact->second : ParseNumericText(cells[static_cast<size_t>(column)]);
        };
        r.means[i] = value(2);
        r.sds[i] = value(3);
        r.case_scores[i] = value(4);
        for (int j = 1; j <= k; ++j) r.corr(i, j) = w.correlations(i, j);
    }
    r.prior = w.prior;
    r.limit = w.limit;
    return r;
}
