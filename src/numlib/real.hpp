#pragma once
// The trials' real type. Natively it is x87's 80-bit extended real, the
// arithmetic the engines' numbers are defined by. On WebAssembly that type is
// 128-bit arithmetic done in software, about fifteen times slower: there the
// trials compute in double, whose results stay within 1e-9 of the native
// ones (the web build's tests compare them with the tool's).
//
// The once-per-run set-up (the sample regression, the conditional statistics
// and the scale matrix's factor) stays in long double on every platform, as
// do the matrices that carry it (matrix_types.hpp): with nearly collinear
// variables it loses digits that double cannot spare, and it costs nothing
// beside a million trials.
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
