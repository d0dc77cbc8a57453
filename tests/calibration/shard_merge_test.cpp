// Shards merged in any order are the whole study's records; files that are
// not every shard of one study, each once and of one format, are refused with
// the reason.

#include "calibration/shard_merge.hpp"
#include "calibration/study.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// A small study for the merge tests, with one covariate and one prior. The tests compare it whole,
// so each call must return an equal design.
StudyDesign Design()
{
    StudyDesign d;
    d.population = UniformPopulation(1, 0.6L, 0.4L, 0.3L);
    d.N = 8;
    d.priors = {PriorKind::Calibrated};
    d.trials = 200;
    // Neither 2 nor 3 divides 7, so the shards cut from this study differ in size: over three
    // shards they hold 2 or 3 replications each.
    d.reps = 7;
    return d;
}

ShardFile Shard(const StudyDesign& d, int k, int n)
{
    // Runs just the replications that belong to shard k, on one thread; k counts from 1. The
    // format is left at its default, which the last refusal below shows to be 2.
    return {d, k, n, RunStudy(d, ShardRange(d.reps, k, n), 1)};
}

TEST(ShardMerge, ShardsInAnyOrderGiveTheWholeStudy)
{
    const StudyDesign d = Design();
    std::string error;
    // Names go with shards by position. The shards come as 3, 1, 2, so joining the records in the
    // order given would not match the whole run.
    const auto whole = MergeShards({Shard(d, 3, 3), Shard(d, 1, 3), Shard(d, 2, 3)}, {"c", "a", "b"}, error);
    // Stops the test here if the merge is refused, before the result is dereferenced.
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->design, d);
    // A merged study describes itself as shard 1 of 1, however many shards it came from.
    EXPECT_EQ(whole->shard, 1);
    EXPECT_EQ(whole->shards, 1);
    // The shards ran on one thread and this run uses two, so equality also needs records that do
    // not depend on the number of threads.
    EXPECT_EQ(whole->records, RunStudy(d, {0, d.reps}, 2));
}

TEST(ShardMerge, FilesThatAreNotOneWholeStudyAreRefused)
{
    const StudyDesign d = Design();
    StudyDesign other = d;
    // One changed field of the design is enough to make it another study.
    other.caseShift = 1;
    ShardFile firstFormat = Shard(d, 2, 2);
    // The design and the shard count still match those of the first shard, so the format is the
    // one thing left to refuse.
    firstFormat.format = 1;
    // Two cases share this text: in one the design differs, in the other the number of shards (1/2
    // beside 2/3).
    const std::string kOtherStudy = "f1 is a shard of another study than f0 (its design or its number of shards differs)";
    const struct {
        std::vector<ShardFile> shards;
        std::string error;
    } cases[] = {
        {{Shard(d, 1, 3), Shard(d, 3, 3)}, "the study has 3 shards; shard 2 of 3 is missing"},
        {{Shard(d, 2, 3)}, "the study has 3 shards; shards 1, 3 of 3 are missing"},
        {{Shard(d, 1, 2), Shard(d, 1, 2)}, "f1 and f0 are both shard 1/2"},
        {{Shard(d, 1, 2), Shard(other, 2, 2)}, kOtherStudy},
        {{Shard(d, 1, 2), Shard(d, 2, 3)}, kOtherStudy},
        {{}, "no shard files to merge"},
        {{Shard(d, 1, 2), firstFormat}, "f1 is a shard of format 1 and f0 of format 2: the two formats draw the "
                                        "replications differently, so their shards are not one study. Make every "
                                        "shard of the study with builds of one format (this build writes format 2)."},
    };
    for (const auto& c : cases) {
        std::string error;
        // The same two names serve every case, so the cases with one shard or none pass more names
        // than shards.
        EXPECT_FALSE(MergeShards(c.shards, {"f0", "f1"}, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
