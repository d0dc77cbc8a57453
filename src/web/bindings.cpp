// The core's entry for JavaScript (tarnwick_api.js wraps it).

#include "analysis/credible_limit.hpp"
#include "analysis/prior.hpp"
#include "engines/Bayes_Engines.hpp"
#include "web/web_run.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

using namespace tarnwick;

namespace {

// RunInputsText with a JavaScript progress function (done, total) whose
// false cancels the run; null or undefined for none.
WebRunOutcome RunInputsTextWithProgress(const std::string& text, const std::string& name, int priorIndex,
                                        int limitIndex, int trials, emscripten::val progress)
{
    std::function<bool(long long, long long)> report;
    if (!progress.isNull() && !progress.isUndefined())
        report = [&progress](long long done, long long total) {
            return progress(static_cast<double>(done), static_cast<double>(total)).as<bool>();
        };
    return RunInputsText(text, name, priorIndex, limitIndex, trials, report);
}

// The words Tarnwick.run takes for the prior and the limit, in the tables'
// order, and the analysis's number of trials.
emscripten::val RunChoices()
{
    emscripten::val priors = emscripten::val::array(), limits = emscripten::val::array();
    for (const PriorRule& rule : PriorRules()) priors.call<void>("push", std::string(rule.name));
    for (const LimitRule& rule : LimitRules()) limits.call<void>("push", std::string(rule.name));
    emscripten::val choices = emscripten::val::object();
    choices.set("priors", priors);
    choices.set("limits", limits);
    choices.set("trials", kAnalysisTrials);
    return choices;
}

} // namespace

EMSCRIPTEN_BINDINGS(tarnwick)
{
    emscripten::value_object<WebRunOutcome>("WebRunOutcome")
        .field("status", &WebRunOutcome::status)
        .field("json", &WebRunOutcome::json)
        .field("report", &WebRunOutcome::report)
        .field("message", &WebRunOutcome::message);
    emscripten::function("runInputsText", &RunInputsTextWithProgress);
    emscripten::function("runChoices", &RunChoices);
}
