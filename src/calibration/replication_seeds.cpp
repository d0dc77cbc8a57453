/*
 * Turns a study's seed and a replication's number into two generator seeds, by splitting both into
 * 32-bit words and mixing these with std::seed_seq.
 */
#include "calibration/replication_seeds.hpp"

#include "numlib/generator.hpp"

#include <random>

namespace tarnwick {

std::vector<std::uint32_t> SeedWords(std::uint64_t seed, long long index)
{
    const auto i = static_cast<std::uint64_t>(index);
    // Low half first. The order of the words counts: seed_seq would give other seeds for another
    // order.
    return {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32), static_cast<std::uint32_t>(i),
            static_cast<std::uint32_t>(i >> 32)};
}

GeneratorSeeds ReplicationSeeds(std::uint64_t seed, long long index)
{
    const std::vector<std::uint32_t> words = SeedWords(seed, index);
    std::seed_seq seq(words.begin(), words.end());
    std::uint32_t out[2];
    seq.generate(out, out + 2);
    // Each component's seed lies in 1 to its modulus less one.
    return {static_cast<int>(1 + out[0] % (generator::kModulus1 - 1)),
            static_cast<int>(1 + out[1] % (generator::kModulus2 - 1))};
}

} // namespace tarnwick
