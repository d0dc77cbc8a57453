// The core's entry for JavaScript (tarnwick_api.js wraps it).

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

} // namespace

EMSCRIPTEN_BINDINGS(tarnwick)
{
    emscripten::value_object<WebRunOutcome>("WebRunOutcome")
        .field("status", &WebRunOutcome::status)
        .field("json", &WebRunOutcome::json)
        .field("message", &WebRunOutcome::message);
    emscripten::function("runInputsText", &RunInputsTextWithProgress);
}
