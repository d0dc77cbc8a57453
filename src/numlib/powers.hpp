#pragma once
// Powers of extended reals: integral exponents by repeated squaring, others
// through the logarithm.

long double IntegerPower(long double x, int n);
long double RealPower(long double base, long double exponent);
