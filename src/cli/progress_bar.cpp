/*
 * Redraws a single line on standard error as items finish, provided the constructor found a
 * terminal and more than one item.
 */
#include "cli/progress_bar.hpp"

#include <cstdio>
#include <unistd.h>

namespace tarnwick {

ProgressBar::ProgressBar(size_t total, std::string unit)
    : total_(total), unit_(std::move(unit)), shown_(isatty(STDERR_FILENO) != 0 && total > 1)
{
}

void ProgressBar::Done(size_t done)
{
    if (!shown_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Assumes the rest goes at the average pace so far: 10 of 40 in 5 s leaves 15 s. Nothing done
    // gives 0, avoiding a division by zero.
    const double left = done ? elapsed / done * (total_ - done) : 0;
    const int width = 30, filled = static_cast<int>(width * done / total_);
    std::fprintf(stderr, "\r[%s%s] %zu/%zu %s, %.0f s, about %.0f s left ", std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), done, total_, unit_.c_str(), elapsed, left);
    if (done == total_) std::fprintf(stderr, "\n");
}

ProgressBar::~ProgressBar()
{
    if (shown_) std::fprintf(stderr, "\n");
}

} // namespace tarnwick
