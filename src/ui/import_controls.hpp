#pragma once
// Import Controls: the dialog that chooses, among a CSV file's columns, the
// columns of Y1, Y2 and the covariates.

#include "analysis/control_summary.hpp"

#include <QString>

#include <optional>

class QWidget;

namespace tarnwick {

// Shows the dialog, prefilled with the file's columns of scores in their
// order (Y1, Y2, then the covariates while there are such columns), a column
// chosen in one box not offered in the others; nothing when cancelled. The
// covariates are the chosen ones in order.
std::optional<ControlColumns> ChooseControlColumns(QWidget* parent, const CsvTable& table, const QString& fileName);

} // namespace tarnwick
