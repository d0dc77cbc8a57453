#pragma once
// How a run from a file ends, as the tool's exit status and as every front
// end that runs the tool's road reports it.

namespace tarnwick {

inline constexpr int kExitDone = 0;      // the report was written
inline constexpr int kExitRefused = 1;   // the inputs were refused
inline constexpr int kExitUsage = 2;     // a usage error
inline constexpr int kExitNumerical = 3; // the analysis was refused for a numerical reason
inline constexpr int kExitFile = 4;      // a file could not be read or written
inline constexpr int kExitStopped = 130; // a series stopped (the cases finished were written)

} // namespace tarnwick
