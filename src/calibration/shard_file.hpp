#pragma once
// The file of one slice of a calibration study: the study's design, which
// slice it is, and every replication's record with its numbers written to
// all their digits, so that slices merged give the figures of one whole run.
//
//   tarnwick calibration shard,1   the title and the file's format
//   m,1                      the design, one "name,value" a line
//   ...
//   shard,2/3
//   index,prior,status,...   the records, a CSV table

#include "replication.hpp"

#include <optional>
#include <string>

extern const char* const kShardFileTitle;

// The format of the files written; shards of different formats are not one study.
constexpr int kShardFormat = 1;

std::string PriorName(PriorKind prior); // "calibrated" or "standard"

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
