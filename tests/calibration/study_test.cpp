// The study's replications: each its own, whatever the threads and the
// slices, and the figures taken from them.

#include "calibration/study.hpp"
#include "calibration/study_summary.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

StudyDesign SmallDesign()
{
    StudyDesign d;
    d.population = UniformPopulation(1, 0.6L, 0.4L, 0.3L);
    d.N = 10;
    d.priors = {PriorKind::Calibrated, PriorKind::StandardTheory};
    d.trials = 1000;
    d.reps = 12;
    // The seed is part of the design; the first test changes it alone to get different draws.
    d.seed = 7;
    return d;
}

TEST(Study, AReplicationIsTheSameOnAnyThreadAndAlone)
{
    const StudyDesign d = SmallDesign();
    const auto one = RunStudy(d, {0, d.reps}, 1);
    const auto three = RunStudy(d, {0, d.reps}, 3);
    // Guards the reading of element 5 below.
    ASSERT_EQ(one.size(), 12u);
    // Comparing the vectors checks the order as well as the contents: three threads must still
    // leave the records in order of their replication number.
    EXPECT_EQ(one, three);
    // Replication numbers count from 0, so number 5 is element 5 of the whole run. Here nothing
    // was drawn before it, so its draws may depend on the seed and its number but not on earlier
    // replications.
    const auto alone = RunReplication(d, *CovarianceFactor(d.population), 5);
    EXPECT_EQ(alone, one[5]);
    // A different seed draws another study.
    StudyDesign other = d;
    other.seed = 8;
    EXPECT_NE(RunReplication(other, *CovarianceFactor(d.population), 5).trueEffect, alone.trueEffect);
}

TEST(Study, ShardsAreDisjointAndCoverEveryReplication)
{
    // One replication over 3 or 8 shards leaves some shards empty, and these must still join up
    // with their neighbours.
    for (const long long reps : {1LL, 7LL, 400LL, 2001LL})
        for (const int shards : {1, 3, 8}) {
            // Where the next shard has to begin. Starting at 0, moving to each range's end and
            // finishing at reps rules out both gaps and overlaps.
            long long next = 0;
            for (int k = 1; k <= shards; ++k) {
                const ReplicationRange r = ShardRange(reps, k, shards);
                EXPECT_EQ(r.first, next) << reps << " " << k << "/" << shards;
                // Sizes differ by at most one: 2001 replications over 8 shards give 250 or 251
                // each.
                EXPECT_GE(r.Size(), reps / shards);
                EXPECT_LE(r.Size(), reps / shards + 1);
                next = r.last;
            }
            EXPECT_EQ(next, reps);
        }
}

TEST(Study, RatesCarryTheirStandardErrorsAndWilsonIntervals)
{
    struct Case {
        long long count, of;
        long double se, lower, upper;
    };
    // For 5 of 100 the standard error is sqrt(0.05 * 0.95 / 100) = 0.02179. At 0 of 50 and 50 of
    // 50 it is 0, yet the Wilson interval keeps its width, and the two are mirror images: 0 to
    // 0.0713 and 0.9287 to 1.
    for (const Case c : {Case{5, 100, 0.021794494717703367L, 0.02154367915436796L, 0.11175046923191913L},
                         Case{0, 50, 0, 0, 0.07134759913335872L}, Case{50, 50, 0, 0.9286524008666414L, 1}}) {
        const Rate r = RateOf(c.count, c.of);
        EXPECT_EQ(r.value, static_cast<long double>(c.count) / c.of);
        EXPECT_NEAR(r.se, c.se, 1e-15L);
        EXPECT_NEAR(r.wilsonLower, c.lower, 1e-15L);
        EXPECT_NEAR(r.wilsonUpper, c.upper, 1e-15L);
    }
}

// Decisions and coverage counted from hand-made records.
TEST(Study, FiguresFromRecords)
{
    StudyDesign d = SmallDesign();
    d.priors = {PriorKind::Calibrated};
    // Builds a record with one prior. The one-tailed probability is half the two-tailed one, and
    // `upper` says on which side the case lies.
    auto record = [](long long i, long double truth, long double p2, bool upper, long double lo, long double hi) {
        PriorRecord r;
        r.pTwoTailed = p2;
        r.pOneTailed = p2 / 2;
        r.upperTail = upper;
        r.effectLower = lo;
        r.effectUpper = hi;
        // In the upper tail a larger effect leaves a smaller percentage beyond it, so the limits
        // change places: the upper effect limit gives the lower percentage limit.
        r.percentageLower = TruePercentage(upper ? hi : lo, upper);
        r.percentageUpper = TruePercentage(upper ? lo : hi, upper);
        return ReplicationRecord{i, truth, {r}};
    };
    std::vector<ReplicationRecord> records = {
        record(0, 0.1L, 0.90L, true, -1, 1),      // covered, no decision
        record(1, -2.5L, 0.04L, false, -4, -2.6L), // rejects, lower tail, missed
        record(2, 2.0L, 0.08L, true, 0.5L, 3.5L),  // upper tail at 0.05 only, covered
        record(3, 0, 0, false, 0, 0),              // refused
    };
    // Were this record not left out, its probability of 0 would count as a second rejection.
    records[3].priors[0].status = "refused";
    const PriorFigures f = Summarise(d, records).at(0);
    EXPECT_EQ(f.analysed, 3);
    EXPECT_EQ(f.refused, 1);
    // Two-tailed, record 1 alone is below 0.05, with 0.04.
    EXPECT_EQ(f.rejection.count, 1);
    EXPECT_EQ(f.lowerTail.count, 1);
    // One-tailed, record 2 has 0.08 / 2 = 0.04 and counts here though it is no two-tailed
    // rejection; record 0 has 0.45 and does not.
    EXPECT_EQ(f.upperTail.count, 1);
    // 0.1 lies within -1 to 1 and 2.0 within 0.5 to 3.5, but -2.5 lies above its upper limit of
    // -2.6.
    EXPECT_EQ(f.effectCoverage.count, 2);
    EXPECT_EQ(f.percentageCoverage.count, 2);
    // The widths are 1 - (-1) = 2, -2.6 - (-4) = 1.4 and 3.5 - 0.5 = 3, divided by the three
    // analysed records and not by all four.
    EXPECT_EQ(f.meanEffectWidth, (2 + 1.4L + 3) / 3);
}

} // namespace
