#pragma once
// Where each replication of a calibration study starts its draws: from the
// study's seed and the replication's number alone, so that any replication
// can be recomputed alone, on any thread, and give the same draws.

#include <cstdint>
#include <vector>

namespace tarnwick {

// The seed words of replication `index`.
std::vector<std::uint32_t> SeedWords(std::uint64_t seed, long long index);

// The two seeds of the program's generator (generator.hpp) with which
// replication `index` draws its controls and its case: SeedWords through
// std::seed_seq, whose algorithm the C++ standard fixes, each reduced to its
// component's range. The draws themselves are the program's normal method on
// that generator, so every build gives the same replication.
struct GeneratorSeeds {
    int first = 0, second = 0;
    bool operator==(const GeneratorSeeds&) const = default;
};
GeneratorSeeds ReplicationSeeds(std::uint64_t seed, long long index);

} // namespace tarnwick
