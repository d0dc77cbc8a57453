/*
 * Does the elementary arithmetic on the leading blocks of the fixed-capacity matrices and vectors,
 * and turns them into report lines. Sizes come from the caller and are not checked, so they must
 * stay within kMaxDim. Most routines write just the block they are given and leave the rest of the
 * output as it was; MatZero and MatTransposeRect clear the full capacity. Element-by-element
 * routines can write over an input because each place depends on that same place alone, while
 * products and transposes work from a copy.
 */
#include "numlib/matrix_handling.hpp"



namespace tarnwick {

void MatZero(tMatrix& M)
{
    M = tMatrix{};
}

void MatCopy(const tMatrix& A, int n, tMatrix& B)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(i, j) = A(i, j);
}

void MatAdd(const tMatrix& A, const tMatrix& B, int n, tMatrix& C)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) C(i, j) = A(i, j) + B(i, j);
}

void MatSubtract(const tMatrix& A, const tMatrix& B, int n, tMatrix& C)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) C(i, j) = A(i, j) - B(i, j);
}

void MatAddToRect(const tMatrix& A, int rows, int cols, tMatrix& B)
{
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) B(i, j) = B(i, j) + A(i, j);
}

// A is m by k, B is k by p and C receives m by p; elements of C beyond that block keep their old
// values.
void MatMultiplyRect(const tMatrix& A, const tMatrix& B, int m, int k, int p, tMatrix& C)
{
    tMatrix product; // apart from C, which may be A or B
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= p; ++j) {
            long double sum = 0;
            for (int t = 1; t <= k; ++t) sum = A(i, t) * B(t, j) + sum;
            product(i, j) = sum;
        }
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= p; ++j) C(i, j) = product(i, j);
}

void MatScale(int n, const tMatrix& A, tMatrix& B, long double x)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(i, j) = x * A(i, j);
}

void MatScaleBy(int n, tMatrix& M, long double x)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) M(i, j) = M(i, j) * x;
}

void MatScaleRect(int rows, int cols, const tMatrix& A, long double x, tMatrix& B)
{
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) B(i, j) = x * A(i, j);
}

// The divisor arrives as a double, so a value such as 0.1 brings its double rounding into the
// extended division.
void MatDivide(int n, const tMatrix& A, tMatrix& B, double x)
{
    const long double divisor = x;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(i, j) = A(i, j) / divisor;
}

void MatDivideBy(int rows, int cols, tMatrix& M, long double x)
{
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) M(i, j) = M(i, j) / x;
}

void MatTranspose(const tMatrix& A, int n, tMatrix& B)
{
    const tMatrix source = A; // B may be A
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(j, i) = source(i, j);
}

void MatTransposeRect(const tMatrix& A, int rows, int cols, tMatrix& B)
{
    const tMatrix source = A; // B may be A
    // Clearing comes after the copy, since B may be A. It matters when the shape changes: a 2 by 3
    // block becomes 3 by 2, and an old B(1, 3) would otherwise remain.
    MatZero(B);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) B(j, i) = source(i, j);
}

void MatVecMultiply(const tMatrix& A, int n, const tVector& v, tVector& w)
{
    MatVecMultiplyRect(A, n, n, v, w);
}

void MatVecMultiplyRect(const tMatrix& A, int rows, int cols, const tVector& v, tVector& w)
{
    const tVector x = v; // w may be v
    for (int i = 1; i <= rows; ++i) w[i] = 0;
    for (int i = 1; i <= rows; ++i) {
        long double sum = 0;
        for (int j = 1; j <= cols; ++j) sum = A(i, j) * x[j] + sum;
        w[i] = sum;
    }
}

void VecAdd(int n, const tVector& A, const tVector& B, tVector& C)
{
    for (int i = 1; i <= n; ++i) C[i] = A[i] + B[i];
}

void VecFill(int n, tVector& V, long double x)
{
    for (int i = 1; i <= n; ++i) V[i] = x;
}

void CorrToCov(const tMatrix& R, int n, const tVector& sd, tMatrix& S)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) S(i, j) = (R(i, j) * sd[i]) * sd[j];
}

// Scales the covariances by the degrees of freedom: a correlation of 0.5 with deviations 2 and 3
// and a count of 11 gives 0.5 * 2 * 3 * 10 = 30. A count of 1 gives zeros.
void CorrToSSCP(const tMatrix& R, int n, int count, const tVector& sd, tMatrix& S)
{
    const long double factor = count - 1;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) S(i, j) = ((R(i, j) * sd[i]) * sd[j]) * factor;
}

// Appends n + 2 lines to memo: the title, one per row and a closing blank, which PrintVector does
// not add.
void PrintMatrix(const tMatrix& M, int n, const std::string& title, ReportLines& memo)
{
    memo.push_back(title);
    for (int i = 1; i <= n; ++i) {
        std::string row;
        for (int j = 1; j <= n; ++j) row += Format("%5.5Lf   ", static_cast<long double>(M(i, j)));
        memo.push_back("   " + row);
    }
    memo.push_back("");
}

void PrintVector(const tVector& V, int n, const std::string& title, ReportLines& memo)
{
    memo.push_back(title);
    std::string row;
    for (int i = 1; i <= n; ++i) row += Format("%5.5Lf   ", static_cast<long double>(V[i]));
    memo.push_back("   " + row);
}

} // namespace tarnwick
