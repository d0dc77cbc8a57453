// The core's entry for JavaScript (tarnwick_api.js wraps it).

#include "analysis/credible_limit.hpp"
#include "analysis/prior.hpp"
#include "engines/Bayes_Engines.hpp"
#include "web/web_run.hpp"
#include "web/web_series.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

using namespace tarnwick;

namespace {

// The tool's --dissociation and --high-is-impaired, from Tarnwick's
// {dissociation, highIsImpaired: [task number, ...]} (checked by the script).
TaskChoices TaskChoicesOf(const emscripten::val& options)
{
    TaskChoices tasks;
    tasks.reportEachTask = options["dissociation"].as<bool>();
    const emscripten::val high = options["highIsImpaired"];
    // Tasks are numbered from 1 and the array from 0, so [2] sets impairedWhen[1]. Tasks that are
    // not listed keep the default of TaskChoices.
    for (int k = 0; k < high["length"].as<int>(); ++k)
        tasks.impairedWhen[static_cast<size_t>(high[k].as<int>() - 1)] = ImpairedWhen::High;
    return tasks;
}

// RunInputsText with a JavaScript progress function (done, total) whose
// false cancels the run; null or undefined for none.
WebRunOutcome RunInputsTextWithProgress(const std::string& text, const std::string& name, int priorIndex,
                                        int limitIndex, int trials, emscripten::val tasks, emscripten::val progress)
{
    // Left empty when the script passes no function, so the run has to test it before calling.
    std::function<bool(long long, long long)> report;
    if (!progress.isNull() && !progress.isUndefined())
        report = [&progress](long long done, long long total) {
            // The counts go over as doubles, JavaScript's own number type, exact up to 2^53. The
            // result is converted by truthiness, so a progress function that returns nothing
            // counts as false and cancels the run.
            return progress(static_cast<double>(done), static_cast<double>(total)).as<bool>();
        };
    return RunInputsText(text, name, priorIndex, limitIndex, trials, TaskChoicesOf(tasks), report);
}

// RunSeriesTexts from Tarnwick.series's choices: {y1, y2, covariates, id,
// prior, limit (indices), dissociation, highIsImpaired, format (a word),
// controlsName, casesName}.
WebSeriesOutcome RunSeriesWithProgress(const std::string& controls, const std::string& cases, emscripten::val options,
                                       emscripten::val progress)
{
    SeriesChoices choices;
    choices.columns.y1 = options["y1"].as<std::string>();
    choices.columns.y2 = options["y2"].as<std::string>();
    const emscripten::val covariates = options["covariates"];
    for (int k = 0; k < covariates["length"].as<int>(); ++k)
        choices.columns.covariates.push_back(covariates[k].as<std::string>());
    choices.idColumn = options["id"].as<std::string>();
    // The index is a position in PriorRules(), the same order in which RunChoices lists the names.
    // The lookup does not check it, so the script must pass one within the table; the same holds
    // for the limit below.
    choices.prior = PriorRules()[options["prior"].as<int>()].kind;
    choices.limit = LimitRules()[options["limit"].as<int>()].kind;
    // The two task choices lie directly in options beside the other keys, so the whole object is
    // handed on.
    choices.tasks = TaskChoicesOf(options);
    OutputFormat format = OutputFormat::Report;
    // The format comes as a word, unlike the prior and the limit, and is written into the variable
    // set just above.
    FormatNamed(options["format"].as<std::string>(), format);
    std::function<bool(long long, long long)> report;
    if (!progress.isNull() && !progress.isUndefined())
        report = [&progress](long long done, long long total) {
            return progress(static_cast<double>(done), static_cast<double>(total)).as<bool>();
        };
    return RunSeriesTexts(controls, options["controlsName"].as<std::string>(), cases,
                          options["casesName"].as<std::string>(), choices, format, report);
}

// The words Tarnwick.run takes for the prior and the limit, in the tables'
// order, and the analysis's number of trials.
emscripten::val RunChoices()
{
    emscripten::val priors = emscripten::val::array(), limits = emscripten::val::array();
    // Pushed in table order without skipping any: a name's position in this array is the index
    // that runInputsText and runSeries take. A filter or a sort here would make the script choose
    // another rule.
    for (const PriorRule& rule : PriorRules()) priors.call<void>("push", std::string(rule.name));
    for (const LimitRule& rule : LimitRules()) limits.call<void>("push", std::string(rule.name));
    emscripten::val choices = emscripten::val::object();
    choices.set("priors", priors);
    choices.set("limits", limits);
    choices.set("trials", kAnalysisTrials);
    emscripten::val formats = emscripten::val::array();
    // These words come from NameOf, and runSeries hands its format word to FormatNamed, so both
    // functions must agree on the spelling. Their order carries no meaning.
    for (const OutputFormat format : {OutputFormat::Report, OutputFormat::Json, OutputFormat::Csv})
        formats.call<void>("push", std::string(NameOf(format)));
    choices.set("formats", formats);
    return choices;
}

} // namespace

// The registrations run when the module is loaded, before the script can call anything. The quoted
// names are what the script sees, so renaming one breaks its callers even though the C++ still
// compiles.
EMSCRIPTEN_BINDINGS(tarnwick)
{
    // As value objects, the outcomes reach the script as plain JavaScript objects with copied
    // fields, so it has no C++ handle to delete. A member added to the struct stays invisible
    // there until it gets a field here.
    emscripten::value_object<WebRunOutcome>("WebRunOutcome")
        .field("status", &WebRunOutcome::status)
        .field("json", &WebRunOutcome::json)
        .field("report", &WebRunOutcome::report)
        .field("message", &WebRunOutcome::message);
    emscripten::value_object<WebSeriesOutcome>("WebSeriesOutcome")
        .field("status", &WebSeriesOutcome::status)
        .field("text", &WebSeriesOutcome::text)
        .field("message", &WebSeriesOutcome::message);
    emscripten::function("runInputsText", &RunInputsTextWithProgress);
    emscripten::function("runSeries", &RunSeriesWithProgress);
    emscripten::function("runChoices", &RunChoices);
}
