#include "analysis/imported_values.hpp"

namespace tarnwick {

void KeepImportedValues(WorksheetRecord& record, const ImportedValues& imported)
{
    const int rows = static_cast<int>(record.grid.size());
    // The raw-data line speaks of the controls' means and SDs; a case's exact
    // score, kept through an import, is not part of it.
    int summaryCells = 0;
    bool allAsImported = true;
    for (const auto& [cell, shown] : imported.cells) {
        const auto [row, column] = cell;
        const bool stands =
            row < rows && record.grid[static_cast<size_t>(row)][static_cast<size_t>(column)] == shown.first;
        if (stands) record.exactCells[cell] = shown.second;
        if (column == 2 || column == 3) {
            ++summaryCells;
            allAsImported = allAsImported && stands;
        }
    }
    if (imported.source.empty() || !allAsImported || summaryCells != 2 * rows) return;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= rows; ++j)
            if (record.correlations(i, j) != imported.correlations(i, j)) return;
    record.controlsSource = imported.source;
}

} // namespace tarnwick
