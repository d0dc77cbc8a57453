#pragma once
// Values the worksheet knows more precisely than its texts show: the means
// and SDs an import computed from raw scores (or a restore read at full
// precision), with the text each cell showed for them, and the import's line
// for the report and its correlations.

#include "analysis/worksheet_record.hpp"

#include <map>
#include <string>
#include <utility>

namespace tarnwick {

struct ImportedValues {
    // (row, column) -> the text the cell showed and the value behind it.
    std::map<std::pair<int, int>, std::pair<std::string, double>> cells;
    std::string source; // ControlsSourceLine of the import; empty after a restore
    tStoredMatrix correlations = tStoredMatrix::Identity();
};

// Gives `record` (its texts and correlations as they are now) the exact
// values that still stand: each cell whose text is still the one shown; and
// the report's raw-data line while every imported cell and every correlation
// of the record's variables are as imported.
void KeepImportedValues(WorksheetRecord& record, const ImportedValues& imported);

} // namespace tarnwick
