#include "summary_worksheet.hpp"

#include <cstdio>

std::string ImportedCellText(double value)
{
    for (int decimals = 4; decimals >= 0; --decimals) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        std::string text = buffer;
        if (text.size() > 6) continue;
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        return text == "-0" ? "0" : text;
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

void PlaceControlSummary(const ControlSummary& s, WorksheetRecord& w)
{
    const int k = static_cast<int>(s.names.size());
    w.fieldTexts[0] = std::to_string(k - 2);
    w.fieldTexts[1] = std::to_string(s.N);
    w.ResizeGrid(k);
    w.exactCells.clear();
    w.correlations = tStoredMatrix::Identity();
    for (int v = 0; v < k; ++v) {
        const auto i = static_cast<size_t>(v);
        w.grid[i][1] = s.names[i];
        const double stats[2] = {static_cast<double>(s.means[i]), static_cast<double>(s.sds[i])};
        for (int c = 0; c < 2; ++c) {
            w.grid[i][static_cast<size_t>(2 + c)] = ImportedCellText(stats[c]);
            w.exactCells[{v, 2 + c}] = stats[c];
        }
        for (int u = 0; u < k; ++u) w.correlations(v + 1, u + 1) = static_cast<double>(s.corr[i][static_cast<size_t>(u)]);
    }
    w.controlsSource = ControlsSourceLine(s);
}
