#pragma once
// Each task's own test against the controls, given the covariates: the case's
// score on one task set against the controls' regression of that task on the
// covariates, under the standard-theory posterior. Exact, with no trials:
// the probability is Student's t, the effect size's limits are quantiles of
// a noncentral t, both from Boost.Math.
//
// With N controls, m covariates, nu = N - m - 1, the case's residual e from
// its conditional mean, the residual cross-product E (N - 1 times the
// conditional variance), s^2 = E / nu and the case's leverage
// h = 1/N + (x - xbar)' [(N - 1) S_xx]^-1 (x - xbar):
//   P_below = T_nu(e / (s sqrt(1 + h)))
// and the effect size (the case's conditional z) has the posterior
//   z = (e / sqrt(E)) sqrt(W) + sqrt(h) Z,  W ~ chi^2_nu, Z ~ N(0, 1),
// so that P(z <= q) = P(NCT(nu, q / sqrt(h)) >= e / (s sqrt(h))).
// docs/METHOD.md derives both.

#include "numlib/matrix_handling.hpp"

namespace tarnwick {

struct TaskTest {
    int degreesOfFreedom = 0;   // nu
    long double leverage = 0;   // h
    long double t = 0;          // e / (s sqrt(1 + h))
    long double pBelow = 0;     // a control with the case's covariates scores below the case
    long double pAbove = 0;     // 1 - pBelow, from its own tail
    long double effectSize = 0; // the case's conditional z, e / sqrt(E / (N - 1))
};

// The case's leverage among the controls, from the summary data: 1/N with no
// covariate. Variables are ordered Y1, Y2, covariate 1..m, 1-based.
long double CaseLeverage(int m, int N, const tVector& means, const tVector& sds, const tVector& caseScores,
                         const tMatrix& corr);

// The test of a task whose case's conditional z is `conditionalZ`, for N
// controls and m covariates (N - m - 1 >= 1).
TaskTest TestTask(int N, int m, long double conditionalZ, long double leverage);

// The effect size's posterior quantile at `probability` (strictly between 0
// and 1).
long double EffectSizeQuantile(const TaskTest& test, int N, long double probability);

} // namespace tarnwick
