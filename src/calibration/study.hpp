#pragma once
// The replications of a calibration study, or of one slice of them, run side
// by side on several threads.

#include "calibration/replication.hpp"

#include <functional>

namespace tarnwick {

// Replications [first, last) of the study.
struct ReplicationRange {
    long long first = 0, last = 0;
    long long Size() const { return last - first; }
};

constexpr long long kMaxReplications = 10000000;
constexpr int kMaxShards = 10000;

// The `shard`-th (from 1) of `shards` contiguous, disjoint slices that
// together hold every replication.
ReplicationRange ShardRange(long long reps, int shard, int shards);

// The records of the replications in `range`, in the order of their index,
// whatever the number of threads (`jobs`, at least one). `onDone`, when
// given, is called as each replication finishes, one call at a time.
// Nothing when the population's covariance is not positive definite.
std::vector<ReplicationRecord> RunStudy(const StudyDesign& design, ReplicationRange range, int jobs,
                                        const std::function<void()>& onDone = {});

} // namespace tarnwick
