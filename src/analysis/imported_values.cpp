#include "analysis/imported_values.hpp"

namespace tarnwick {

void KeepImportedValues(WorksheetRecord& record, const ImportedValues& imported)
{
    const int rows = static_cast<int>(record.grid.size());
    bool allAsImported = true;
    for (const auto& [cell, shown] : imported.cells) {
        const auto [row, column] = cell;
        if (row < rows && record.grid[static_cast<size_t>(row)][static_cast<size_t>(column)] == shown.first)
            record.exactCells[cell] = shown.second;
        else
            allAsImported = false;
    }
    if (imported.source.empty() || !allAsImported || static_cast<int>(imported.cells.size()) != 2 * rows) return;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= rows; ++j)
            if (record.correlations(i, j) != imported.correlations(i, j)) return;
    record.controlsSource = imported.source;
}

} // namespace tarnwick
