/*
 * Fills, resizes and strips the worksheet's texts, with the grid's row order deciding which
 * variable a row holds: the two tasks first, then the covariates.
 */
#include "analysis/worksheet_record.hpp"

#include <iterator>

namespace tarnwick {

const char* DefaultRowName(int row)
{
    static const char* const names[] = {"Y1", "Y2", "Cov 1", "Cov 2", "Cov 3", "Cov 4", "Cov 5"};
    return row >= 0 && row < 7 ? names[row] : "";
}

WorksheetRecord WorksheetRecord::Empty(int rows)
{
    WorksheetRecord r;
    r.ResizeGrid(rows);
    return r;
}

void WorksheetRecord::ResizeGrid(int rows)
{
    const size_t old = grid.size();
    // Shrinking drops rows from the end, and the loop below then has nothing to do.
    grid.resize(static_cast<size_t>(rows < 0 ? 0 : rows));
    for (size_t i = old; i < grid.size(); ++i) {
        grid[i][0] = std::to_string(i + 1);
        grid[i][1] = DefaultRowName(static_cast<int>(i));
    }
}

std::array<std::string, 2> TaskNames(const WorksheetRecord& record)
{
    std::array<std::string, 2> names;
    // With fewer than two rows, the names left over stay empty.
    for (size_t i = 0; i < names.size() && i < record.grid.size(); ++i) names[i] = record.grid[i][1];
    return names;
}

WorksheetRecord ControlSampleOnly(WorksheetRecord record)
{
    for (auto& row : record.grid) row[kCaseScoreColumn].clear();
    // Exact values stand in for texts in a request, so clearing the texts alone would leave the
    // scores behind.
    for (auto it = record.exactCells.begin(); it != record.exactCells.end();)
        it = it->first.second == kCaseScoreColumn ? record.exactCells.erase(it) : std::next(it);
    record.notes.clear();
    return record;
}

} // namespace tarnwick
