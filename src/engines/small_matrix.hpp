#pragma once
// 2 by 2 matrices without the 20 by 20 storage.

#include "numlib/matrix_handling.hpp"
#include "numlib/real.hpp"

#include <cmath>

namespace tarnwick {

template <class Real>
struct Mat2Of {
    Real a11 = 0, a12 = 0, a21 = 0, a22 = 0;
};

// The trials' matrices.
using Mat2 = Mat2Of<tReal>;

// As MatInverse with n = 2, but any non-zero pivot is taken: a matrix that is
// small in one direction is still inverted in full. False only when singular.
template <class Real>
bool Invert2(Mat2Of<Real> w, Mat2Of<Real>& inv)
{
    Real W[2][2] = {{w.a11, w.a12}, {w.a21, w.a22}};
    Real I[2][2] = {{1, 0}, {0, 1}};
    for (int k = 0; k < 2; ++k) {
        int row = k;
        while (row < 2 && W[row][k] == 0) ++row;
        if (row == 2) return false;
        if (row != k)
            for (int j = 0; j < 2; ++j) {
                std::swap(W[row][j], W[k][j]);
                std::swap(I[row][j], I[k][j]);
            }
        const Real r = 1 / W[k][k];
        for (int j = 0; j < 2; ++j) {
            W[k][j] = W[k][j] * r;
            I[k][j] = I[k][j] * r;
        }
        const int i = 1 - k;
        const Real f = -W[i][k];
        for (int j = 0; j < 2; ++j) {
            W[i][j] = f * W[k][j] + W[i][j];
            I[i][j] = f * I[k][j] + I[i][j];
        }
    }
    inv = {I[0][0], I[0][1], I[1][0], I[1][1]};
    return true;
}

template <class Real = tReal>
Mat2Of<Real> FromMatrix(const tMatrix& m)
{
    return {static_cast<Real>(m(1, 1)), static_cast<Real>(m(1, 2)), static_cast<Real>(m(2, 1)),
            static_cast<Real>(m(2, 2))};
}

template <class Real>
void ToMatrix(const Mat2Of<Real>& x, tMatrix& m)
{
    m(1, 1) = x.a11;
    m(1, 2) = x.a12;
    m(2, 1) = x.a21;
    m(2, 2) = x.a22;
}

} // namespace tarnwick
