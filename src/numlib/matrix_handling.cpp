#include "matrix_handling.hpp"



void MatZero(tMatrix& M)
{
    M = tMatrix{};
}

void MatCopy(tMatrix A, int n, tMatrix& B)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(i, j) = A(i, j);
}

void MatAdd(tMatrix A, tMatrix B, int n, tMatrix& C)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) C(i, j) = A(i, j) + B(i, j);
}

void MatSubtract(tMatrix A, tMatrix B, int n, tMatrix& C)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) C(i, j) = A(i, j) - B(i, j);
}

void MatAddToRect(tMatrix A, int rows, int cols, tMatrix& B)
{
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) B(i, j) = B(i, j) + A(i, j);
}

void MatMultiplyRect(tMatrix A, tMatrix B, int m, int k, int p, tMatrix& C)
{
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= p; ++j) {
            tReal sum = 0;
            for (int t = 1; t <= k; ++t) sum = A(i, t) * B(t, j) + sum;
            C(i, j) = sum;
        }
}

void MatScale(int n, tMatrix A, tMatrix& B, tReal x)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(i, j) = x * A(i, j);
}

void MatScaleBy(int n, tMatrix& M, tReal x)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) M(i, j) = M(i, j) * x;
}

void MatScaleRect(int rows, int cols, tMatrix A, tReal x, tMatrix& B)
{
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) B(i, j) = x * A(i, j);
}

void MatDivide(int n, tMatrix A, tMatrix& B, double x)
{
    const tReal divisor = x;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(i, j) = A(i, j) / divisor;
}

void MatDivideBy(int rows, int cols, tMatrix& M, tReal x)
{
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) M(i, j) = M(i, j) / x;
}

void MatTranspose(tMatrix A, int n, tMatrix& B)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) B(j, i) = A(i, j);
}

void MatTransposeRect(tMatrix A, int rows, int cols, tMatrix& B)
{
    MatZero(B);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) B(j, i) = A(i, j);
}

void MatVecMultiply(tMatrix A, int n, tVector v, tVector& w)
{
    MatVecMultiplyRect(A, n, n, v, w);
}

void MatVecMultiplyRect(tMatrix A, int rows, int cols, tVector v, tVector& w)
{
    for (int i = 1; i <= rows; ++i) w[i] = 0;
    for (int i = 1; i <= rows; ++i) {
        tReal sum = 0;
        for (int j = 1; j <= cols; ++j) sum = A(i, j) * v[j] + sum;
        w[i] = sum;
    }
}

void VecAdd(int n, tVector A, tVector B, tVector& C)
{
    for (int i = 1; i <= n; ++i) C[i] = A[i] + B[i];
}

void VecFill(int n, tVector& V, tReal x)
{
    for (int i = 1; i <= n; ++i) V[i] = x;
}

void CorrToCov(tMatrix R, int n, tVector sd, tMatrix& S)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) S(i, j) = (R(i, j) * sd[i]) * sd[j];
}

void CorrToSSCP(tMatrix R, int n, int count, tVector sd, tMatrix& S)
{
    const tReal factor = count - 1;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) S(i, j) = ((R(i, j) * sd[i]) * sd[j]) * factor;
}

void PrintMatrix(tMatrix M, int n, const std::string& title, ReportLines& memo)
{
    memo.push_back(title);
    for (int i = 1; i <= n; ++i) {
        std::string row;
        for (int j = 1; j <= n; ++j) row += Format("%5.5Lf   ", static_cast<long double>(M(i, j)));
        memo.push_back("   " + row);
    }
    memo.push_back("");
}

void PrintVector(tVector V, int n, const std::string& title, ReportLines& memo)
{
    memo.push_back(title);
    std::string row;
    for (int i = 1; i <= n; ++i) row += Format("%5.5Lf   ", static_cast<long double>(V[i]));
    memo.push_back("   " + row);
}
