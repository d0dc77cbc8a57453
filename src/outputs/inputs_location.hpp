#pragma once
// Where in the inputs file a refused value is: one line for the tool's
// messages, "FILE line L: what the value stands for".

#include "analysis/saved_inputs.hpp"
#include "analysis/worksheet_record.hpp"

#include <string>

namespace tarnwick {

// A value the restore read: field 1..SavedInputCount.
std::string FieldLocation(const std::string& file, const RestoreDetails& details, int field);
// The grid cell of row `row` (from 0) and column `column` (1 name, 2 mean, 3 SD, 4 score).
std::string GridCellLocation(const std::string& file, const RestoreDetails& details, const WorksheetRecord& worksheet,
                             int row, int column);
// The correlation of variables i and k (from 1, either order).
std::string CorrelationLocation(const std::string& file, const RestoreDetails& details,
                                const WorksheetRecord& worksheet, int i, int k);
// The whole correlation matrix of `n` variables.
std::string MatrixLocation(const std::string& file, const RestoreDetails& details, int n);
// The fault that stopped a damaged restore.
std::string FaultLocation(const std::string& file, const RestoreDetails& details, const WorksheetRecord& worksheet);

} // namespace tarnwick
