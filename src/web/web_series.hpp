#pragma once
// A series of cases from the controls' raw scores and a table of cases, as
// the tool runs it with --controls and --cases: the front end for scripts.

#include "outputs/raw_data_series.hpp"

#include <functional>
#include <string>

namespace tarnwick {

struct WebSeriesOutcome {
    int status = 0;      // the tool's exit status
    std::string text;    // what the tool writes for the format, when the series ran
    std::string message; // what the tool writes to standard error
};

// `controls` and `cases` are the files' bytes; `controlsName` and
// `casesName` what the messages call them. `progress(done, total)`, when
// given, is called as each case finishes; its false stops the series (the
// tool's status for a stopped series, with the cases finished written).
WebSeriesOutcome RunSeriesTexts(const std::string& controls, const std::string& controlsName, const std::string& cases,
                                const std::string& casesName, const SeriesChoices& choices, OutputFormat format,
                                const std::function<bool(long long done, long long total)>& progress = {});

} // namespace tarnwick
