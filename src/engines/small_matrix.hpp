#pragma once
// The 2 by 2 arithmetic of one trial, without the 20 by 20 storage. Each
// routine performs the same operations, in the same order, as the general
// routine it stands for, so the results are the same to the last bit.

#include "matrix_handling.hpp"

#include <cmath>

struct Mat2 {
    long double a11 = 0, a12 = 0, a21 = 0, a22 = 0;
};

// As MatMultiply with n = 2: each element a running sum from 0.
inline Mat2 Multiply2(const Mat2& x, const Mat2& y)
{
    Mat2 c;
    c.a11 = x.a12 * y.a21 + x.a11 * y.a11;
    c.a12 = x.a12 * y.a22 + x.a11 * y.a12;
    c.a21 = x.a22 * y.a21 + x.a21 * y.a11;
    c.a22 = x.a22 * y.a22 + x.a21 * y.a12;
    return c;
}

inline Mat2 Transpose2(const Mat2& x)
{
    return {x.a11, x.a21, x.a12, x.a22};
}

// As MatInverse with n = 2: Gauss-Jordan with the first acceptable pivot.
inline bool Invert2(Mat2 w, Mat2& inv)
{
    long double W[2][2] = {{w.a11, w.a12}, {w.a21, w.a22}};
    long double I[2][2] = {{1, 0}, {0, 1}};
    for (int k = 0; k < 2; ++k) {
        int row = k;
        while (row < 2 && std::fabs(W[row][k]) < kPivotThreshold) ++row;
        if (row == 2) return false;
        if (row != k)
            for (int j = 0; j < 2; ++j) {
                std::swap(W[row][j], W[k][j]);
                std::swap(I[row][j], I[k][j]);
            }
        const long double r = 1 / W[k][k];
        for (int j = 0; j < 2; ++j) {
            W[k][j] = W[k][j] * r;
            I[k][j] = I[k][j] * r;
        }
        const int i = 1 - k;
        const long double f = -W[i][k];
        for (int j = 0; j < 2; ++j) {
            W[i][j] = f * W[k][j] + W[i][j];
            I[i][j] = f * I[k][j] + I[i][j];
        }
    }
    inv = {I[0][0], I[0][1], I[1][0], I[1][1]};
    return true;
}

inline Mat2 FromMatrix(const tMatrix& m)
{
    return {m(1, 1), m(1, 2), m(2, 1), m(2, 2)};
}

inline void ToMatrix(const Mat2& x, tMatrix& m)
{
    m(1, 1) = x.a11;
    m(1, 2) = x.a12;
    m(2, 1) = x.a21;
    m(2, 2) = x.a22;
}
