#include "numlib/generator.hpp"

namespace tarnwick {

// The generator's state; UniformRandom itself is inline in generator.hpp.
constinit thread_local int RandomSeed1 = kStartSeed1;
constinit thread_local int RandomSeed2 = kStartSeed2;

} // namespace tarnwick
