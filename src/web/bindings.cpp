// The core's entry for JavaScript (tarnwick_api.js wraps it).

#include "web_run.hpp"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(tarnwick)
{
    emscripten::value_object<WebRunOutcome>("WebRunOutcome")
        .field("status", &WebRunOutcome::status)
        .field("json", &WebRunOutcome::json)
        .field("message", &WebRunOutcome::message);
    emscripten::function("runInputsText", &RunInputsText);
}
