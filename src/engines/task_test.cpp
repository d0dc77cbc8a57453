#include "engines/task_test.hpp"

#include "numlib/matrix_factorisation.hpp"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/tools/roots.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tarnwick {

namespace {

// Beyond this observed t the noncentral t's series no longer converge in
// Boost.Math (a case some ten thousand SDs from the controls).
constexpr double kFarTObserved = 5e4;

// The scale of the case's residual in t units: e / s = z sqrt(nu / (N - 1)).
long double ResidualInSUnits(int N, const TaskTest& test)
{
    return test.effectSize * std::sqrt(static_cast<long double>(test.degreesOfFreedom) / (N - 1));
}

} // namespace

long double CaseLeverage(int m, int N, const tVector& means, const tVector& sds, const tVector& caseScores,
                         const tMatrix& corr)
{
    long double leverage = 1.0L / N;
    if (m <= 0) return leverage;
    // The covariates in SD units: their correlations are their covariances.
    tMatrix covariateCorr, inverse;
    tVector distance;
    for (int i = 1; i <= m; ++i) {
        distance[i] = (caseScores[i + 2] - means[i + 2]) / sds[i + 2];
        for (int j = 1; j <= m; ++j) covariateCorr(i, j) = corr(i + 2, j + 2);
    }
    if (!MatInverse(covariateCorr, m, inverse)) return std::numeric_limits<long double>::quiet_NaN();
    long double quadratic = 0;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j) quadratic += distance[i] * inverse(i, j) * distance[j];
    return leverage + quadratic / (N - 1);
}

TaskTest TestTask(int N, int m, long double conditionalZ, long double leverage)
{
    TaskTest test;
    test.degreesOfFreedom = N - m - 1;
    test.leverage = leverage;
    test.effectSize = conditionalZ;
    test.t = ResidualInSUnits(N, test) / std::sqrt(1 + leverage);
    const boost::math::students_t_distribution<long double> student(test.degreesOfFreedom);
    // Each tail from its own side: far out, one minus the other would be 0.
    test.pBelow = boost::math::cdf(student, test.t);
    test.pAbove = boost::math::cdf(boost::math::complement(student, test.t));
    return test;
}

long double EffectSizeQuantile(const TaskTest& test, int N, long double probability)
{
    const double nu = test.degreesOfFreedom;
    const double rootH = std::sqrt(static_cast<double>(test.leverage));
    const double c = static_cast<double>(test.effectSize) / std::sqrt(static_cast<double>(N - 1)); // e / sqrt(E)
    const double tObserved = c * std::sqrt(nu) / rootH;
    const double p = static_cast<double>(probability);
    // P(z <= q) = P(NCT(nu, q / sqrt(h)) >= t), rising in q. Below the median
    // the lower tail is matched, above it the upper, each as its own tail.
    const auto byNoncentralT = [&](double q) {
        const boost::math::non_central_t_distribution<double> nct(nu, q / rootH);
        return p <= 0.5 ? boost::math::cdf(boost::math::complement(nct, tObserved)) - p
                        : (1 - p) - boost::math::cdf(nct, tObserved);
    };
    // A score so far out that the noncentral t's series fail: the same
    // probability over Z, P(z <= q) = E[P(c sqrt(W) <= q - sqrt(h) Z)], whose
    // integrand is smooth there since c sqrt(W) spreads far wider than
    // sqrt(h) Z.
    const boost::math::chi_squared_distribution<double> chi(nu);
    const auto byQuadrature = [&](double q) {
        const auto tail = [&](double z) {
            const double room = (q - rootH * z) / c; // sqrt(W) below it (c > 0) or above it (c < 0)
            const double chiBelow = room <= 0 ? 0 : boost::math::cdf(chi, room * room);
            const double below = c > 0 ? (room <= 0 ? 0 : chiBelow) : (room <= 0 ? 1 : 1 - chiBelow);
            return std::exp(-z * z / 2) / std::sqrt(2 * boost::math::constants::pi<double>()) * below;
        };
        const double below = boost::math::quadrature::gauss_kronrod<double, 61>::integrate(tail, -12.0, 12.0, 10, 1e-12);
        return below - p;
    };
    const bool farOut = std::fabs(tObserved) > kFarTObserved;
    const auto gap = [&](double q) { return farOut ? byQuadrature(q) : byNoncentralT(q); };
    // About the posterior's centre, by its normal approximation, widened
    // until the root lies between.
    const double centre = c * std::sqrt(nu);
    const double spread = std::sqrt(static_cast<double>(test.leverage) + c * c / 2);
    double step = 4 * spread + 1e-3;
    double low = centre - step, high = centre + step;
    for (int k = 0; k < 60 && gap(low) > 0; ++k) low -= (step *= 2);
    step = 4 * spread + 1e-3;
    for (int k = 0; k < 60 && gap(high) < 0; ++k) high += (step *= 2);
    std::uintmax_t iterations = 200;
    const auto root = boost::math::tools::toms748_solve(gap, low, high, boost::math::tools::eps_tolerance<double>(48),
                                                        iterations);
    return (root.first + root.second) / 2;
}

} // namespace tarnwick
