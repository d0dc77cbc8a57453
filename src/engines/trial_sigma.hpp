#pragma once
// One trial's drawn covariance Sigma* = W^-1, held through the lower
// triangular factor N of W = N N' that the Bartlett construction gives
// (N = chol * A', A upper triangular). Sigma*'s SDs, correlation and lower
// factor all follow from N's three entries without inverting W:
//
//   P = N^-1, Sigma* = P'P,
//   sd1 = h / (n11 n22), sd2 = 1 / n22, rho = -n21 / h, h = |(n21, n22)|,
//   lower factor of Sigma*: l11 = sd1, l21 = rho sd2, l22 = 1 / h.
//
// So a W that is small in one direction (a chi-square draw near 0 with one
// degree of freedom) loses nothing to a pivot, and the trial's statistic is
// written so that it never divides by n11 or n22: a singular W (a zero draw)
// gives the value the statistic tends to as W approaches it.

#include "engines/small_matrix.hpp"
#include "numlib/real.hpp"

#include <cmath>

namespace tarnwick {

struct TrialSigma {
    tReal n11 = 0, n21 = 0, n22 = 0;
    tReal h = 0;   // length of N's second row
    tReal rho = 0; // correlation of Sigma*
    tReal q = 1;   // n22 / h, the square root of 1 - rho^2
};

// chol is the lower factor of the scale matrix's inverse; a11, a22 the
// square roots of the chi-square draws and a12 the normal draw.
inline TrialSigma DrawnTrialSigma(const Mat2& chol, tReal a11, tReal a22, tReal a12)
{
    TrialSigma s;
    s.n11 = chol.a11 * a11;
    s.n21 = chol.a21 * a11 + chol.a22 * a12;
    s.n22 = chol.a22 * a22;
    s.h = std::sqrt(s.n21 * s.n21 + s.n22 * s.n22);
    // With n21 = n22 = 0 the values are those of the limit along n22 -> 0.
    if (s.h > 0) {
        const tReal r = 1 / s.h;
        s.rho = -s.n21 * r;
        s.q = s.n22 * r;
    }
    return s;
}

// The trial's standardized difference z_star = (z1 - z2) / sqrt(2 - 2 rho),
// with z_a = (e_a - noise_a) / sd_a. e1, e2 are the case's residuals from the
// sample regression; H1, H2 the trial's two noise components on the case's
// scores per unit of Sigma*'s factor, so that noise_1 = l11 H1 and
// noise_2 = l21 H1 + l22 H2.
inline tReal TrialZStar(const TrialSigma& s, tReal e1, tReal e2, tReal H1, tReal H2)
{
    if (s.n21 >= 0) {
        // rho <= 0: 2 - 2 rho does not cancel.
        const tReal z1 = e1 * s.n11 * s.q - H1;
        const tReal z2 = e2 * s.n22 - s.rho * H1 - s.q * H2;
        return (z1 - z2) / std::sqrt(2 - 2 * s.rho);
    }
    // rho > 0: z1 - z2 and sqrt(2 - 2 rho) share the factor n22, divided out
    // here with 1 - rho = n22^2 / (h (h - n21)), so rho near 1 loses no digits
    // and rho = 1 (n22 = 0) gives the limit.
    const tReal g = s.h - s.n21;
    const tReal k = (e1 * s.n11 + H2) / s.h - e2;
    return (k - s.n22 * H1 / (s.h * g)) * std::sqrt(s.h * g / 2);
}

// Sigma* itself, for the testing-mode output only: it overflows as W
// approaches singularity.
inline Mat2 TrialSigmaMatrix(const TrialSigma& s)
{
    const tReal sd1 = s.h / (s.n11 * s.n22);
    const tReal sd2 = 1 / s.n22;
    const tReal c = s.rho * sd1 * sd2;
    return {sd1 * sd1, c, c, sd2 * sd2};
}

} // namespace tarnwick
