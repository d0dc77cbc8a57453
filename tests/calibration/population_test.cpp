// The study's population: where a case truly stands given its covariates,
// the shift of a case along the difference, and the refusal of a population
// whose correlations are not positive definite.

#include "calibration/population.hpp"
#include "calibration/replication.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

using namespace tarnwick;

namespace {

// m = 1, r(Y1, Y2) = 0.6, r(task, covariate) = 0.4: the conditional variance
// of each task is 0.84 and the partial correlation 0.44 / 0.84, so a case at
// (1, -1, 0) stands at z = +-1/sqrt(0.84) and its difference at sqrt(5).
TEST(Population, StandingOfACaseGivenItsCovariate)
{
    const Population p = UniformPopulation(1, 0.6L, 0.4L, 0.3L);
    const TrueStanding st = StandingOf(p, {1, -1, 0});
    EXPECT_NEAR(st.z1, 1 / std::sqrt(0.84L), 1e-15L);
    EXPECT_NEAR(st.z2, -1 / std::sqrt(0.84L), 1e-15L);
    EXPECT_NEAR(st.partialR, 0.44L / 0.84L, 1e-15L);
    EXPECT_NEAR(st.effect, std::sqrt(5.0L), 1e-15L);
}

// The covariate moves the tasks' expected scores: a case exactly at its
// expected scores, whatever they are, stands at 0.
TEST(Population, ACaseAtItsExpectedScoresStandsAtZero)
{
    Population p = UniformPopulation(2, 0.5L, 0.3L, 0.2L);
    p.means = {100, 50, 10, 30};
    p.sds = {15, 10, 2, 5};
    // Y given covariates: weights solve [[1, .2], [.2, 1]] w = [.3, .3], so
    // w = .25 each in z units; covariates 1 SD up give z 0.5 on each task.
    const TrueStanding st = StandingOf(p, {100 + 15 * 0.5L, 50 + 10 * 0.5L, 12, 35});
    EXPECT_NEAR(st.z1, 0, 1e-15L);
    EXPECT_NEAR(st.z2, 0, 1e-15L);
    EXPECT_NEAR(st.effect, 0, 1e-15L);
}

TEST(Population, AShiftMovesTheTrueDifferenceByItsSize)
{
    Population p = UniformPopulation(3, 0.6L, 0.4L, 0.3L);
    p.sds = {2, 3, 1, 4, 5};
    const std::vector<long double> scores = {0.3L, -0.7L, 1.2L, -2, 0.5L};
    const std::vector<long double> shifted = ShiftedOnDifference(p, scores, 3);
    EXPECT_NEAR(StandingOf(p, shifted).effect - StandingOf(p, scores).effect, 3, 1e-15L);
    EXPECT_EQ(std::vector<long double>(shifted.begin() + 2, shifted.end()),
              std::vector<long double>(scores.begin() + 2, scores.end()));
}

TEST(Population, CorrelationsThatAreNotPositiveDefiniteHaveNoFactor)
{
    EXPECT_TRUE(CovarianceFactor(UniformPopulation(2, 0.6L, 0.4L, 0.3L)));
    // Two covariates each correlating 0.9 with both tasks, the tasks -0.5.
    EXPECT_FALSE(CovarianceFactor(UniformPopulation(2, -0.5L, 0.9L, 0.3L)));
}

std::string Digits(long double x)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, r.ptr);
}

// The study draws from the program's own generator and normal method, so
// these are the first draws of seed 1 in every build, to the last bit: the
// generator's seeds of replications 0 and 1 and of a seed and index that
// fill all four words, and the first two members of replication 0.
TEST(Population, TheFirstDrawsOfAStudyAreTheSameInEveryBuild)
{
    EXPECT_EQ(ReplicationSeeds(1, 0), (GeneratorSeeds{1125615902, 585487982}));
    EXPECT_EQ(ReplicationSeeds(1, 1), (GeneratorSeeds{1499334357, 1405733203}));
    EXPECT_EQ(ReplicationSeeds(0x123456789abcdefULL, 0x7edcba987654LL), (GeneratorSeeds{560302934, 1624325384}));

    const GeneratorSeeds seeds = ReplicationSeeds(1, 0);
    RandomSeed1 = seeds.first;
    RandomSeed2 = seeds.second;
    tNormal_distribution normal(0, 1);
    const Population p = UniformPopulation(1, 0.6L, 0.4L, 0.3L);
    const RealMatrix factor = CovarianceFactor(p).value();
    std::vector<std::string> members;
    for (int i = 0; i < 2; ++i)
        for (const long double v : DrawMember(p, factor, normal)) members.push_back(Digits(v));
    EXPECT_EQ(members, (std::vector<std::string>{"-1.5949211434149070142", "-0.7614521813013710402",
                                                   "-0.8072993657998826007", "-0.955491020543763729",
                                                   "0.7572430529392942765", "-0.27541412350726947133"}));
}

} // namespace
