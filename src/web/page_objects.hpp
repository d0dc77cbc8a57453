#pragma once
// The page's values as the core takes and gives them: messages as {type,
// text}, a worksheet as a plain object (see page_api.cpp), bytes as a
// Uint8Array, a figure's data for the page to draw.

#include "analysis/csv_table.hpp"
#include "analysis/import_texts.hpp"
#include "analysis/messages.hpp"
#include "analysis/request.hpp"
#include "analysis/worksheet_record.hpp"
#include "figures/figure_data.hpp"

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

emscripten::val MessageObject(const Message& message);
// An outcome that is only a refusal: {message}.
emscripten::val RefusalObject(const Message& refusal);
emscripten::val MessageArray(const std::vector<Message>& messages);
emscripten::val StringArray(const std::vector<std::string>& texts);
// A string, or empty for undefined or null.
std::string Text(const emscripten::val& value);
WorksheetRecord RecordFromObject(const emscripten::val& object);
emscripten::val RecordObject(const WorksheetRecord& record);
emscripten::val Bytes(const std::string& bytes);
emscripten::val FigureObject(const CaseFigureData& figure);
// A validation's outcome: {passed, m, N, focus, column, row, messages}.
emscripten::val ValidationObject(const ValidationOutcome& valid);
// A file of scores (the controls', or a series' cases) as a table, or the
// message that refuses it.
std::optional<CsvTable> ReadScoresFile(const std::string& bytes, const std::string& name, ScoresFileKind kind,
                                       Message& refusal);

} // namespace tarnwick
