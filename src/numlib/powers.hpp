#pragma once
// Powers of extended reals: integral exponents by repeated squaring, others
// through the logarithm.

#include "numlib/real.hpp"

namespace tarnwick {

tReal IntegerPower(tReal x, int n);
tReal RealPower(tReal base, tReal exponent);

} // namespace tarnwick
