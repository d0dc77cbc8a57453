#pragma once
// Each task's own test, as the analysis reports it: the probabilities, the
// effect size and the percentage below the case with the limits the run's
// kind of limit gives, and whether the score is a deficit in the direction
// the user says is impaired. Always under the standard-theory posterior,
// whatever the prior the difference was tested under: there a single task's
// test is exactly calibrated.

#include "analysis/analysis_request.hpp"
#include "engines/task_test.hpp"

#include <array>

namespace tarnwick {

// The significance level of the deficits and of the dissociation's criteria.
inline constexpr long double kSignificanceLevel = 0.05L;

// Its word in the JSON and the CSV: "low" or "high".
const char* ImpairedWhenName(ImpairedWhen impaired);

struct TaskResult {
    ImpairedWhen impairedWhen = ImpairedWhen::Low;
    TaskTest test;
    long double pOneTailed = 0; // the smaller tail
    long double pTwoTailed = 0;
    // The limits the run's kind of limit gives; NaN for one it does not.
    long double effectLower = 0, effectUpper = 0;
    long double percentBelow = 0, percentLower = 0, percentUpper = 0;
    bool deficit = false; // the tail in the impaired direction is below kSignificanceLevel
};

// The probability in the task's impaired direction: below the case where a
// low score is impaired, above it where a high one is.
long double ImpairedDirectionP(const TaskResult& task);

// Y1's and Y2's tests, from the request and the case's conditional z scores.
std::array<TaskResult, 2> TestEachTask(const AnalysisRequest& request, long double zY1, long double zY2);

} // namespace tarnwick
