#pragma once
// Import Controls' words, for every front end: the column dialog's title,
// introduction and choices, the columns it first offers, and the messages
// of a file that cannot be imported.

#include "analysis/csv_table.hpp"
#include "analysis/messages.hpp"

#include <string>
#include <vector>

namespace tarnwick {

inline constexpr const char* kImportTitle = "Import Controls";
// The choice of no column, for a covariate.
inline constexpr const char* kNoColumnChoice = "(none)";

// "Columns of FILE for each variable (ROWS rows):"
std::string ImportIntro(const std::string& fileName, size_t rows);
// The label of choice k: 0 the first task, 1 the second, then covariate k - 1;
// "&" marks the accelerator's letter.
std::string ImportChoiceLabel(int k);

// The header index each choice starts from (Y1, Y2, then kMaxCovariates
// covariates), -1 for none: the table's columns of scores in their order,
// and for the tasks columns of their own even where the file has fewer
// columns of scores than the two tasks need.
std::vector<int> ImportPresets(const CsvTable& table);

Message ScoresFileUnreadableMessage(const std::string& shownPath, const std::string& reason);
// Whose scores a file holds: the controls' (Import Controls) or a series' cases.
enum class ScoresFileKind { Controls, Cases };
Message ScoresFileTooLargeMessage(const std::string& shownPath, ScoresFileKind kind = ScoresFileKind::Controls);
// A file not read as a table: one that is not text is said not to be a
// table of scores at all.
Message NotCsvMessage(const std::string& shownPath, const CsvError& error);

} // namespace tarnwick
