#pragma once
// Inversion, factorisation, partitioning and sorting of the leading blocks of
// fixed-capacity matrices.

#include "numlib/matrix_types.hpp"
#include "numlib/real.hpp"

namespace tarnwick {

constexpr long double kPivotThreshold = 1e-10L;
constexpr long double kPosDefThreshold = 1e-12L;

// Gauss-Jordan with the first acceptable pivot. Returns false, with Ainv
// holding the elimination so far, when a column has no pivot of 1e-10.
bool MatInverse(const tMatrix& A, int n, tMatrix& Ainv);
// How a factorisation ended: complete, or stopped at the column whose
// diagonal sum fell below the threshold (the factor incomplete). It says
// nothing to the user; the caller decides what the failure means.
struct FactorOutcome {
    int failedColumn = 0;      // 1..n; 0 when the factor is complete
    long double failedSum = 0; // that column's diagonal sum
    explicit operator bool() const { return failedColumn == 0; }
};

// In place lower factor, its upper triangle cleared.
FactorOutcome Cholesky(int n, tMatrix& A);
bool IsPositiveDefinite(int n, const tMatrix& A);
// In place lower factor taking any positive pivot, without a message: for a
// matrix known to be positive definite whatever the scale of its pivots.
bool FactorAnyPositivePivot(int n, tMatrix& A);
void ExtractSubMatrix(const tMatrix& A, int n, const tBoolVector& mask, tMatrix& B);
void PartitionMatrix(const tMatrix& A, int n, int p, tMatrix& A11, tMatrix& A12, tMatrix& A21, tMatrix& A22);
// Returns false when one of its inversions failed.
bool ConditionalNormal(int n, int q, const tMatrix& R, const tVector& sd, const tVector& mean, const tVector& x,
                       tMatrix& condCov, tVector& condMean);
void Kronecker(const tMatrix& A, const tMatrix& B, int ra, int ca, int rb, int cb,
               tMatrix& C, int& rowsC, int& colsC, bool& ok);
// Sorts a[lo..hi] ascending, a indexed from 1 (a[1] is data[0]). Kept as the
// design has it, where the trials' list is sorted to read its credible
// limits; the engines instead select just the two order statistics they read
// (SelectTwoOrderStatistics), which gives the same values. The program itself
// does not call it; the benchmarks time it.
void QuickSort(int lo, int hi, tReal* a);

} // namespace tarnwick
