#pragma once
// The engines' real type. Natively it is x87's 80-bit extended real, the
// arithmetic the engines' numbers are defined by. On WebAssembly that type is
// 128-bit arithmetic done in software, about fifteen times slower: there the
// engines compute in double, whose results stay within 1e-9 of the native
// ones (the web build's tests compare them with the tool's).
#ifdef __EMSCRIPTEN__
using tReal = double;
#else
using tReal = long double;
#endif

#include <limits>

namespace tarnwick {

// Whether tReal carries more digits than a double.
constexpr bool kRealIsExtended = std::numeric_limits<tReal>::digits > std::numeric_limits<double>::digits;

} // namespace tarnwick
