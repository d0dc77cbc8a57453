#pragma once
// The file of one slice of a calibration study: the study's design, which
// slice it is, and every replication's record with its numbers written to
// all their digits, so that slices merged give the figures of one whole run.
//
//   tarnwick calibration shard,2   the title and the file's format
//   m,1                      the design, one "name,value" a line
//   ...
//   shard,2/3
//   index,prior,status,...   the records, a CSV table

#include "calibration/replication.hpp"

#include <optional>
#include <string>

namespace tarnwick {

extern const char* const kShardFileTitle;

// The format of the files written. Format 2 drew each replication from the
// program's own generator and normal method, the same in every build;
// format 1 from the C++ standard library's Mersenne twister and normal
// distribution, which differ between standard libraries. Files of both
// formats are read; shards of different formats are not one study.
constexpr int kShardFormat = 2;


struct ShardFile {
    StudyDesign design;
    int shard = 1, shards = 1;
    std::vector<ReplicationRecord> records; // in the order of their index
    int format = kShardFormat;
};

std::string ShardFileText(const ShardFile& file);

// The file read back, or nothing with `error` saying what is wrong and
// where (`name` stands for the file).
std::optional<ShardFile> ReadShardFile(const std::string& text, const std::string& name, std::string& error);

} // namespace tarnwick
