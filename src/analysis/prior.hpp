#pragma once
// Everything that differs between the priors, one row each: a new prior is
// a value of PriorKind, its engine and its row here.

#include "analysis/readers.hpp"
#include "engines/Bayes_Engines.hpp"
#include "engines/prior_kind.hpp"

#include <span>
#include <string>

namespace tarnwick {

using EngineFunction = decltype(&CalibratedPriorEngine);

// The sample must be larger than `above`.
struct SampleSizeFloor {
    int above;
    RangeCheck check;
    const char* reason;
};

struct PriorRule {
    PriorKind kind;
    // Its word on the tool's command line, in the JSON and in the study's files.
    const char* name;
    // Its choice on the worksheet.
    const char* choiceCaption;
    // The report's line naming it.
    const char* reportLine;
    // The figure's caption naming it.
    const char* figureCaption;
    // A sample admits at most N - reserve covariates: N must be at least
    // m + reserve, and at least the floor of its sample-size check.
    int reserve;
    // The worksheet's check of the sample size and the reason it gives, with
    // covariates and with none.
    SampleSizeFloor withCovariates;
    SampleSizeFloor withoutCovariates;
    EngineFunction engine;
    // Whether its engine rejects trials (and counts its attempts).
    bool rejectsTrials;
};

// The priors in the worksheet's order (its radio buttons, the tool's choices).
std::span<const PriorRule> PriorRules();
const PriorRule& RuleOf(PriorKind prior);
// The prior called `name`, or null.
const PriorRule* PriorNamed(const std::string& name);

// The sample-size check of `prior` for an analysis with m covariates.
const SampleSizeFloor& SampleSizeFloorOf(PriorKind prior, int m);
// The error for more covariates than a sample of N allows under `prior`, or
// empty when m covariates are allowed.
std::string TooManyCovariatesMessage(int N, int m, PriorKind prior);
// Why a sample of N cannot be analysed with m covariates under `prior`, or
// empty when it can: the reason of its sample-size check, else the one for
// too many covariates.
std::string SampleSizeMessage(int N, int m, PriorKind prior);

} // namespace tarnwick
