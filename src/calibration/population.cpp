/*
 * Models a normal population of two tasks and m covariates, draws members from it and works out
 * where a case truly stands in it. Variables keep one order throughout: the tasks at 0 and 1, the
 * covariates from 2. CovarianceFactor gives the factor that DrawMember needs, and one factor
 * serves any number of draws from the same population. StandingOf works from the population's
 * parameters alone, and ShiftedOnDifference uses it to move a case by a set amount.
 */
#include "calibration/population.hpp"

#include "numlib/matrix_factorisation.hpp"

#include <cmath>

namespace tarnwick {

namespace {

RealMatrix Covariance(const Population& p)
{
    const size_t k = static_cast<size_t>(p.Variables());
    RealMatrix s(k, std::vector<long double>(k));
    for (size_t a = 0; a < k; ++a)
        for (size_t b = 0; b < k; ++b) s[a][b] = p.corr[a][b] * p.sds[a] * p.sds[b];
    return s;
}

// The lower factor of the leading n by n block of `a`, or nothing unless
// that block is positive definite.
std::optional<RealMatrix> LowerFactor(const RealMatrix& a, size_t n)
{
    tMatrix f;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) f.e[i][j] = a[i][j];
    if (!FactorAnyPositivePivot(static_cast<int>(n), f)) return std::nullopt;
    RealMatrix l(n, std::vector<long double>(n));
    // Whatever stands above the diagonal is copied too; the code here that uses a factor reads
    // only the diagonal and below.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) l[i][j] = f.e[i][j];
    return l;
}

// x solving L L' x = b, L the lower factor of an n by n matrix.
std::vector<long double> SolveFactored(const RealMatrix& L, std::vector<long double> b)
{
    const size_t n = b.size();
    // Forward substitution solves L y = b in place, each row using the entries already solved.
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < i; ++k) b[i] -= L[i][k] * b[k];
        b[i] /= L[i][i];
    }
    // Back substitution then solves L' x = y from the last row up. L[k][i] reads the transpose,
    // and the test before the decrement keeps the unsigned index from wrapping below 0.
    for (size_t i = n; i-- > 0;) {
        for (size_t k = i + 1; k < n; ++k) b[i] -= L[k][i] * b[k];
        b[i] /= L[i][i];
    }
    return b;
}

} // namespace

Population UniformPopulation(int m, long double rTasks, long double rTaskCovariate, long double rCovariates)
{
    Population p;
    p.m = m;
    const size_t k = static_cast<size_t>(m + 2);
    p.means.assign(k, 0);
    p.sds.assign(k, 1);
    p.corr.assign(k, std::vector<long double>(k));
    // The order of the tests matters: once both-tasks pairs are taken, a pair with either index
    // below 2 is one task with one covariate. With the SDs at 1, covariances equal correlations.
    for (size_t a = 0; a < k; ++a)
        for (size_t b = 0; b < k; ++b)
            p.corr[a][b] = a == b             ? 1
                           : a < 2 && b < 2   ? rTasks
                           : a < 2 || b < 2   ? rTaskCovariate
                                              : rCovariates;
    return p;
}

std::optional<RealMatrix> CovarianceFactor(const Population& population)
{
    const RealMatrix s = Covariance(population);
    return LowerFactor(s, s.size());
}

std::vector<long double> DrawMember(const Population& population, const RealMatrix& factor,
                                    tNormal_distribution& normal)
{
    // Independent standard normals times the lower factor have the population's covariance. For
    // two variables with SD 1 and correlation .6, the deviations are z0 and .6 z0 + .8 z1. The
    // factor must come from this same population.
    const size_t k = static_cast<size_t>(population.Variables());
    std::vector<long double> z(k), x(k);
    normal.RandomValues(static_cast<int>(k), z.data());
    for (size_t i = 0; i < k; ++i) {
        long double s = 0;
        for (size_t j = 0; j <= i; ++j) s += factor[i][j] * z[j];
        x[i] = population.means[i] + s;
    }
    return x;
}

TrueStanding StandingOf(const Population& population, const std::vector<long double>& scores)
{
    const RealMatrix s = Covariance(population);
    const size_t m = static_cast<size_t>(population.m);
    RealMatrix cc(m, std::vector<long double>(m));
    for (size_t a = 0; a < m; ++a)
        for (size_t b = 0; b < m; ++b) cc[a][b] = s[a + 2][b + 2];
    // A block of a positive definite matrix is positive definite.
    const RealMatrix ccFactor = LowerFactor(cc, m).value();

    // For each task, the covariates' regression weights Sigma_cc^-1 Sigma_cy.
    std::vector<long double> weights[2];
    long double condMean[2];
    for (size_t t = 0; t < 2; ++t) {
        std::vector<long double> cy(m);
        for (size_t c = 0; c < m; ++c) cy[c] = s[c + 2][t];
        weights[t] = SolveFactored(ccFactor, cy);
        condMean[t] = population.means[t];
        for (size_t c = 0; c < m; ++c) condMean[t] += weights[t][c] * (scores[c + 2] - population.means[c + 2]);
    }
    long double condCov[2][2];
    for (size_t a = 0; a < 2; ++a)
        for (size_t b = 0; b < 2; ++b) {
            // What the covariates explain is taken off the covariance. With SDs of 1 and one
            // covariate correlating .6 with a task, the weight is .6, the explained part .36, and
            // the conditional SD the root of .64, .8.
            long double explained = 0;
            for (size_t c = 0; c < m; ++c) explained += weights[a][c] * s[c + 2][b];
            condCov[a][b] = s[a][b] - explained;
        }
    TrueStanding st;
    st.cond_sd1 = std::sqrt(condCov[0][0]);
    st.cond_sd2 = std::sqrt(condCov[1][1]);
    st.z1 = (scores[0] - condMean[0]) / st.cond_sd1;
    st.z2 = (scores[1] - condMean[1]) / st.cond_sd2;
    st.partialR = condCov[0][1] / (st.cond_sd1 * st.cond_sd2);
    // The difference of two standardized scores correlating r has the SD sqrt(2 - 2r). At r = .5
    // that is 1, so z scores of -2 and 0 give an effect of -2.
    st.effect = (st.z1 - st.z2) / std::sqrt(2 - 2 * st.partialR);
    return st;
}

std::vector<long double> ShiftedOnDifference(const Population& population, std::vector<long double> scores,
                                             long double shift)
{
    // Hands the scores back exactly as they came, with no rounding and no factoring.
    if (shift == 0) return scores;
    const TrueStanding st = StandingOf(population, scores);
    // Half the shift on each task's conditional z, in opposite directions.
    const long double half = shift / 2 * std::sqrt(2 - 2 * st.partialR);
    // The covariates stay put, so the conditional means do too, and the effect moves by exactly
    // the shift: at a partial correlation of .5, a shift of 1 raises z1 by .5 and lowers z2 by .5.
    scores[0] += half * st.cond_sd1;
    scores[1] -= half * st.cond_sd2;
    return scores;
}

} // namespace tarnwick
