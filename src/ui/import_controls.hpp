#pragma once
// Import Controls: the dialog that chooses, among a CSV file's columns, the
// columns of Y1, Y2 and the covariates, and the texts the worksheet shows for
// the imported means and SDs.

#include "control_summary.hpp"

#include <QString>

#include <optional>

class QWidget;

inline constexpr int kMaxImportedCovariates = 5;

// Shows the dialog, prefilled by position (the first column for Y1, the
// second for Y2, the next ones for the covariates while there are columns);
// nothing when cancelled. The covariates are the chosen ones in order.
std::optional<ControlColumns> ChooseControlColumns(QWidget* parent, const CsvTable& table, const QString& fileName);

// A value as a grid cell shows it: the most decimals that fit in six
// characters (the value itself is kept at full precision behind the text).
QString ImportedCellText(double value);
