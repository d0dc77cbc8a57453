/*
 * Builds the words a case series shows from the counts, names and times the caller hands in. The
 * functions keep no state and can be called in any order; the introduction, progress and summary
 * share one helper for singular and plural.
 */
#include "analysis/series_texts.hpp"

#include <cmath>

namespace tarnwick {

namespace {

std::string Cases(long long n)
{
    return std::to_string(n) + (n == 1 ? " case" : " cases");
}

} // namespace

std::string SeriesIntro(const std::string& fileName, size_t rows)
{
    return "Columns of " + fileName + " for the worksheet's variables (" + Cases(static_cast<long long>(rows)) + "):";
}

std::string SeriesChoiceLabel(int k, const std::string& name)
{
    // Covariates start at k = 2, so k - 1 makes that one "Covariate 1".
    const std::string variable = k == 0 ? "Y1" : k == 1 ? "Y2" : "Covariate " + std::to_string(k - 1);
    return name.empty() ? variable + ":" : variable + ", " + name + ":";
}

std::string SeriesProgressText(long long done, long long total, double secondsLeft)
{
    std::string text = std::to_string(done) + " of " + Cases(total) + " done";
    // llround has no defined result for an infinity or NaN, so such a time ends the text here too.
    if (secondsLeft < 0 || !std::isfinite(secondsLeft)) return text;
    // Rounded up before the split into minutes, so 59.2 becomes 60 and reads "1 min 0 s", never
    // "60 s".
    const long long seconds = std::llround(std::ceil(secondsLeft));
    text += ", about ";
    if (seconds >= 60) text += std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    else text += std::to_string(seconds) + " s";
    return text + " left";
}

std::string SeriesRowsShownText(long long first, long long last, long long total)
{
    return "Cases " + std::to_string(first) + " to " + std::to_string(last) + " of " + std::to_string(total);
}

std::string SeriesSummaryText(const std::string& fileName, long long cases, long long refused, long long notRun)
{
    std::string text = fileName + ": " + Cases(cases);
    if (refused > 0) text += ", " + std::to_string(refused) + " refused";
    if (notRun > 0) text += ". Stopped: " + std::to_string(notRun) + " not run, left out of the table and the downloads";
    return text + ".";
}

} // namespace tarnwick
