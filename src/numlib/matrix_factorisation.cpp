#include "numlib/matrix_factorisation.hpp"

#include "numlib/matrix_handling.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace tarnwick {

bool MatInverse(const tMatrix& A, int n, tMatrix& Ainv)
{
    tMatrix W = A; // eliminated in place; Ainv may be A
    MatZero(Ainv);
    for (int i = 1; i <= n; ++i) Ainv(i, i) = 1;

    for (int k = 1; k <= n; ++k) {
        // The first acceptable row, not the one of largest magnitude.
        int pivotRow = k;
        while (pivotRow <= n && std::fabs(W(pivotRow, k)) < kPivotThreshold) ++pivotRow;
        if (pivotRow > n) return false;

        if (pivotRow != k)
            for (int j = 1; j <= n; ++j) {
                std::swap(W(pivotRow, j), W(k, j));
                std::swap(Ainv(pivotRow, j), Ainv(k, j));
            }

        const long double r = 1 / W(k, k);
        for (int j = 1; j <= n; ++j) {
            W(k, j) = W(k, j) * r;
            Ainv(k, j) = Ainv(k, j) * r;
        }

        for (int i = 1; i <= n; ++i) {
            if (i == k) continue;
            const long double f = -W(i, k);
            for (int j = 1; j <= n; ++j) {
                W(i, j) = f * W(k, j) + W(i, j);
                Ainv(i, j) = f * Ainv(k, j) + Ainv(i, j);
            }
        }
    }
    return true;
}

namespace {

// Steps shared by Cholesky, IsPositiveDefinite and FactorAnyPositivePivot:
// a diagonal sum below `minPivot` fails. Returns 0 on success, otherwise the
// failing column, with `failedSum` its diagonal sum.
int FactorLower(int n, tMatrix& A, long double& failedSum, long double minPivot = kPosDefThreshold)
{
    if (n < 1) return 0;
    if (!(A(1, 1) >= minPivot)) {
        failedSum = A(1, 1);
        return 1;
    }
    A(1, 1) = std::sqrt(A(1, 1));
    for (int i = 2; i <= n; ++i) A(i, 1) = A(i, 1) / A(1, 1);

    for (int j = 2; j <= n; ++j) {
        long double s = A(j, j);
        for (int t = 1; t <= j - 1; ++t) s = s - A(j, t) * A(j, t);
        // A NaN sum fails too: it must never reach the square root.
        if (!(s >= minPivot)) {
            failedSum = s;
            return j;
        }
        A(j, j) = std::sqrt(s);
        for (int i = j + 1; i <= n; ++i) {
            long double sum = A(i, j);
            for (int t = 1; t <= j - 1; ++t) sum = sum - A(j, t) * A(i, t);
            A(i, j) = sum / A(j, j);
        }
    }
    return 0;
}

} // namespace

FactorOutcome Cholesky(int n, tMatrix& A)
{
    FactorOutcome outcome;
    long double failedSum = 0;
    outcome.failedColumn = FactorLower(n, A, failedSum);
    outcome.failedSum = failedSum;
    if (!outcome) return outcome;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) A(i, j) = 0;
    return outcome;
}

bool FactorAnyPositivePivot(int n, tMatrix& A)
{
    long double sum = 0;
    if (FactorLower(n, A, sum, std::numeric_limits<long double>::denorm_min()) != 0) return false;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) A(i, j) = 0;
    return true;
}

bool IsPositiveDefinite(int n, const tMatrix& A)
{
    tMatrix factor = A;
    long double sum = 0;
    return FactorLower(n, factor, sum) == 0;
}

void ExtractSubMatrix(const tMatrix& source, int n, const tBoolVector& mask, tMatrix& B)
{
    const tMatrix A = source; // B may be the source
    MatZero(B);
    int r = 0;
    for (int i = 1; i <= n; ++i) {
        if (!mask[i]) continue;
        ++r;
        int c = 0;
        for (int j = 1; j <= n; ++j)
            if (mask[j]) B(r, ++c) = A(i, j);
    }
}

void PartitionMatrix(const tMatrix& source, int n, int p, tMatrix& A11, tMatrix& A12, tMatrix& A21, tMatrix& A22)
{
    const tMatrix A = source; // a block may be the source
    MatZero(A11);
    MatZero(A12);
    MatZero(A21);
    MatZero(A22);
    tBoolVector leading, trailing;
    for (int i = 1; i <= n; ++i) {
        leading[i] = i <= p;
        trailing[i] = i > p;
    }
    ExtractSubMatrix(A, n, leading, A11);
    ExtractSubMatrix(A, n, trailing, A22);
    for (int i = 1; i <= p; ++i)
        for (int j = p + 1; j <= n; ++j) A12(i, j - p) = A(i, j);
    // The transpose of A12, not the lower-left block: callers pass symmetric A.
    MatTransposeRect(A12, p, n - p, A21);
}

bool ConditionalNormal(int n, int q, const tMatrix& R, const tVector& sd, const tVector& mean, const tVector& x,
                       tMatrix& condCov, tVector& condMean)
{
    const int m = n - q;
    tMatrix S, T;
    CorrToCov(R, n, sd, S);
    bool ok = MatInverse(S, n, T);
    ok = MatInverse(T, m, condCov) && ok;

    tVector d;
    for (int k = 1; k <= q; ++k) d[k] = x[m + k] - mean[m + k];

    tBoolVector mask;
    for (int i = 1; i <= n; ++i) mask[i] = i > m;
    tMatrix S22, S22inv;
    ExtractSubMatrix(S, n, mask, S22);
    ok = MatInverse(S22, q, S22inv) && ok;

    // The covariances of the conditioned variables with the fixed ones.
    tMatrix S12;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= q; ++j) S12(i, j) = S(i, m + j);

    tMatrix C;
    tVector w;
    MatMultiplyRect(S12, S22inv, m, q, q, C);
    MatVecMultiplyRect(C, m, q, d, w);
    VecAdd(m, mean, w, condMean);
    return ok;
}

void Kronecker(const tMatrix& a, const tMatrix& b, int ra, int ca, int rb, int cb,
               tMatrix& C, int& rowsC, int& colsC, bool& ok)
{
    const tMatrix A = a, B = b; // C may be either
    ok = true;
    if (ra * rb > kMaxDim || ca * cb > kMaxDim) {
        ok = false;
        return;
    }
    rowsC = ra * rb;
    colsC = ca * cb;
    MatZero(C);
    tMatrix block;
    for (int i = 1; i <= ra; ++i)
        for (int j = 1; j <= ca; ++j) {
            MatScaleRect(rb, cb, B, A(i, j), block);
            for (int r = 1; r <= rb; ++r)
                for (int c = 1; c <= cb; ++c) C((i - 1) * rb + r, (j - 1) * cb + c) = block(r, c);
        }
}

namespace {

// Partition exchange about the last element; returns the pivot's place.
// Indices count from 1: element i is data[i - 1].
long Partition(long lo, long hi, tReal* data)
{
    auto a = [data](long i) -> tReal& { return data[i - 1]; };
    const tReal v = a(hi);
    long i = lo - 1;
    long j = hi;
    do {
        do ++i; while (a(i) < v);
        do --j; while (!(a(j) <= v) && j != lo);
        if (j > i) std::swap(a(i), a(j));
    } while (j > i);
    std::swap(a(i), a(hi));
    return i;
}

} // namespace

void QuickSort(int lo, int hi, tReal* data)
{
    long l = lo, h = hi;
    // Recurse into the smaller side, loop over the larger: the stack stays
    // within the logarithm of the length even for ordered input.
    while (h > l) {
        const long i = Partition(l, h, data);
        if (i - l < h - i) {
            QuickSort(static_cast<int>(l), static_cast<int>(i - 1), data);
            l = i + 1;
        } else {
            QuickSort(static_cast<int>(i + 1), static_cast<int>(h), data);
            h = i - 1;
        }
    }
}

} // namespace tarnwick
