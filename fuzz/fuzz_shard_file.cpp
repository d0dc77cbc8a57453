// The calibration study's shard-file reader against any bytes: a file it
// reads has a design and records that agree with each other, and written
// back it reads as the same file; a file it refuses has a reason.

#include "calibration/shard_file.hpp"
#include "calibration/study.hpp"
#include "calibration/study_summary.hpp"
#include "fuzz_check.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto file = ReadShardFile(text, "shard.csv", error);
    if (!file) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const StudyDesign& d = file->design;
    FUZZ_CHECK(d.population.m >= 0 && d.population.m <= 5 && !d.priors.empty());
    FUZZ_CHECK(file->records.size() == static_cast<size_t>(ShardRange(d.reps, file->shard, file->shards).Size()));
    for (const ReplicationRecord& r : file->records) FUZZ_CHECK(r.priors.size() == d.priors.size());
    FUZZ_CHECK(Summarise(d, file->records).size() == d.priors.size());

    std::string again;
    const auto back = ReadShardFile(ShardFileText(*file), "again.csv", again);
    FUZZ_CHECK(back && back->design == d && back->shard == file->shard && back->shards == file->shards &&
               back->records == file->records);
    return 0;
}
