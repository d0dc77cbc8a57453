/*
 * Cuts a study into slices and runs one slice on several threads. The threads draw indices from
 * one shared atomic counter and each record goes to the slot of its index, so the result's order
 * does not depend on which thread finishes first.
 */
#include "calibration/study.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace tarnwick {

// Each slice ends where the next begins: 10 replications in 3 shards give [0, 3), [3, 6) and [6,
// 10).
ReplicationRange ShardRange(long long reps, int shard, int shards)
{
    // reps <= kMaxReplications and shards <= kMaxShards: the products fit.
    return {reps * (shard - 1) / shards, reps * shard / shards};
}

std::vector<ReplicationRecord> RunStudy(const StudyDesign& design, ReplicationRange range, int jobs,
                                        const std::function<void()>& onDone)
{
    const auto factor = CovarianceFactor(design.population);
    if (!factor) return {};
    // Sized before any thread starts: the slots never move, so threads may write different ones
    // without a lock.
    std::vector<ReplicationRecord> records(static_cast<size_t>(std::max(0LL, range.Size())));
    std::atomic<size_t> next{0};
    std::mutex report;
    auto work = [&] {
        for (size_t i = next++; i < records.size(); i = next++) {
            records[i] = RunReplication(design, *factor, range.first + static_cast<long long>(i));
            if (onDone) {
                std::lock_guard<std::mutex> lock(report);
                onDone();
            }
        }
    };
    // The calling thread works too, so one fewer is started; an empty range still gives 1 here,
    // and that thread finds nothing to do.
    const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(std::min<size_t>(records.size(), 1024))));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return records;
}

} // namespace tarnwick
