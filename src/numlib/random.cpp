#include "distrib.hpp"

int RandomSeed1 = kStartSeed1;
int RandomSeed2 = kStartSeed2;

long double UniformRandom()
{
    // Combined multiplicative congruential generator, each component by
    // Schrage's method so that nothing leaves the signed 32-bit range.
    int k = RandomSeed1 / 53668;
    RandomSeed1 = 40014 * (RandomSeed1 - k * 53668) - k * 12211;
    if (RandomSeed1 < 0) RandomSeed1 += 2147483563;

    k = RandomSeed2 / 52774;
    RandomSeed2 = 40692 * (RandomSeed2 - k * 52774) - k * 3791;
    if (RandomSeed2 < 0) RandomSeed2 += 2147483399;

    int z = RandomSeed1 - RandomSeed2;
    if (z < 1) z += 2147483562;
    return z * 4.656613e-10L;
}
