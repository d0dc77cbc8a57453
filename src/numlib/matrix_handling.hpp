#pragma once
// Fixed-capacity matrices and vectors of extended reals, indexed from 1, and
// the routines on their leading blocks. Inputs a routine only reads are taken
// by value (its own copy), outputs by reference, so an output may be the very
// variable passed as an input. As the entry point of the matrix routines it
// brings in their factorisations (matrix_factorisation.hpp) too.

#include "real.hpp"
#include "matrix_factorisation.hpp"
#include "matrix_types.hpp"
#include "report_lines.hpp"

#include <string>

// Elementary operations.
void MatZero(tMatrix& M);
void MatCopy(tMatrix A, int n, tMatrix& B);
void MatAdd(tMatrix A, tMatrix B, int n, tMatrix& C);
void MatSubtract(tMatrix A, tMatrix B, int n, tMatrix& C);
void MatAddToRect(tMatrix A, int rows, int cols, tMatrix& B);
void MatMultiplyRect(tMatrix A, tMatrix B, int m, int k, int p, tMatrix& C);
void MatScale(int n, tMatrix A, tMatrix& B, tReal x);
void MatScaleBy(int n, tMatrix& M, tReal x);
void MatScaleRect(int rows, int cols, tMatrix A, tReal x, tMatrix& B);
void MatDivide(int n, tMatrix A, tMatrix& B, double x);
void MatDivideBy(int rows, int cols, tMatrix& M, tReal x);
void MatTranspose(tMatrix A, int n, tMatrix& B);
void MatTransposeRect(tMatrix A, int rows, int cols, tMatrix& B);
void MatVecMultiply(tMatrix A, int n, tVector v, tVector& w);
void MatVecMultiplyRect(tMatrix A, int rows, int cols, tVector v, tVector& w);
void VecAdd(int n, tVector A, tVector B, tVector& C);
void VecFill(int n, tVector& V, tReal x);
void CorrToCov(tMatrix R, int n, tVector sd, tMatrix& S);
void CorrToSSCP(tMatrix R, int n, int count, tVector sd, tMatrix& S);
void PrintMatrix(tMatrix M, int n, const std::string& title, ReportLines& memo);
void PrintVector(tVector V, int n, const std::string& title, ReportLines& memo);
