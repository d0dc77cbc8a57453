#include "outputs/inputs_file.hpp"

#include "analysis/correlation_cells.hpp"
#include "analysis/request.hpp"
#include "frontend/message_port.hpp"
#include "numlib/report_lines.hpp"
#include "outputs/inputs_location.hpp"
#include "outputs/run_status.hpp"

namespace tarnwick {

namespace {

// The matrix dialog's rules for a restored matrix: the lower triangle
// mirrored into a full symmetric matrix, each cell taken as the dialog takes
// it when shown as restored. A zero the file holds was kept by the user when
// it was saved. On refusal, its message is shown, and `row` and `column` are
// the refused cell.
bool AcceptRestoredMatrix(tStoredMatrix& corr, int n, int& row, int& column)
{
    for (int c = 1; c <= n; ++c)
        for (int r = c; r <= n; ++r) {
            row = r;
            column = c;
            // The restore fills the upper half: row c, column r.
            CorrelationCell cell;
            cell.seeded = corr(c, r);
            cell.text = cell.seededText = CorrelationCellText(cell.seeded);
            cell.row = r;
            cell.column = c;
            cell.zeroKept = true;
            const CellJudgement judgement = JudgeCorrelationCell(cell);
            if (judgement.verdict == CellVerdict::Refused) {
                ShowMessage(judgement.message);
                return false;
            }
            corr(r, c) = judgement.value;
            corr(c, r) = judgement.value;
        }
    return true;
}

// A note given with line breaks (CR LF, LF or a lone CR) is several lines of
// the notes box.
void AddNoteLines(const std::string& note, std::vector<std::string>& lines)
{
    std::string line;
    for (size_t i = 0; i < note.size(); ++i) {
        if (note[i] == '\r' || note[i] == '\n') {
            if (note[i] == '\r' && i + 1 < note.size() && note[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += note[i];
        }
    }
    lines.push_back(line);
}

// Reads the inputs file into `worksheet`; a status other than kExitDone when
// it is missing, unreadable, damaged or incomplete, with the reason shown.
int LoadInputs(const std::string& path, const std::string& file, WorksheetRecord& worksheet, RestoreDetails& details,
               std::ostream& err)
{
    std::string loadError;
    switch (LoadPreviousData(path, worksheet, loadError, details)) {
    case LoadOutcome::NoFile:
        ShowMessage(MsgType::Error, "Cannot find the inputs file " + file);
        return kExitFile;
    case LoadOutcome::Damaged:
        ShowMessage(MsgType::Error, loadError);
        if (details.faultLine == 0) return kExitFile; // not read at all
        err << "Where: " << FaultLocation(file, details, worksheet) << '\n';
        return kExitRefused;
    case LoadOutcome::Loaded: break;
    }
    if (const auto incomplete = IncompleteInputsMessage(details, file)) {
        ShowMessage(*incomplete);
        return kExitRefused;
    }
    return kExitDone;
}

} // namespace

int PrepareInputs(const std::string& path, const std::string& file, const InputsChoices& choices,
                  PreparedInputs& prepared, std::ostream& err)
{
    WorksheetRecord& worksheet = prepared.worksheet;
    RestoreDetails& details = prepared.details;
    if (const int status = LoadInputs(path, file, worksheet, details, err); status != kExitDone) return status;

    worksheet.prior = choices.prior;
    worksheet.limit = choices.limit;
    worksheet.tasks = choices.tasks;
    for (const std::string& note : choices.notes) AddNoteLines(note, worksheet.notes);

    const ValidationOutcome& valid = prepared.valid = ValidateInputs(worksheet);
    if (!valid.passed) {
        ShowMessage(*valid.refusal);
        const std::string where =
            valid.focus == FocusTarget::GridCell
                ? GridCellLocation(file, details, worksheet, valid.row, valid.column)
                : FieldLocation(file, details, valid.focus == FocusTarget::Field1 ? 1 : 2);
        err << "Where: " << where << '\n';
        return kExitRefused;
    }
    int row = 0, column = 0;
    if (!AcceptRestoredMatrix(worksheet.correlations, valid.m + 2, row, column)) {
        err << "Where: " << CorrelationLocation(file, details, worksheet, row, column) << '\n';
        return kExitRefused;
    }
    return kExitDone;
}

} // namespace tarnwick
