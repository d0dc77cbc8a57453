#pragma once
// One analysis from a saved-inputs text, as the tool runs it with
// --format json: the front end for scripts and for the browser's page.

#include "analysis/analysis_request.hpp"

#include <functional>
#include <string>

namespace tarnwick {

struct WebRunOutcome {
    int status = 0;      // the tool's exit status: 0 done, 1 refused, 3 numerical, 4 unreadable
    std::string json;    // the tool's JSON, when done
    std::string report;  // the tool's report (--format report), when done
    std::string message; // the tool's messages ("Type: text", "Where: ..."), when refused
};

// `text` is the saved-inputs file, `name` what the messages call it.
// `priorIndex` and `limitIndex` are the tool's --prior and --limit in their
// order, that of PriorRules() and LimitRules() (0 calibrated, 1 standard;
// 0 two-sided, 1 lower, 2 upper); `trials` is the number of Monte Carlo
// trials, the analysis's million unless a study of the method asks for fewer.
// `progress`, when given, is called every few thousand trials with the trials
// done and their total; its false cancels the run (status kExitStopped, no
// message).
// `tasks` are the tool's --dissociation and --high-is-impaired.
WebRunOutcome RunInputsText(const std::string& text, const std::string& name, int priorIndex, int limitIndex,
                            int trials, const TaskChoices& tasks = {},
                            const std::function<bool(long long done, long long total)>& progress = {});

} // namespace tarnwick
