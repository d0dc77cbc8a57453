// A sweep of the valid input space, weighted to the smallest control samples
// each prior allows: every run completes with finite results, and the results
// that carry no unit do not change when each variable's units do.

#include "engines/Bayes_Engines.hpp"
#include "message_recorder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

// Calls the two engines directly on a generated table of inputs and checks that they complete with
// finite, ordered results. SweepTable crosses covariate counts, correlation families, priors and
// sample sizes; InOtherUnits rescales each entry twice, and RunEngine runs the original and both
// copies. Unit-free results are compared as they are, conditional means and SDs only after
// standardising. The comparison needs an engine to draw the same trials on each call, as a few
// thousand trials would otherwise differ by far more than the tolerance.
constexpr int kSweepTrials = 4000;

// Indices start at 1: the tasks are 1 and 2, the m covariates 3 to m + 2, and corr is filled to
// the same size.
struct SweepInputs {
    std::string label;
    bool calibrated = false;
    int m = 0, N = 0;
    tVector means, sds, caseScores;
    tMatrix corr;
};

struct SweepOutputs {
    // Starts as a fault, so only a value returned by an engine can make it Completed.
    EngineOutcome outcome = EngineOutcome::NumericalFault;
    tVector condMeans, condSds;
    long double partialR = 0, zY1 = 0, zY2 = 0;
    EngineResults results;
};

SweepOutputs RunEngine(const SweepInputs& in)
{
    SweepOutputs out;
    ReportLines memo;
    bool testing = false;
    auto engine = in.calibrated ? CalibratedPriorEngine : StandardTheoryEngine;
    // The SDs go before the means. Both are tVector, so swapping them would still compile.
    out.outcome = engine(in.m, in.N, kSweepTrials, true, true, 95, in.sds, in.means, in.caseScores, in.corr,
                         out.condMeans, out.condSds, out.partialR, out.zY1, out.zY2, out.results, memo, testing,
                         nullptr);
    return out;
}

long double Round3(long double r)
{
    // With the default rounding mode 0.38333 becomes 383 / 1000 = 0.383, and an exact tie goes to
    // the even neighbour.
    return std::nearbyint(r * 1000) / 1000;
}

// Correlations as the worksheet holds them: three decimals.
tMatrix Structured(int k, long double ry, long double rtc, long double rcc, bool alternate)
{
    tMatrix R;
    for (int i = 1; i <= k; ++i) R(i, i) = 1;
    R(1, 2) = R(2, 1) = ry;
    for (int c = 3; c <= k; ++c) {
        // With alternate set, each covariate correlates with the two tasks in opposite directions,
        // and the direction flips from one covariate to the next: for rtc 0.35, covariate 3 gets
        // 0.35 and -0.35, covariate 4 gets -0.35 and 0.35.
        const long double sign = alternate && c % 2 == 0 ? -1 : 1;
        R(1, c) = R(c, 1) = sign * rtc;
        R(2, c) = R(c, 2) = alternate ? -sign * rtc : rtc;
        for (int d = 3; d < c; ++d) R(c, d) = R(d, c) = rcc;
    }
    return R;
}

// Two common factors and a little unique variance: high correlations of
// either sign, rounded to three decimals and kept only when still positive
// definite.
tMatrix RandomCorrelation(int k, std::mt19937& gen)
{
    std::uniform_real_distribution<double> loading(-1, 1);
    for (;;) {
        std::array<std::array<long double, 2>, kMaxDim> L{};
        for (int i = 0; i < k; ++i) L[i] = {loading(gen), loading(gen)};
        tMatrix R;
        for (int i = 1; i <= k; ++i)
            for (int j = 1; j <= k; ++j) {
                const auto& a = L[i - 1];
                const auto& b = L[j - 1];
                const long double c = a[0] * b[0] + a[1] * b[1];
                // The 0.04 keeps the divisor above zero even for loadings near 0, and every
                // unrounded correlation strictly inside -1 to 1. Loadings (0.6, 0.3) and (0.5,
                // -0.4) give 0.18 / sqrt(0.49 * 0.45), which rounds to 0.383.
                const long double di = a[0] * a[0] + a[1] * a[1] + 0.04L;
                const long double dj = b[0] * b[0] + b[1] * b[1] + 0.04L;
                R(i, j) = i == j ? 1 : Round3(c / std::sqrt(di * dj));
            }
        // Rounding can cost a nearly singular matrix its positive definiteness, so the test is
        // made on the rounded values; a failure draws fresh loadings.
        if (IsPositiveDefinite(k, R)) return R;
    }
}

std::vector<SweepInputs> SweepTable()
{
    const long double sdChoices[] = {0.01L, 0.37L, 1, 15, 240, 1000};
    const long double zChoices[] = {-4, -2.5L, 0.3L, 1.7L, 4, -0.8L};
    const long double meanChoices[] = {0, 3.3L, -2, 50, 12.5L};
    // The fixed seed gives the same table in every run. The random matrix is drawn once for each m
    // and shared by both priors and all the sample sizes.
    std::mt19937 gen(20261216);
    std::vector<SweepInputs> table;
    int cycle = 0;
    for (int m = 1; m <= 5; ++m) {
        const int k = m + 2;
        struct Family {
            const char* name;
            tMatrix corr;
        };
        const std::vector<Family> families = {
            {"moderate", Structured(k, 0.6L, 0.4L, 0.3L, false)},
            {"high", Structured(k, 0.97L, 0.85L, 0.8L, false)},
            {"highpartial", Structured(k, 0.95L, 0.2L, 0.1L, false)},
            {"negative", Structured(k, -0.6L, 0.35L, 0.15L, true)},
            {"random", RandomCorrelation(k, gen)},
        };
        for (const Family& family : families)
            for (bool calibrated : {false, true}) {
                const int minimum = m + (calibrated ? 4 : 2);
                // The minimum stands twice on purpose of coverage: cycle has moved on by k in
                // between, so the second entry has other SDs or means.
                for (int N : {minimum, minimum, minimum + 1, minimum + 2, minimum + 9}) {
                    SweepInputs in;
                    in.calibrated = calibrated;
                    in.m = m;
                    in.N = N;
                    in.corr = family.corr;
                    // cycle runs on through the whole table instead of restarting, so SDs and
                    // means pair up differently from entry to entry. The first variable, with
                    // cycle 0 and N 3, gets SD 0.01, mean 0 and z 1.7, hence a score of 0.017.
                    for (int i = 1; i <= k; ++i, ++cycle) {
                        in.sds[i] = sdChoices[cycle % 6];
                        in.means[i] = in.sds[i] * meanChoices[cycle % 5];
                        in.caseScores[i] = in.means[i] + in.sds[i] * zChoices[(cycle + N) % 6];
                    }
                    in.label = "m" + std::to_string(m) + " " + family.name + (calibrated ? " calibrated" : " standard") +
                               " N" + std::to_string(N);
                    table.push_back(in);
                }
            }
    }
    return table;
}

// The same data in other units: every variable scaled, the tasks' origins
// moved. (A covariate's origin is left alone: the trials' noise is combined
// through a factor that depends on it, so moving it draws another, equally
// valid, Monte Carlo sample.)
SweepInputs InOtherUnits(SweepInputs in, long double scale, long double shift)
{
    for (int i = 1; i <= in.m + 2; ++i) {
        // The tasks move by different amounts, so a result that depended on either origin would
        // show: a shift of -4000 moves task 1 by -4000 and task 2 by 2000. Mean and score get the
        // same move, which leaves the z score alone, and the correlations need no change.
        const long double move = i <= 2 ? shift * (i == 1 ? 1 : -0.5L) : 0;
        in.sds[i] *= scale;
        in.means[i] = in.means[i] * scale + move;
        in.caseScores[i] = in.caseScores[i] * scale + move;
    }
    return in;
}

// Looser than exact equality because rescaled data round differently. The bound is absolute up to
// 1 and relative above, and a NaN fails.
bool Close(long double a, long double b)
{
    return std::fabs(a - b) <= 1e-9L * std::fmax(1.0L, std::fabs(b));
}

TEST(InputSweep, EveryValidInputCompletesAndIsFreeOfUnits)
{
    MessageRecorder recorder;
    int runs = 0;
    for (const SweepInputs& in : SweepTable()) {
        SCOPED_TRACE(in.label);
        const SweepOutputs base = RunEngine(in);
        ++runs;
        // An assertion, since the outputs are worth reading only after a completed run.
        ASSERT_EQ(base.outcome, EngineOutcome::Completed);
        for (int i = 1; i <= 8; ++i) ASSERT_TRUE(std::isfinite(base.results[i])) << i;
        ASSERT_TRUE(std::isfinite(base.partialR) && std::isfinite(base.zY1) && std::isfinite(base.zY2));
        EXPECT_LE(base.results[kEffectSizeLower], base.results[kEffectSizeUpper]);
        EXPECT_LE(base.results[kPercentLower], base.results[kPercentUpper]);

        for (const auto& [scale, shift] : {std::pair{1e-3L, 7.25L}, std::pair{1e3L, -4000.0L}}) {
            const SweepInputs other = InOtherUnits(in, scale, shift);
            const SweepOutputs r = RunEngine(other);
            ++runs;
            ASSERT_EQ(r.outcome, EngineOutcome::Completed) << "scale " << static_cast<double>(scale);
            for (int i = 1; i <= 8; ++i)
                EXPECT_TRUE(Close(r.results[i], base.results[i]))
                    << "results_out[" << i << "] at scale " << static_cast<double>(scale) << ": "
                    << static_cast<double>(r.results[i]) << " against " << static_cast<double>(base.results[i]);
            EXPECT_TRUE(Close(r.partialR, base.partialR));
            EXPECT_TRUE(Close(r.zY1, base.zY1));
            EXPECT_TRUE(Close(r.zY2, base.zY2));
            for (int a = 1; a <= 2; ++a) {
                // Subtracting the task's own mean and dividing by its own SD removes both the
                // shift and the scale, leaving values that should match.
                EXPECT_TRUE(Close((r.condMeans[a] - other.means[a]) / other.sds[a],
                                  (base.condMeans[a] - in.means[a]) / in.sds[a]));
                EXPECT_TRUE(Close(r.condSds[a] / other.sds[a], base.condSds[a] / in.sds[a]));
            }
        }
    }
    // 5 covariate counts x 5 families x 2 priors x 5 sample sizes make 250 inputs, each run three
    // times. A change to the table must change this number too.
    EXPECT_EQ(runs, 750);
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
