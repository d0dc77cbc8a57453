#include "request.hpp"

#include "messages.hpp"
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

std::string TooManyCovariatesMessage(int N, int m, int reserve)
{
    if (m < N - reserve + 1) return {};
    return Format(" For this problem and using the prior you have selected, with a control sample size of %2d, the "
                  "maximum number of covariates is %2d ",
                  N, N - reserve);
}

ValidationOutcome ValidateInputs(const WorksheetRecord& w)
{
    const bool calibrated = w.priorIndex == 0;
    int m = 0, N = 0;

    if (InputFieldCount >= 1) {
        const long double value = ReadNumericField(w.fieldTexts[0], w.labelCaptions[0]);
        if (InputError || !CheckCovariateCount(w.labelCaptions[0], value)) return Fail(FocusTarget::Field1);
        m = static_cast<int>(std::trunc(value));
    }

    if (InputFieldCount >= 2) {
        const long double value = ReadNumericField(w.fieldTexts[1], w.labelCaptions[1]);
        if (InputError) return Fail(FocusTarget::Field2);
        const bool sizeOk = calibrated ? CheckSampleSizeAbove4(w.labelCaptions[1], value)
                                       : CheckSampleSizeAbove2(w.labelCaptions[1], value);
        if (!sizeOk) return Fail(FocusTarget::Field2);
        N = static_cast<int>(std::trunc(value));
    }

    // The calibrated prior admits at most N - 4 covariates, the standard one N - 2.
    const int reserve = calibrated ? 4 : 2;
    if (const std::string tooMany = TooManyCovariatesMessage(N, m, reserve); !tooMany.empty()) {
        ShowMessage(MsgType::Error, tooMany);
        return Fail(FocusTarget::Field2);
    }

    if (GridInUse) {
        const int rows = static_cast<int>(w.grid.size());
        for (int column = 2; column <= 4; ++column)
            for (int row = 0; row < rows; ++row) {
                const auto& cells = w.grid[static_cast<size_t>(row)];
                const long double value = ReadNumericField(cells[column], w.itemsCaption + cells[0]);
                if (InputError) return Fail(FocusTarget::GridCell, column, row);
                if (column == 3 && !CheckPositiveSD(w.sdCaption, value))
                    return Fail(FocusTarget::GridCell, column, row);
            }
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
    r.prior = w.priorIndex == 1 ? PriorKind::StandardTheory : PriorKind::Calibrated;
    r.limit = w.limitIndex == 2 ? LimitKind::OneSidedUpper
              : w.limitIndex == 1 ? LimitKind::OneSidedLower
                                  : LimitKind::TwoSided;
    r.two_sided = r.limit == LimitKind::TwoSided;
    return r;
}
