#pragma once
// Fixed-capacity matrices and vectors of extended reals, indexed from 1, and
// the routines on their leading blocks. Inputs a routine only reads are taken
// by value (its own copy), outputs by reference, so an output may be the very
// variable passed as an input. As the entry point of the matrix routines it
// brings in their factorisations (matrix_factorisation.hpp) too.

#include "numlib/matrix_factorisation.hpp"
#include "numlib/matrix_types.hpp"
#include "numlib/real.hpp"
#include "numlib/report_lines.hpp"

#include <string>

namespace tarnwick {

// Elementary operations.
void MatZero(tMatrix& M);
void MatCopy(const tMatrix& A, int n, tMatrix& B);
void MatAdd(const tMatrix& A, const tMatrix& B, int n, tMatrix& C);
void MatSubtract(const tMatrix& A, const tMatrix& B, int n, tMatrix& C);
void MatAddToRect(const tMatrix& A, int rows, int cols, tMatrix& B);
void MatMultiplyRect(const tMatrix& A, const tMatrix& B, int m, int k, int p, tMatrix& C);
void MatScale(int n, const tMatrix& A, tMatrix& B, long double x);
void MatScaleBy(int n, tMatrix& M, long double x);
void MatScaleRect(int rows, int cols, const tMatrix& A, long double x, tMatrix& B);
void MatDivide(int n, const tMatrix& A, tMatrix& B, double x);
void MatDivideBy(int rows, int cols, tMatrix& M, long double x);
void MatTranspose(const tMatrix& A, int n, tMatrix& B);
void MatTransposeRect(const tMatrix& A, int rows, int cols, tMatrix& B);
void MatVecMultiply(const tMatrix& A, int n, const tVector& v, tVector& w);
void MatVecMultiplyRect(const tMatrix& A, int rows, int cols, const tVector& v, tVector& w);
void VecAdd(int n, const tVector& A, const tVector& B, tVector& C);
void VecFill(int n, tVector& V, long double x);
void CorrToCov(const tMatrix& R, int n, const tVector& sd, tMatrix& S);
void CorrToSSCP(const tMatrix& R, int n, int count, const tVector& sd, tMatrix& S);
void PrintMatrix(const tMatrix& M, int n, const std::string& title, ReportLines& memo);
void PrintVector(const tVector& V, int n, const std::string& title, ReportLines& memo);

} // namespace tarnwick
