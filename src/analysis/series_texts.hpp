#pragma once
// Case Series' words, for every front end: the column dialog's title,
// introduction and choices, its progress, and how a stopped series ends.

#include <string>

namespace tarnwick {

inline constexpr const char* kSeriesTitle = "Case Series";
// The choice of no column for the case's id: each case is named by its row.
inline constexpr const char* kRowNumberChoice = "(its row: \"row N\")";
inline constexpr const char* kSeriesIdLabel = "Each case named by:";
inline constexpr const char* kSeriesResultsTitle = "Case series";

// "Columns of FILE for the worksheet's variables (ROWS cases):"
std::string SeriesIntro(const std::string& fileName, size_t rows);
// The label of the worksheet's variable k (0 Y1, 1 Y2, then the covariates)
// named `name`: "Y1, recall:".
std::string SeriesChoiceLabel(int k, const std::string& name);
// "12 of 40 cases done, about 1 min 5 s left"; the time left is left out
// while it cannot be told (`secondsLeft` below 0).
std::string SeriesProgressText(long long done, long long total, double secondsLeft);
// Which rows of the table are shown: "Cases 201 to 400 of 1000".
std::string SeriesRowsShownText(long long first, long long last, long long total);
// The line above the table: the file, the cases it holds, the cases refused,
// and, for a series stopped early, the cases that were not run.
std::string SeriesSummaryText(const std::string& fileName, long long cases, long long refused, long long notRun);

} // namespace tarnwick
