/*
 * Puts a control sample's computed summary into the worksheet record, replacing both counts, the
 * names, means, SDs and correlations. The case's scores survive only if the grid already lists the
 * same variables in the same order.
 */
#include "analysis/summary_worksheet.hpp"

#include "analysis/imported_cell_text.hpp"

namespace tarnwick {

bool GridNamesVariables(const WorksheetRecord& w, const std::vector<std::string>& names)
{
    if (w.grid.size() != names.size()) return false;
    for (size_t v = 0; v < names.size(); ++v)
        if (w.grid[v][1] != names[v]) return false;
    return true;
}

void PlaceControlSummary(const ControlSummary& s, WorksheetRecord& w)
{
    constexpr int kScoreColumn = 4;
    // Decided before anything is overwritten: once the new names are in the grid, the comparison
    // could no longer tell a change.
    const bool scoresStand = GridNamesVariables(w, s.names);
    if (!scoresStand)
        for (auto& row : w.grid) row[kScoreColumn].clear();
    const int k = static_cast<int>(s.names.size());
    // The names include the two tasks, so 5 names mean 3 covariates.
    w.fieldTexts[0] = std::to_string(k - 2);
    w.fieldTexts[1] = std::to_string(s.N);
    w.ResizeGrid(k);
    // Scores that stand keep the exact values behind their shown texts.
    std::erase_if(w.exactCells, [&](const auto& cell) { return !scoresStand || cell.first.second != kScoreColumn; });
    w.correlations = tStoredMatrix::Identity();
    for (int v = 0; v < k; ++v) {
        const auto i = static_cast<size_t>(v);
        w.grid[i][1] = s.names[i];
        const double stats[2] = {static_cast<double>(s.means[i]), static_cast<double>(s.sds[i])};
        for (int c = 0; c < 2; ++c) {
            w.grid[i][static_cast<size_t>(2 + c)] = ExactValueCellText(stats[c]);
            // The cell holds a text; the double itself is kept under its row and column, both
            // counted from 0.
            w.exactCells[{v, 2 + c}] = stats[c];
        }
        // The matrix counts from 1, the summary from 0. Both halves are filled, and rows beyond k
        // keep the identity.
        for (int u = 0; u < k; ++u) w.correlations(v + 1, u + 1) = static_cast<double>(s.corr[i][static_cast<size_t>(u)]);
    }
    w.controlsSource = ControlsSourceLine(s);
}

} // namespace tarnwick
