#pragma once
// A saved-inputs file, from the file to a validated worksheet, as the tool
// and every front end that runs its road read it: what is refused before any
// analysis runs, with the reason shown and where it is.

#include "analysis/request.hpp"
#include "analysis/saved_inputs.hpp"
#include "analysis/worksheet_record.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace tarnwick {

// What a run takes beside the file.
struct InputsChoices {
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    std::vector<std::string> notes; // each may hold line breaks
    TaskChoices tasks;
};

struct PreparedInputs {
    WorksheetRecord worksheet; // with the options' prior, limit and notes
    RestoreDetails details;
    ValidationOutcome valid;
};

// Restores the inputs file at `path` (`file` names it in messages), then
// validates it and accepts its matrix as the worksheet and the matrix dialog
// would. Returns kExitDone, or the status of the refusal: its message is
// shown and, when a value is at fault, a line "Where: ..." goes to `err`.
int PrepareInputs(const std::string& path, const std::string& file, const InputsChoices& choices,
                  PreparedInputs& prepared, std::ostream& err);

} // namespace tarnwick
