#pragma once
// Fixed-capacity matrices and vectors of extended reals, indexed from 1, and
// the routines on their leading blocks. Inputs a routine only reads are taken
// by value (its own copy), outputs by reference, so an output may be the very
// variable passed as an input.

#include "report_lines.hpp"

#include <string>

constexpr int kMaxDim = 20;

struct tMatrix {
    long double e[kMaxDim][kMaxDim] = {};
    long double& operator()(int i, int j) { return e[i - 1][j - 1]; }
    long double operator()(int i, int j) const { return e[i - 1][j - 1]; }
};

struct tVector {
    long double e[kMaxDim] = {};
    long double& operator[](int i) { return e[i - 1]; }
    long double operator[](int i) const { return e[i - 1]; }
};

struct tBoolVector {
    bool e[kMaxDim] = {};
    bool& operator[](int i) { return e[i - 1]; }
    bool operator[](int i) const { return e[i - 1]; }
};

// Elementary operations.
void MatZero(tMatrix& M);
void MatCopy(tMatrix A, int n, tMatrix& B);
void MatAdd(tMatrix A, tMatrix B, int n, tMatrix& C);
void MatSubtract(tMatrix A, tMatrix B, int n, tMatrix& C);
void MatAddToRect(tMatrix A, int rows, int cols, tMatrix& B);
void MatMultiplyRect(tMatrix A, tMatrix B, int m, int k, int p, tMatrix& C);
void MatScale(int n, tMatrix A, tMatrix& B, long double x);
void MatScaleBy(int n, tMatrix& M, long double x);
void MatScaleRect(int rows, int cols, tMatrix A, long double x, tMatrix& B);
void MatDivide(int n, tMatrix A, tMatrix& B, double x);
void MatDivideBy(int rows, int cols, tMatrix& M, long double x);
void MatTranspose(tMatrix A, int n, tMatrix& B);
void MatTransposeRect(tMatrix A, int rows, int cols, tMatrix& B);
void MatVecMultiply(tMatrix A, int n, tVector v, tVector& w);
void MatVecMultiplyRect(tMatrix A, int rows, int cols, tVector v, tVector& w);
void VecAdd(int n, tVector A, tVector B, tVector& C);
void VecFill(int n, tVector& V, long double x);
void CorrToCov(tMatrix R, int n, tVector sd, tMatrix& S);
void CorrToSSCP(tMatrix R, int n, int count, tVector sd, tMatrix& S);
void PrintMatrix(tMatrix M, int n, const std::string& title, ReportLines& memo);
void PrintVector(tVector V, int n, const std::string& title, ReportLines& memo);

// Inversion, factorisation, partitioning and sorting.
constexpr long double kPivotThreshold = 1e-10L;
constexpr long double kPosDefThreshold = 1e-12L;

// Gauss-Jordan with the first acceptable pivot. Returns false, with Ainv
// holding the elimination so far, when a column has no pivot of 1e-10.
bool MatInverse(tMatrix A, int n, tMatrix& Ainv);
// In place lower factor. On a failing diagonal it shows its message and
// returns false with the factor incomplete.
bool Cholesky(int n, tMatrix& A);
bool IsPositiveDefinite(int n, tMatrix A);
// In place lower factor taking any positive pivot, without a message: for a
// matrix known to be positive definite whatever the scale of its pivots.
bool FactorAnyPositivePivot(int n, tMatrix& A);
void ExtractSubMatrix(tMatrix A, int n, tBoolVector mask, tMatrix& B);
void PartitionMatrix(tMatrix A, int n, int p, tMatrix& A11, tMatrix& A12, tMatrix& A21, tMatrix& A22);
// Returns false when one of its inversions failed.
bool ConditionalNormal(int n, int q, tMatrix R, tVector sd, tVector mean, tVector x,
                       tMatrix& condCov, tVector& condMean);
void Kronecker(tMatrix A, tMatrix B, int ra, int ca, int rb, int cb,
               tMatrix& C, int& rowsC, int& colsC, bool& ok);
// Sorts a[lo..hi] ascending, a indexed from 1 (a[1] is data[0]). Kept as the
// design has it, where the trials' list is sorted to read its credible
// limits; the engines instead select just the two order statistics they read
// (SelectTwoOrderStatistics), which gives the same values. The program itself
// does not call it; the benchmarks time it.
void QuickSort(int lo, int hi, long double* a);
