#pragma once
// The shard files of one study combined into the whole study.

#include "calibration/shard_file.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The whole study, as its one shard (1/1), from `shards` given in any order;
// nothing, with `error` saying why, unless they are every shard of one study
// (the same format, design and number of shards), each once. `names[i]` names
// `shards[i]` in the message.
std::optional<ShardFile> MergeShards(std::vector<ShardFile> shards, const std::vector<std::string>& names,
                                     std::string& error);

} // namespace tarnwick
