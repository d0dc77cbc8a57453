#pragma once
// The road from a validated request to every number of the report.

#include "Bayes_Engines.hpp"
#include "analysis_request.hpp"

#include <optional>
#include <string>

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

// Runs one analysis. Returns nothing when the request is refused (a matrix
// that is not positive definite, a numerical fault, or a cancelled run);
// it shows its message itself, and sets `refusal`, when given, to the
// reason (None when there are results). `memo` receives the engines'
// testing output; their testing notices are shown as information, unless
// the caller's control takes them itself. `trials` is the engines' number of Monte Carlo trials:
// the analysis's million, fewer only for studies of the method itself.
std::optional<AnalysisResults> RunAnalysis(const AnalysisRequest& request, ReportLines& memo, bool testing = false,
                                           EngineControl* control = nullptr, AnalysisRefusal* refusal = nullptr,
                                           int trials = kAnalysisTrials);
