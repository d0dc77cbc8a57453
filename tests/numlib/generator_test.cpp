// The uniform generator's sequence, how many generator values each kind of
// draw consumes, and the distribution of large samples from every class.

#include "numlib/distrib.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace tarnwick;

namespace {

constexpr long double kFactor = 4.656613e-10L;

void SetSeeds(int s1, int s2)
{
    RandomSeed1 = s1;
    RandomSeed2 = s2;
}

std::pair<int, int> Seeds()
{
    return {RandomSeed1, RandomSeed2};
}

} // namespace

// ---- The generator ---------------------------------------------------------------

struct GeneratorStart {
    const char* name;
    int seed1, seed2;
    long double values[3];
    long z[3];
};

void PrintTo(const GeneratorStart& s, std::ostream* os)
{
    *os << s.name;
}

class GeneratorSequence : public ::testing::TestWithParam<GeneratorStart> {};

TEST_P(GeneratorSequence, FirstThreeValues)
{
    const GeneratorStart& s = GetParam();
    SetSeeds(s.seed1, s.seed2);
    for (int k = 0; k < 3; ++k) {
        const long double u = UniformRandom();
        EXPECT_LD_NEAR(u, s.values[k], 1e-16L) << "value " << k + 1;
        EXPECT_EQ(std::lround(u / kFactor), s.z[k]) << "value " << k + 1;
        EXPECT_EQ(u, s.z[k] * kFactor) << "value " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, GeneratorSequence,
    ::testing::Values(GeneratorStart{"ProgramStart", kStartSeed1, kStartSeed2,
                                     {0.5218831019230361L, 0.1752744006269087L, 0.1156913916448745L},
                                     {1120735397, 376398899, 248445365}},
                      GeneratorStart{"EngineReseed", kEngineSeed1, kEngineSeed2,
                                     {0.7215885581618831L, 0.27926844374572L, 0.1648573911048246L},
                                     {1549599587, 599724400, 354028542}}),
    [](const ::testing::TestParamInfo<GeneratorStart>& info) { return std::string(info.param.name); });

TEST(UniformRandomDeathTest, FreshProcessStartsFromTheProgramSeeds)
{
    // The "threadsafe" style runs the check in a newly started copy of this
    // program, where no other test has drawn from the generator yet.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RandomSeed1 == 897183450 && RandomSeed2 == 1841323562 &&
                                  UniformRandom() == 1120735397 * kFactor
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(UniformRandom, SeedsAndValuesStayInRange)
{
    SetSeeds(kStartSeed1, kStartSeed2);
    for (int k = 0; k < 100000; ++k) {
        const long double u = UniformRandom();
        ASSERT_GE(u, 4.656613e-10L);
        ASSERT_LE(u, 0.99999998720955L);
        ASSERT_GE(RandomSeed1, 1);
        ASSERT_LE(RandomSeed1, 2147483562);
        ASSERT_GE(RandomSeed2, 1);
        ASSERT_LE(RandomSeed2, 2147483398);
    }
}

TEST(UniformRandom, ExtremeSeedsDoNotOverflow)
{
    // Largest seeds: every product of Schrage's method stays in 32 bits.
    SetSeeds(2147483562, 2147483398);
    const long double u = UniformRandom();
    EXPECT_GT(u, 0);
    EXPECT_LT(u, 1);
    EXPECT_EQ(RandomSeed1, 2147443549); // 40014 * seed1 mod 2147483563 = -40014 mod m1
    EXPECT_EQ(RandomSeed2, 2147442707); // -40692 mod 2147483399
}

TEST(UniformRandom, LargestAndSmallestValues)
{
    // Seeds whose next states are equal (z = 0, wrapped to 2147483562) and
    // one apart (z = 1).
    SetSeeds(1112676294, 492934605);
    EXPECT_LD_NEAR(UniformRandom(), 0.99999998720955L, 1e-14L);
    EXPECT_EQ(Seeds(), std::make_pair(1000000000, 1000000000));
    SetSeeds(1047254630, 492934605);
    EXPECT_EQ(UniformRandom(), 4.656613e-10L);
    EXPECT_EQ(Seeds(), std::make_pair(1000000001, 1000000000));
}

TEST(UniformRandom, PairIsTwoDrawsInARow)
{
    // The extreme seeds; seeds whose first and whose second value is the
    // largest one (z = 0, wrapped); the two start points; and a long run of
    // states from the engines' seeds.
    const std::pair<int, int> starts[] = {{1, 1},
                                          {2147483562, 2147483398},
                                          {2147483562, 1},
                                          {1, 2147483398},
                                          {1112676294, 492934605},
                                          {1871548945, 979552057},
                                          {kStartSeed1, kStartSeed2},
                                          {kEngineSeed1, kEngineSeed2}};
    std::vector<std::pair<int, int>> states(std::begin(starts), std::end(starts));
    SetSeeds(kEngineSeed1, kEngineSeed2);
    for (int i = 0; i < 100000; ++i) {
        states.push_back(Seeds());
        UniformRandom();
    }
    for (const auto& [s1, s2] : states) {
        SetSeeds(s1, s2);
        const long double first = UniformRandom();
        const long double second = UniformRandom();
        const auto after = Seeds();
        SetSeeds(s1, s2);
        long double a, b;
        UniformRandomPair(a, b);
        ASSERT_EQ(a, first) << s1 << " " << s2;
        ASSERT_EQ(b, second) << s1 << " " << s2;
        ASSERT_EQ(Seeds(), after) << s1 << " " << s2;
    }
}

// ---- Generator values per draw -----------------------------------------------

TEST(GeneratorUse, UniformDrawIsTheGeneratorValue)
{
    SetSeeds(kStartSeed1, kStartSeed2);
    tUniform_distribution unit(0, 1);
    EXPECT_EQ(unit.Random(), 1120735397 * kFactor); // 0.5218831019230361
    tUniform_distribution wide(2, 5);
    EXPECT_EQ(wide.Random(), 2 + 376398899 * kFactor * 3);
}

TEST(GeneratorUse, ShapeOneTakesOneValuePerDraw)
{
    tGamma_distribution exponential(1, 2);
    tChi_square_distribution chi2(2); // shape 1, rate 0.5
    SetSeeds(kEngineSeed1, kEngineSeed2);
    std::vector<long double> draws;
    for (int k = 0; k < 500; ++k) {
        draws.push_back(exponential.Random());
        draws.push_back(chi2.Random());
    }
    SetSeeds(kEngineSeed1, kEngineSeed2);
    for (int k = 0; k < 1000; k += 2) {
        ASSERT_EQ(draws[k], -std::log(UniformRandom()) / 2) << k;
        ASSERT_EQ(draws[k + 1], -std::log(UniformRandom()) / 0.5L) << k;
    }
    EXPECT_LD_NEAR(draws[0], -std::log(0.7215885581618831L) / 2, 1e-16L);
}

TEST(GeneratorUse, FirstDrawsAfterTheEngineReseed)
{
    constexpr long double u1 = 0.7215885581618831L, u2 = 0.27926844374572L;
    constexpr long double e = std::numbers::e_v<long double>;

    // Normal: v = (2 u2 - 1) sqrt(2/e), x = v/u1 passes the first squeeze
    // (x^2 = 0.2754 <= 6 - 8 u1 + 2 u1^2 = 1.2686).
    const long double x = (2 * u2 - 1) * std::sqrt(2 / e) / u1;
    SetSeeds(kEngineSeed1, kEngineSeed2);
    EXPECT_LD_NEAR(tNormal_distribution(0, 1).Random(), x, 1e-15L);
    EXPECT_LD_NEAR(x, -0.524774277764027L, 1e-15L);
    SetSeeds(kEngineSeed1, kEngineSeed2);
    EXPECT_LD_NEAR(tNormal_distribution(3, 4).Random(), 3 + 2 * x, 1e-15L);
    const auto afterNormal = Seeds();

    // Shape 0.5: p = (1 + 0.5/e) u1 = 0.854 <= 1, so x = p^2 = 0.7297,
    // accepted because ln u2 = -1.2755 <= -x.
    const long double p = (1 + 0.5L / e) * u1;
    SetSeeds(kEngineSeed1, kEngineSeed2);
    EXPECT_LD_NEAR(tGamma_distribution(0.5L, 2).Random(), p * p / 2, 1e-15L);
    EXPECT_LD_NEAR(p * p, 0.729858L, 1e-6L);
    EXPECT_EQ(Seeds(), afterNormal); // both took two generator values

    // Shape 3.7, ratio of uniforms about the mode m = 2.7 with
    // h(x) = (x/m)^m exp(m - x): v runs between the extremes of
    // (x - m) sqrt(h(x)), reached at x = 3.7 -+ sqrt(6.4). Here
    // v = u2 (vmax - vmin) + vmin, y = v/u1 + m = 2.3611, and the point is
    // accepted because u1^2 <= h(y).
    const long double m = 2.7L;
    const auto h = [m](long double t) { return std::exp(m * std::log(t / m) + m - t); };
    const auto vAt = [&](long double t) { return (t - m) * std::sqrt(h(t)); };
    const long double vMin = vAt(3.7L - std::sqrt(6.4L)), vMax = vAt(3.7L + std::sqrt(6.4L));
    const long double y = (u2 * (vMax - vMin) + vMin) / u1 + m;
    ASSERT_LE(u1 * u1, h(y));
    EXPECT_LD_NEAR(y, 2.3611L, 1e-4L);
    SetSeeds(kEngineSeed1, kEngineSeed2);
    EXPECT_LD_NEAR(tGamma_distribution(3.7L, 1.5L).Random(), y / 1.5L, 1e-15L);
    EXPECT_EQ(Seeds(), afterNormal);

    SetSeeds(kEngineSeed1, kEngineSeed2);
    UniformRandom();
    UniformRandom();
    EXPECT_EQ(Seeds(), afterNormal);
}

TEST(GeneratorUse, RejectionMethodsTakeTwoValuesPerAttempt)
{
    struct Case {
        const char* what;
        std::shared_ptr<tDistribution> d;
    };
    const Case cases[] = {
        {"normal", std::make_shared<tNormal_distribution>(0, 1)},
        {"gamma 0.5", std::make_shared<tGamma_distribution>(0.5L, 1)},
        {"gamma 3.7", std::make_shared<tGamma_distribution>(3.7L, 1)},
        {"chi-square 1", std::make_shared<tChi_square_distribution>(1)},
    };
    for (const Case& c : cases) {
        SetSeeds(kEngineSeed1, kEngineSeed2);
        std::vector<std::pair<int, int>> after;
        for (int k = 0; k < 2000; ++k) {
            c.d->Random();
            after.push_back(Seeds());
        }
        // Replay the generator and count the values between draws.
        SetSeeds(kEngineSeed1, kEngineSeed2);
        long total = 0;
        for (const auto& state : after) {
            int used = 0;
            do {
                UniformRandom();
                ++used;
            } while (Seeds() != state && used < 1000);
            ASSERT_EQ(used % 2, 0) << c.what;
            total += used;
        }
        EXPECT_GT(total, 2 * 2000) << c.what << ": some attempts must have been rejected";
    }
}

TEST(GeneratorUse, NormalSqueezesSettleOnlyAsTheTestsOnXWould)
{
    // Attempts on and next to each squeeze's boundary, x^2 = 6 - 8u + 2u^2
    // and x^2 = 2/u - 2u, and far from both: where the division-free test
    // settles an attempt its outcome must be the one the tests on x = v/u
    // give, and it must settle the far ones.
    const auto literal = [](long double u, long double v, int& outcome) {
        const long double x = v / u;
        const long double x2 = x * x;
        if (x2 <= 6 - 8 * u + 2 * u * u) return outcome = 1, true;
        if (x2 >= 2 / u - 2 * u) return outcome = 0, true;
        return false; // the logarithm decides
    };
    long settled = 0, unsettled = 0;
    for (int i = 1; i <= 300; ++i) {
        const long double u = i / 301.0L;
        for (long double x2 : {6 - 8 * u + 2 * u * u, 2 / u - 2 * u}) {
            long double v = u * std::sqrt(x2);
            for (int k = 0; k < 4; ++k) v = std::nextafter(v, 0.0L);
            for (int k = 0; k < 9; ++k, v = std::nextafter(v, 2.0L)) {
                for (long double signedV : {v, -v}) {
                    bool accept = false;
                    int outcome = -1;
                    if (NormalSqueezesSettle(u, signedV, accept)) {
                        ASSERT_TRUE(literal(u, signedV, outcome)) << static_cast<double>(u);
                        ASSERT_EQ(accept, outcome == 1) << static_cast<double>(u);
                        ++settled;
                    } else {
                        ++unsettled;
                    }
                }
            }
        }
        // Just beyond the margin on either side, and far away.
        const long double first = u * std::sqrt(6 - 8 * u + 2 * u * u), second = u * std::sqrt(2 / u - 2 * u);
        for (long double farV : {0.0L, first * (1 - 1e-15L), first * (1 + 1e-15L), second * (1 - 1e-15L),
                                 second * (1 + 1e-15L), first * 0.99L, 0.86L}) {
            bool accept = false;
            int outcome = -1;
            const bool farSettles = NormalSqueezesSettle(u, farV, accept);
            if (literal(u, farV, outcome)) {
                ASSERT_TRUE(farSettles) << static_cast<double>(u);
                ASSERT_EQ(accept, outcome == 1) << static_cast<double>(u);
            }
        }
    }
    EXPECT_EQ(settled, 0); // the points next to a boundary are handed over
    EXPECT_EQ(unsettled, 300 * 2 * 9 * 2);
}

TEST(GeneratorUse, NormalValuesInARowAreTheSingleDraws)
{
    tNormal_distribution single(3, 4), row(3, 4);
    for (int n : {1, 2, 4, 12, 26}) {
        SetSeeds(kEngineSeed1 + n, kEngineSeed2 - n);
        std::vector<long double> expected(20000);
        for (auto& x : expected) {
            x = single.Random();
        }
        const auto after = Seeds();
        SetSeeds(kEngineSeed1 + n, kEngineSeed2 - n);
        std::vector<long double> values(expected.size());
        for (std::size_t at = 0; at < values.size(); at += n)
            row.RandomValues(static_cast<int>(std::min<std::size_t>(n, values.size() - at)), &values[at]);
        ASSERT_EQ(values, expected) << n;
        EXPECT_EQ(Seeds(), after) << n;
    }
}

TEST(GeneratorUse, LogarithmicTestsDecideAsInExtendedPrecision)
{
    // Points on the boundary of each test, worked out in extended precision,
    // and their neighbours a few units in the last place away: there the
    // double precision pre-test must hand over. Points far from it are
    // settled by the pre-test alone. Every answer must be the extended one.
    long checked = 0, accepted = 0;
    for (int i = 1; i <= 400; ++i) {
        const long double u = i / 401.0L;
        const long double boundary = -4 * std::log(u);
        long double x2 = boundary;
        for (int k = 0; k < 4; ++k) x2 = std::nextafter(x2, 0.0L);
        for (int k = 0; k < 9; ++k, x2 = std::nextafter(x2, 100.0L)) {
            ASSERT_EQ(NormalLogTestAccepts(x2, u), x2 <= -4 * std::log(u)) << static_cast<double>(u);
            ++checked;
        }
        for (long double far : {0.0L, boundary / 2, boundary * 1.01L, boundary + 1}) {
            ASSERT_EQ(NormalLogTestAccepts(far, u), far <= boundary) << static_cast<double>(u);
            accepted += far <= boundary;
        }
    }
    for (long double am1 : {0.5L, 2.7L, 9.0L, 99.0L}) {
        const auto literal = [am1](long double u, long double z) {
            return 2 * std::log(u) + z <= am1 * std::log(1 + z / am1);
        };
        // Down to y = z + am1 near 0, where the pre-test steps aside.
        for (long double y : {1e-6L, 1e-3L * am1, 0.3L, 1.0L, am1, 3 * am1, 10 * am1}) {
            const long double z = y - am1;
            const long double logU = (am1 * std::log(1 + z / am1) - z) / 2;
            if (!(logU < 0)) continue;
            long double u = std::exp(logU);
            for (int k = 0; k < 4; ++k) u = std::nextafter(u, 0.0L);
            for (int k = 0; k < 9; ++k, u = std::nextafter(u, 1.0L)) {
                ASSERT_EQ(GammaLogTestAccepts(u, z, y, am1), literal(u, z))
                    << static_cast<double>(am1) << " " << static_cast<double>(y);
                ++checked;
            }
            for (long double far : {std::exp(logU) / 2, std::exp(logU) * 0.999L}) {
                ASSERT_TRUE(GammaLogTestAccepts(far, z, y, am1));
                ASSERT_TRUE(literal(far, z));
            }
        }
    }
    // A shape near the largest allowed, where the extended side's rounding
    // of 1 + z/am1 outweighs the double side's errors.
    {
        const long double am1 = 2147483646, u = 0.999999987209550600029L, z = 10.5041758074631159624L;
        EXPECT_EQ(GammaLogTestAccepts(u, z, z + am1, am1), 2 * std::log(u) + z <= am1 * std::log(1 + z / am1));
    }
    EXPECT_GT(checked, 3800);
    EXPECT_EQ(accepted, 400 * 2);
}

// ---- Large samples ------------------------------------------------------------------

struct SampleCase {
    const char* name;
    std::function<std::unique_ptr<tDistribution>()> make;
    long double mean, variance, excessKurtosis;
    int draws = 200000;
};

void PrintTo(const SampleCase& c, std::ostream* os)
{
    *os << c.name;
}

class LargeSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(LargeSample, MomentsAndShapeMatchTheDistribution)
{
    // A large sample from the engines' seeds. Mean and variance must lie
    // within five standard errors: sqrt(var/n) for the mean and
    // var * sqrt((2 + excess kurtosis)/n) for the variance. The largest gap
    // between the sample's and the class's distribution function, times
    // sqrt(n), must stay below 1.95 (the 0.1% point of Kolmogorov's law).
    const SampleCase& c = GetParam();
    const std::unique_ptr<tDistribution> d = c.make();
    const int n = c.draws;
    SetSeeds(kEngineSeed1, kEngineSeed2);
    std::vector<long double> x(n);
    std::feclearexcept(FE_ALL_EXCEPT);
    for (auto& v : x) v = d->Random();
    // No draw may take the logarithm of a non-positive value or overflow.
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), 0);
    long double sum = 0;
    for (long double v : x) sum += v;
    const long double mean = sum / n;
    long double squares = 0;
    for (long double v : x) squares += (v - mean) * (v - mean);
    const long double variance = squares / (n - 1);

    const long double seMean = std::sqrt(c.variance / n);
    const long double seVariance = c.variance * std::sqrt((2 + c.excessKurtosis) / n);
    EXPECT_LD_NEAR(mean, c.mean, 5 * seMean);
    EXPECT_LD_NEAR(variance, c.variance, 5 * seVariance);

    std::sort(x.begin(), x.end());
    long double gap = 0;
    for (int i = 0; i < n; ++i) {
        const long double F = d->Cdf(x[i]);
        gap = std::max({gap, std::fabs(F - static_cast<long double>(i) / n),
                        std::fabs(static_cast<long double>(i + 1) / n - F)});
    }
    EXPECT_LT(gap * std::sqrt(static_cast<long double>(n)), 1.95L);
    EXPECT_GE(x.front(), d->SupportLow());
    EXPECT_LE(x.back(), d->SupportHigh());
}

INSTANTIATE_TEST_SUITE_P(
    Classes, LargeSample,
    ::testing::Values(
        SampleCase{"StandardNormal", [] { return std::make_unique<tNormal_distribution>(0, 1); }, 0, 1, 0},
        SampleCase{"NormalMean5Variance025", [] { return std::make_unique<tNormal_distribution>(5, 0.25L); }, 5,
                   0.25L, 0},
        // A million here: a few per cent of bias in one branch of the
        // shape-below-one method shows only in a sample this large.
        SampleCase{"GammaShapeHalfRate2", [] { return std::make_unique<tGamma_distribution>(0.5L, 2); }, 0.25L,
                   0.125L, 12, 1000000},
        SampleCase{"GammaShape1Rate05", [] { return std::make_unique<tGamma_distribution>(1, 0.5L); }, 2, 4, 6},
        SampleCase{"GammaShape37Rate15", [] { return std::make_unique<tGamma_distribution>(3.7L, 1.5L); },
                   3.7L / 1.5L, 3.7L / 2.25L, 6 / 3.7L},
        SampleCase{"ChiSquare1", [] { return std::make_unique<tChi_square_distribution>(1); }, 1, 2, 12},
        SampleCase{"ChiSquare5", [] { return std::make_unique<tChi_square_distribution>(5); }, 5, 10, 12 / 5.0L},
        SampleCase{"ChiSquare200", [] { return std::make_unique<tChi_square_distribution>(200); }, 200, 400,
                   12 / 200.0L},
        SampleCase{"Uniform01", [] { return std::make_unique<tUniform_distribution>(0, 1); }, 0.5L, 1 / 12.0L,
                   -1.2L},
        SampleCase{"UniformMinus3To5", [] { return std::make_unique<tUniform_distribution>(-3, 5); }, 1,
                   64 / 12.0L, -1.2L}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });
