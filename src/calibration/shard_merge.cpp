/*
 * Checks that a set of shard files makes up one study, then joins their records into a single
 * shard 1/1. Each file after the first is compared with the first for format and design, and with
 * those before it for a repeated shard number. Only then are gaps looked for, and the slices
 * sorted and joined.
 */
#include "calibration/shard_merge.hpp"

#include <algorithm>

namespace tarnwick {

std::optional<ShardFile> MergeShards(std::vector<ShardFile> shards, const std::vector<std::string>& names,
                                     std::string& error)
{
    if (shards.empty()) {
        error = "no shard files to merge";
        return std::nullopt;
    }
    // Refers to the front position, not to one file: after the sort below it is shard 1, whose
    // design and format have been found equal to those of the others.
    const ShardFile& first = shards.front();
    for (size_t i = 1; i < shards.size(); ++i) {
        if (shards[i].format != first.format) {
            error = names[i] + " is a shard of format " + std::to_string(shards[i].format) + " and " + names[0] +
                    " of format " + std::to_string(first.format) +
                    ": the two formats draw the replications differently, so their shards are not one study. "
                    "Make every shard of the study with builds of one format (this build writes format " +
                    std::to_string(kShardFormat) + ").";
            return std::nullopt;
        }
        if (!(shards[i].design == first.design && shards[i].shards == first.shards)) {
            error = names[i] + " is a shard of another study than " + names[0] +
                    " (its design or its number of shards differs)";
            return std::nullopt;
        }
        for (size_t j = 0; j < i; ++j)
            if (shards[j].shard == shards[i].shard) {
                error = names[i] + " and " + names[j] + " are both shard " + std::to_string(shards[i].shard) + "/" +
                        std::to_string(shards[i].shards);
                return std::nullopt;
            }
    }
    const int total = first.shards;
    // Shard numbers are distinct by now, so with each in 1 to `total`, as ReadShardFile demands,
    // the count alone shows a gap: 3 files of 5 shards leave 2 missing.
    const int missingCount = total - static_cast<int>(shards.size());
    if (missingCount > 0) {
        std::string missing;
        for (int k = 1; k <= total; ++k)
            if (std::none_of(shards.begin(), shards.end(), [k](const ShardFile& s) { return s.shard == k; }))
                missing += (missing.empty() ? "" : ", ") + std::to_string(k);
        error = "the study has " + std::to_string(total) + " shards; shard" + (missingCount == 1 ? " " : "s ") +
                missing + " of " + std::to_string(total) + (missingCount == 1 ? " is" : " are") + " missing";
        return std::nullopt;
    }
    // Slices in order give the records in the order of their index.
    std::sort(shards.begin(), shards.end(), [](const ShardFile& a, const ShardFile& b) { return a.shard < b.shard; });
    ShardFile whole{first.design, 1, 1, {}, first.format};
    for (ShardFile& s : shards)
        whole.records.insert(whole.records.end(), std::make_move_iterator(s.records.begin()),
                             std::make_move_iterator(s.records.end()));
    return whole;
}

} // namespace tarnwick
