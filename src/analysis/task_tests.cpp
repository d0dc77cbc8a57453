/*
 * Tests each of the two tasks by itself and gathers the probabilities, limits and deficit for the
 * report. TestEachTask works out one leverage, shared by both tasks, and gives it with each task's
 * z to TestOneTask. That runs Tested, or falls back on NoTest when the input allows no test or the
 * evaluation throws, so that one task's failed evaluation leaves the other's result standing.
 */
#include "analysis/task_tests.hpp"

#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace tarnwick {

namespace {

// Marks a value that does not exist. NaN is unequal even to itself, so it has to be looked for
// with isnan.
constexpr long double kNoLimit = std::numeric_limits<long double>::quiet_NaN();

// The percentage of controls below a case whose effect size is z.
long double PercentBelow(long double z)
{
    return 100 * boost::math::cdf(boost::math::normal_distribution<long double>(), z);
}

// No test: without a residual degree of freedom, or where a distribution
// could not be evaluated. Nothing is a deficit.
TaskResult NoTest(const AnalysisRequest& request, ImpairedWhen impaired)
{
    TaskResult r;
    r.impairedWhen = impaired;
    // Kept even where it rules the test out: 3 controls with 2 covariates give 0.
    r.test.degreesOfFreedom = request.n_controls - request.n_covariates - 1;
    r.pOneTailed = r.pTwoTailed = r.effectLower = r.effectUpper = kNoLimit;
    r.percentBelow = r.percentLower = r.percentUpper = r.test.pBelow = r.test.pAbove = kNoLimit;
    return r;
}

TaskResult Tested(const AnalysisRequest& request, long double z, long double leverage, ImpairedWhen impaired)
{
    TaskResult r;
    r.impairedWhen = impaired;
    r.test = TestTask(request.n_controls, request.n_covariates, z, leverage);
    r.pOneTailed = std::min(r.test.pBelow, r.test.pAbove);
    // Twice the smaller tail: .03 below and .97 above give .03 one-tailed and .06 two-tailed.
    r.pTwoTailed = 2 * r.pOneTailed;
    r.deficit = ImpairedDirectionP(r) < kSignificanceLevel;
    // The 95% limits: 2.5% and 97.5% two-sided, 5% or 95% one-sided.
    const LimitRule& rule = RuleOf(request.limit);
    const long double tail = rule.hasLower && rule.hasUpper ? 0.025L : 0.05L;
    const int N = request.n_controls;
    // A limit the rule lacks is never evaluated.
    r.effectLower = rule.hasLower ? EffectSizeQuantile(r.test, N, tail) : kNoLimit;
    r.effectUpper = rule.hasUpper ? EffectSizeQuantile(r.test, N, 1 - tail) : kNoLimit;
    // The expected share of controls below the case is the probability itself.
    r.percentBelow = 100 * r.test.pBelow;
    // The normal distribution function rises with z, so each effect limit maps to the percentage
    // limit on the same side: -1.96 becomes about 2.5%.
    r.percentLower = rule.hasLower ? PercentBelow(r.effectLower) : kNoLimit;
    r.percentUpper = rule.hasUpper ? PercentBelow(r.effectUpper) : kNoLimit;
    return r;
}

TaskResult TestOneTask(const AnalysisRequest& request, long double z, long double leverage, ImpairedWhen impaired)
{
    // Checked before any distribution is built, as a t distribution needs at least one degree of
    // freedom.
    if (request.n_controls - request.n_covariates - 1 < 1 || !std::isfinite(z) || !std::isfinite(leverage))
        return NoTest(request, impaired);
    try {
        return Tested(request, z, leverage, impaired);
    } catch (const std::exception&) {
        return NoTest(request, impaired);
    }
}

} // namespace

long double ImpairedDirectionP(const TaskResult& task)
{
    return task.impairedWhen == ImpairedWhen::Low ? task.test.pBelow : task.test.pAbove;
}

const char* ImpairedWhenName(ImpairedWhen impaired)
{
    return impaired == ImpairedWhen::High ? "high" : "low";
}

std::array<TaskResult, 2> TestEachTask(const AnalysisRequest& request, long double zY1, long double zY2)
{
    const long double leverage = CaseLeverage(request.n_covariates, request.n_controls, request.means, request.sds,
                                              request.case_scores, request.corr);
    return {TestOneTask(request, zY1, leverage, request.tasks.impairedWhen[0]),
            TestOneTask(request, zY2, leverage, request.tasks.impairedWhen[1])};
}

} // namespace tarnwick
