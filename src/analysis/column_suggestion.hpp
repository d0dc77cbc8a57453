#pragma once
// The columns an import first offers for Y1, Y2 and the covariates: the
// table's columns of numbers, in their order, each at most once.

#include "analysis/control_summary.hpp"
#include "analysis/csv_table.hpp"

namespace tarnwick {

// Whether column `column` holds scores: at least one number, and every
// other cell missing (empty, NA or .). A column that counts the rows (0 or 1,
// then up by one from row to row, none missing) numbers them; it holds no
// scores.
bool ColumnHoldsScores(const CsvTable& table, size_t column);

// Y1 and Y2 from the first two columns of scores (of those with a name of
// their own), then up to
// `maxCovariates` covariates from the next ones. A choice is left empty
// where the table has no further column of scores.
ControlColumns SuggestControlColumns(const CsvTable& table, int maxCovariates);

} // namespace tarnwick
