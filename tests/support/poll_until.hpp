#pragma once
// Waiting for the state a test expects, with a deadline, in place of a fixed
// pause: the suite runs on busy machines beside other suites.

#include <chrono>
#include <thread>

namespace tarnwick {

// How long a test waits for the state it expects: long enough for a busy
// machine with other suites running; a test that passes never waits it out.
inline constexpr int kWaitMs = 30000;

// Calls `pause` until `done` holds or `ms` milliseconds pass; whether it holds.
template <class Done, class Pause>
bool PollUntil(Done&& done, Pause&& pause, int ms = kWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) pause();
    return done();
}

// The pause between checks where no event loop runs.
inline void PauseBriefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace tarnwick
