// Pastes into the worksheet's sample size and grid, by the paste rule.

#include "ui/worksheet.hpp"

#include "analysis/paste_rules.hpp"
#include "frontend/message_port.hpp"
#include "ui/paste_events.hpp"
#include "ui/worksheet_internals.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

namespace tarnwick {

using namespace worksheet_internals;

// The place is gathered first, JudgePaste decides on it, and only then does the worksheet change.
// A refusal leaves every text as it was, while a warning is told after the pasted text is in
// place.
void TfrmTemplate::PasteInto(QLineEdit* edit, const QString& text)
{
    // Only a grid cell's editor carries this property; for the sample size field it is invalid,
    // and row and column stay 0.
    const QVariant gridColumn = edit->property("gridColumn");
    PastePlace place;
    place.inGrid = gridColumn.isValid();
    place.row = place.inGrid ? grdData_->currentRow() : 0;
    place.column = place.inGrid ? gridColumn.toInt() : 0;
    place.gridRows = grdData_->rowCount();
    PlaceSelection(edit, place);
    // A name still being edited is read from its editor, because the grid's item holds the old
    // text until the editor is committed.
    for (int r = 0; r < grdData_->rowCount(); ++r) {
        const bool editing = place.inGrid && r == place.row && place.column == 1;
        place.names.push_back(Std(editing ? edit->text() : grdData_->item(r, 1)->text()));
    }
    const PasteOutcome outcome = JudgePaste(Std(text), place);
    const int row = place.row, column = place.column;
    auto tell = [this, edit, row, column, inGrid = place.inGrid](const Message& message) {
        // The message runs later, when a cell's editor may already be deleted; the QPointer is
        // null by then instead of dangling.
        QPointer<QLineEdit> field(edit);
        // Queued, so the message box opens from the event loop after this paste has been handled,
        // not in the middle of it.
        QMetaObject::invokeMethod(
            this,
            [this, field, row, column, inGrid, message] {
                ShowMessage(message);
                if (inGrid) ReturnToCell(row, column);
                else if (field) field->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    };
    if (outcome.refusal) {
        QApplication::beep();
        tell(*outcome.refusal);
        return;
    }
    if (outcome.cells.size() == 1) {
        InsertPastedValue(edit, place, outcome);
    } else {
        for (const PastedCell& cell : outcome.cells) {
            const QString cellText = QString::fromStdString(cell.text);
            // The cell being edited is set through its editor, whose text would otherwise
            // overwrite the item's when it is committed.
            if (cell.row == row && cell.column == column) edit->setText(cellText);
            else grdData_->item(cell.row, cell.column)->setText(cellText);
        }
    }
    if (outcome.warning) tell(*outcome.warning);
}

} // namespace tarnwick
