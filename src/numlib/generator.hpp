#pragma once
// The program's uniform generator, whose values every distribution's draws
// are made from.

#include "numlib/real.hpp"

namespace tarnwick {

// Each thread has its own state, starting from the start seeds: analyses
// that run side by side (a case series) draw exactly what each draws alone.
// The state is reached directly from the thread pointer: the program's
// libraries are linked into executables only.
extern thread_local constinit int RandomSeed1 __attribute__((tls_model("local-exec")));
extern thread_local constinit int RandomSeed2 __attribute__((tls_model("local-exec")));
constexpr int kStartSeed1 = 897183450;
constexpr int kStartSeed2 = 1841323562;
constexpr int kEngineSeed1 = 1111931815;
constexpr int kEngineSeed2 = 2056071926;

// A combined multiplicative congruential generator: two components, each
// seed multiplied by its multiplier modulo its modulus, and the value the
// difference of the seeds. The multipliers and moduli are those of P.
// L'Ecuyer, Commun. ACM 31 (1988) 742-749, whose combination has a period of
// about 2.3e18. Inline: the engines draw several million variates per
// analysis.
namespace generator {

constexpr int kMultiplier1 = 40014, kModulus1 = 2147483563;
constexpr int kMultiplier2 = 40692, kModulus2 = 2147483399;

// Schrage's method (L. Schrage, ACM Trans. Math. Softw. 5 (1979) 132-138):
// a s mod m with nothing leaving the signed 32-bit range.
template <int a, int m>
inline int NextSeed(int s)
{
    constexpr int q = m / a, r = m % a;
    const int k = s / q;
    s = a * (s - k * q) - k * r;
    return s < 0 ? s + m : s;
}

// The same k steps ahead in one: s times a^k reduced, in 64 bits.
template <int a, int m, int k>
inline int SeedAhead(int s)
{
    constexpr unsigned long long multiplier = [] {
        unsigned long long p = 1;
        for (int i = 0; i < k; ++i) p = p * a % m;
        return p;
    }();
    return static_cast<int>(multiplier * static_cast<unsigned>(s) % m);
}

// The value drawn when the seeds have become s1 and s2.
inline tReal Value(int s1, int s2)
{
    int z = s1 - s2;
    if (z < 1) z += kModulus1 - 1;
    return z * tReal(4.656613e-10L);
}

} // namespace generator

inline tReal UniformRandom()
{
    using namespace generator;
    RandomSeed1 = NextSeed<kMultiplier1, kModulus1>(RandomSeed1);
    RandomSeed2 = NextSeed<kMultiplier2, kModulus2>(RandomSeed2);
    return Value(RandomSeed1, RandomSeed2);
}

// Two draws in a row, the values and the state two calls of UniformRandom
// give. Both steps of each component start from the current seed, so the
// second need not wait for the first: the generators' attempts take their
// uniforms in pairs.
inline void UniformRandomPair(tReal& first, tReal& second)
{
    using namespace generator;
    const int s1 = RandomSeed1, s2 = RandomSeed2;
    first = Value(SeedAhead<kMultiplier1, kModulus1, 1>(s1), SeedAhead<kMultiplier2, kModulus2, 1>(s2));
    RandomSeed1 = SeedAhead<kMultiplier1, kModulus1, 2>(s1);
    RandomSeed2 = SeedAhead<kMultiplier2, kModulus2, 2>(s2);
    second = Value(RandomSeed1, RandomSeed2);
}

} // namespace tarnwick
