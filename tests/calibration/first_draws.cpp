// Prints the first draws of calibration studies to the last bit: the
// generator's seeds of a few replications and every member of a sample of
// five covariates. The cross-library test builds it here and with another
// standard library, and the two must print the same.

#include "calibration/population.hpp"
#include "calibration/replication_seeds.hpp"

#include <cstdio>

using namespace tarnwick;

int main()
{
    const struct {
        unsigned long long seed;
        long long index;
    } starts[] = {{1, 0}, {1, 1}, {1, 9999999}, {0x123456789abcdefULL, 0x7edcba987654LL}};
    for (const auto& s : starts) {
        const GeneratorSeeds seeds = ReplicationSeeds(s.seed, s.index);
        std::printf("seed %llu replication %lld: %d %d\n", s.seed, s.index, seeds.first, seeds.second);
    }
    Population p = UniformPopulation(5, 0.6L, 0.4L, 0.3L);
    p.means = {100, 50, 10, 0, -3, 1e3L, 0.5L};
    p.sds = {15, 10, 2, 1, 0.3L, 250, 7};
    const RealMatrix factor = CovarianceFactor(p).value();
    const GeneratorSeeds seeds = ReplicationSeeds(1, 0);
    RandomSeed1 = seeds.first;
    RandomSeed2 = seeds.second;
    tNormal_distribution normal(0, 1);
    for (int i = 0; i < 21; ++i) {
        for (const long double v : DrawMember(p, factor, normal)) std::printf(" %La", v);
        std::printf("\n");
    }
    return 0;
}
