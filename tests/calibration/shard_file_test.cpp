// A shard file reads back to the same design and records, to the last bit,
// a file of the earlier format reads as such, and a damaged one or one of a
// later format is refused with the place of the fault.

#include "calibration/shard_file.hpp"
#include "calibration/study.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

ShardFile SmallShard()
{
    ShardFile f;
    f.design.population = UniformPopulation(2, 0.6L, 0.4L, 0.3L);
    f.design.population.means = {100, 50.5L, 0.1L, -3};
    f.design.population.sds = {15, 0.3L, 1, 2};
    f.design.N = 12;
    f.design.priors = {PriorKind::StandardTheory, PriorKind::Calibrated};
    f.design.trials = 500;
    f.design.reps = 10;
    f.design.seed = 18446744073709551615ULL;
    f.design.caseShift = -0.25L;
    f.shard = 2;
    f.shards = 3;
    const ReplicationRange range = ShardRange(f.design.reps, f.shard, f.shards);
    f.records = RunStudy(f.design, range, 2);
    // A refused analysis keeps its reason and no numbers.
    PriorRecord refused;
    refused.status = "a refusal, with \"quotes\", commas\nand a line break";
    f.records[1].priors[0] = refused;
    return f;
}

TEST(ShardFile, ReadsBackExactly)
{
    const ShardFile f = SmallShard();
    std::string error;
    const auto back = ReadShardFile(ShardFileText(f), "shard.csv", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->design, f.design);
    EXPECT_EQ(back->shard, 2);
    EXPECT_EQ(back->shards, 3);
    EXPECT_EQ(back->records, f.records);
    EXPECT_EQ(back->format, 2);

    // A file of the first format, whose replications drew otherwise, reads
    // as one of that format and writes back as it was.
    std::string first = ShardFileText(f);
    first.replace(0, first.find('\n'), "tarnwick calibration shard,1");
    const auto old = ReadShardFile(first, "old.csv", error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->format, 1);
    EXPECT_EQ(old->records, f.records);
    EXPECT_EQ(ShardFileText(*old), first);

    // Line ends turned into CR LF on the way, and the last one lost.
    ShardFile g = f;
    g.records[1].priors[0].status = "refused, without a line break";
    std::string crlf;
    for (const char c : ShardFileText(g)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    crlf.resize(crlf.size() - 2);
    const auto again = ReadShardFile(crlf, "shard.csv", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->design, g.design);
    EXPECT_EQ(again->records, g.records);
}

TEST(ShardFile, DamageIsRefusedWithItsPlace)
{
    const std::string text = ShardFileText(SmallShard());
    auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::string lastRecord = text.substr(text.rfind('\n', text.size() - 2) + 1);
    const struct {
        std::string text, error;
    } cases[] = {
        {"index,prior\n", "s.csv is not a calibration shard file"},
        {replaced("shard,2\n", "shard,two\n"),
         "s.csv is not a calibration shard file (its first line is not \"tarnwick calibration shard,2\")"},
        {replaced("shard,2\n", "shard,3\n"), "s.csv is a calibration shard file of format 3, made by a newer build of "
                                             "the tool; this build reads formats 1 to 2."},
        {replaced("trials,500", "trials,many"), "s.csv, line 5: the value of trials cannot be read: \"many\""},
        {replaced("seed,", "colour,"), "s.csv, line 7: \"colour\" is not part of a study's design"},
        {replaced("sds,15 0.3 1 2", "sds,15 0.3 1"), "the population's means, SDs and correlations are not all for 4"},
        {text.substr(0, text.find("\nshard,") + 1), "the file ends before its \"shard\" line"},
        {text.substr(0, text.size() - lastRecord.size()), "shard 2/3 of 10 replications holds 6 records; the file has 5"},
        {replaced("\n4,standard", "\n5,standard"), "line 19: the record's index 5 is not the next one of the shard"},
        {replaced("\n3,calibrated", "\n3,standard"), "the record's prior \"standard\" is not calibrated"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadShardFile(c.text, "s.csv", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
