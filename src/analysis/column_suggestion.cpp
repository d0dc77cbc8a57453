/*
 * Judges columns by their cells and deals the names of those that hold scores out by position: Y1,
 * Y2, then covariates. One cell that is neither a number nor missing rules a column out.
 */
#include "analysis/column_suggestion.hpp"

#include <algorithm>

namespace tarnwick {

bool ColumnHoldsScores(const CsvTable& table, size_t column)
{
    int numbers = 0;
    bool countsRows = true;
    long double previous = 0;
    for (const std::vector<std::string>& row : table.rows) {
        const std::string cell = column < row.size() ? row[column] : std::string();
        if (IsMissingCell(cell)) {
            countsRows = false;
            continue;
        }
        long double value = 0;
        if (!ParseCsvNumber(cell, table.DecimalComma(), value)) return false;
        // 1, 2, 3 or 0, 1, 2 counts the rows; 5, 6, 7 does not, as the first number must be 0 or
        // 1.
        const bool next = numbers == 0 ? value == 0 || value == 1 : value == previous + 1;
        if (!next) countsRows = false;
        previous = value;
        ++numbers;
    }
    // A lone 1 is taken as a score, since one number cannot show a count.
    return numbers > 0 && !(countsRows && numbers > 1);
}

ControlColumns SuggestControlColumns(const CsvTable& table, int maxCovariates)
{
    std::vector<std::string> scores;
    for (size_t c = 0; c < table.header.size(); ++c) {
        // A column is chosen by its name: a blank or repeated one cannot be.
        const std::string& name = table.header[c];
        const bool unique = std::count(table.header.begin(), table.header.end(), name) == 1;
        if (!name.empty() && unique && ColumnHoldsScores(table, c)) scores.push_back(name);
    }
    ControlColumns columns;
    if (scores.size() > 0) columns.y1 = scores[0];
    if (scores.size() > 1) columns.y2 = scores[1];
    for (size_t i = 2; i < scores.size() && static_cast<int>(i) - 2 < maxCovariates; ++i)
        columns.covariates.push_back(scores[i]);
    return columns;
}

} // namespace tarnwick
