#include "distrib.hpp"

// The generator's state; UniformRandom itself is inline in distrib.hpp.
int RandomSeed1 = kStartSeed1;
int RandomSeed2 = kStartSeed2;
