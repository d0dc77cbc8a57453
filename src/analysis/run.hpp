#pragma once
// The road from a validated request to every number of the report.

#include "analysis/analysis_request.hpp"
#include "analysis/messages.hpp"
#include "analysis/task_tests.hpp"
#include "engines/Bayes_Engines.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct AnalysisResults {
    tVector CaseZ;
    tVector cond_means_out;
    tVector cond_sds_out;
    long double partial_r_out = 0;
    long double z_y1_out = 0;
    long double z_y2_out = 0;
    EngineResults results_out;
    long long trial_count = 0; // attempts of the calibrated engine; 0 otherwise
    // The trials' effect sizes in bins, when the caller's control asked for
    // them (EngineControl::histogram); empty otherwise.
    TrialHistogram trial_histogram;
    // Each task's own test, exact, from the same inputs.
    std::array<TaskResult, 2> tasks;
};

constexpr int kCredibleLevel = 95;

extern const char* const kNotPositiveDefiniteMessage;
extern const char* const kNumericalFaultMessage;
// The information shown before the numerical fault when a factorisation of
// the engines' scale matrix failed: its column and diagonal sum.
std::string FactorFailureMessage(const FactorOutcome& failure);

tVector Standardize(const tVector& x, const tVector& mean, const tVector& sd, int n, long double newMean,
                    long double newSD);

// Why an analysis gave no results.
enum class AnalysisRefusal { None, NotPositiveDefinite, NumericalFault, Cancelled };

// What a run gives: the results, or why there are none; and what the user is
// to be told, in order (a refusal's messages, the engines' testing notices as
// information), for the front end to show its own way.
struct AnalysisOutcome {
    std::optional<AnalysisResults> results;
    AnalysisRefusal refusal = AnalysisRefusal::None;
    std::vector<Message> messages;

    explicit operator bool() const { return results.has_value(); }
    const AnalysisResults& operator*() const { return *results; }
    const AnalysisResults* operator->() const { return &*results; }
};

// Runs one analysis: refused when the matrix is not positive definite, on a
// numerical fault, or when `control` cancels it. `memo` receives the engines'
// testing output. `control`, when given, reports progress, cancels and asks
// for the trials' histogram; its notice callback, when set, takes the
// testing notices instead of the outcome. `trials` is the engines' number of
// Monte Carlo trials: the analysis's million, fewer only for studies of the
// method itself.
AnalysisOutcome RunAnalysis(const AnalysisRequest& request, ReportLines& memo, bool testing = false,
                            EngineControl* control = nullptr, int trials = kAnalysisTrials);

} // namespace tarnwick
