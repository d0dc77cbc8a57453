#pragma once
// A progress bar on standard error when it is a terminal: items done, time
// taken and an estimate of the rest. Elsewhere it writes nothing.

#include <chrono>
#include <cstddef>
#include <string>

namespace tarnwick {

class ProgressBar {
public:
    // `unit`, plural, names the items: "cases", "replications".
    ProgressBar(size_t total, std::string unit);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void Done(size_t done);

private:
    size_t total_;
    std::string unit_;
    bool shown_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace tarnwick
