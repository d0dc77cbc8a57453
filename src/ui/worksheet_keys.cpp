// The worksheet's keys: the rules each typed key meets in the fields, the
// grid's cells and the notes, and the edits no key filter saw.

#include "ui/worksheet.hpp"

#include "analysis/readers.hpp"
#include "analysis/summary_worksheet.hpp"
#include "analysis/worksheet_captions.hpp"
#include "frontend/message_port.hpp"
#include "ui/input_rules.hpp"
#include "ui/worksheet_internals.hpp"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>

namespace tarnwick {

using namespace worksheet_internals;

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdData_ && event->type() == QEvent::FocusIn) {
        // Entered by Tab at the first cell, by Shift+Tab at the last.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason) grdData_->setCurrentCell(0, 1);
        if (reason == Qt::BacktabFocusReason) grdData_->setCurrentCell(grdData_->rowCount() - 1, GridColumnCount - 1);
        return QWidget::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::KeyPress;
    const bool release = event->type() == QEvent::KeyRelease;
    if (!press && !release) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);

    auto* edit = qobject_cast<QLineEdit*>(watched);
    const QVariant gridColumn = watched->property("gridColumn");
    const bool numericField = edit && edit != fields_[0] && std::find(fields_.begin(), fields_.end(), edit) != fields_.end();
    const bool numericCell = edit && gridColumn.isValid() && gridColumn.toInt() >= 2;
    // Editing shortcuts (select all, copy, cut, paste, undo) and accelerators
    // are no typed characters: what they change is checked as an edit.
    const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);

    if (!key->isAutoRepeat()) {
        if (press) pressedIn_[key->key()] = watched;
        if (release) {
            const auto it = pressedIn_.find(key->key());
            const bool pressedHere = it != pressedIn_.end() && it->second == watched;
            if (it != pressedIn_.end()) pressedIn_.erase(it);
            if (!pressedHere) {
                if (numericField || numericCell) keyInProgress_ = shortcutInProgress_ = false;
                return QWidget::eventFilter(watched, event);
            }
        }
    }

    if (press && edit && gridColumn.isValid() && gridColumn.toInt() == 1) NameKeyPressed(edit, *key);
    // Whether a message came with this key's change is this key's own affair.
    if (press && watched == fields_[0]) messageDuringChange_ = false;
    if (numericField || numericCell) {
        keyInProgress_ = press;
        shortcutInProgress_ = press && shortcut;
    }
    if (press && (numericField || numericCell)) textAtPress_ = edit->text();
    if (press && (numericField || numericCell) && !shortcut && TypesCharacter(key->text())) {
        const QChar typed = key->text().at(0);
        const QChar accepted = NumericKeyToInsert(typed);
        if (accepted.isNull()) {
            if (numericCell) {
                WarnThenReturnToCell(WarnRefusedKey, grdData_->currentRow(), gridColumn.toInt());
            } else {
                WarnRefusedKey();
            }
            return true;
        }
        if (accepted != typed) {
            edit->insert(QString(accepted));
            return true;
        }
        return false;
    }
    if (release) {
        // The length rules judge what a key typed: a key that changed nothing
        // (an arrow, End, an accelerator) leaves an imported or restored
        // value that is longer than a typed one as it is.
        const bool changed = edit && edit->text() != textAtPress_;
        if (watched == fields_[0]) txtInput1KeyUp();
        else if (numericField) {
            if (changed) NumericFieldKeyUp(edit);
        } else if (edit && gridColumn.isValid()) {
            if (changed) grdDataKeyUp(edit, gridColumn.toInt());
        }
        else if (watched == memoComments_) memoCommentsKeyUp(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTemplate::txtInput1Change()
{
    const std::string text = Std(fields_[0]->text());
    const NumberReading reading = ParseNumericText(text);
    if (reading.Refused()) ShowMessage(*reading.refusal);
    const CovariateCountVerdict verdict = JudgeCovariateCount(text, reading.value);
    if (verdict.message) ShowMessage(*verdict.message);
    if (verdict.gridRows) {
        SetGridRowCount(*verdict.gridRows);
        SizeGrid();
    }
    // A message box takes the key's release: the release rule does not run
    // for this keystroke.
    messageDuringChange_ = reading.Refused() || verdict.message.has_value();
}

void TfrmTemplate::txtInput1KeyUp()
{
    if (messageDuringChange_) {
        messageDuringChange_ = false;
        return;
    }
    const NumberReading reading = ParseNumericText(Std(fields_[0]->text()));
    if (reading.Refused()) ShowMessage(*reading.refusal);
    if (CovariateCountAboveLimit(reading.value)) {
        ShowMessage(GridLimitMessage());
        fields_[0]->setText(QString::fromStdString(GridLimitText()));
        fields_[0]->selectAll();
    }
}

void TfrmTemplate::txtInput1Exit()
{
    if (grdData_->isVisible()) SetCurrentCell(1, 0);
}

void TfrmTemplate::NumericFieldKeyUp(QLineEdit* field)
{
    if (field->text().size() > kMaxEntryLength) {
        field->setText(TruncateEntry(field->text()));
        field->selectAll();
    }
}

void TfrmTemplate::NumericFieldEdited(QLineEdit* field)
{
    bool refused = false;
    const QString kept = KeepNumericCharacters(field->text(), refused);
    if (refused) {
        if (field->isUndoAvailable()) field->undo();
        else field->setText(kept);
        WarnRefusedKey();
    }
    // A typed key meets the length rule at its release; a paste, by shortcut
    // or with the mouse, meets it now.
    if (!keyInProgress_ || shortcutInProgress_) NumericFieldKeyUp(field);
}

void TfrmTemplate::grdDataKeyUp(QLineEdit* editor, int column)
{
    const QString text = editor->text();
    const int row = grdData_->currentRow();
    if (column >= 2 && text.size() > kMaxEntryLength) {
        editor->setText(text.left(kMaxEntryLength));
        WarnThenReturnToCell(WarnOverLongEntry, row, column);
    }
}

void TfrmTemplate::NameKeyPressed(QLineEdit* editor, const QKeyEvent& key)
{
    const int before = static_cast<int>(editor->text().size());
    const int after = before - static_cast<int>(editor->selectedText().size()) + CharactersInserted(key);
    const int row = grdData_->currentRow();
    if (!NameKeyWarns(before, after, nameWarnedRow_ == row)) return;
    nameWarnedRow_ = row;
    WarnThenReturnToCell(WarnOverLongEntry, row, 1);
}

void TfrmTemplate::GridCellEdited(QLineEdit* editor, int column)
{
    if (column < 2) return;
    bool refused = false;
    QString text = KeepNumericCharacters(editor->text(), refused);
    // An edit no rule saw coming (an input method's, say) that brings a
    // refused character is undone whole: no number is made by dropping it.
    if (refused && editor->isUndoAvailable()) {
        editor->undo();
        WarnThenReturnToCell(WarnRefusedKey, grdData_->currentRow(), column);
        return;
    }
    // A key the filter passed has already been checked; a shortcut's or the
    // mouse's paste gets the length rule here, as its release may go elsewhere.
    const bool cut = (!keyInProgress_ || shortcutInProgress_) && text.size() > kMaxEntryLength;
    if (cut) text = text.left(kMaxEntryLength);
    if (text != editor->text()) editor->setText(text);
    const int row = grdData_->currentRow();
    if (refused) WarnThenReturnToCell(WarnRefusedKey, row, column);
    if (cut) WarnThenReturnToCell(WarnOverLongEntry, row, column);
}

void TfrmTemplate::NotesChanged()
{
    QString text = memoComments_->toPlainText();
    const int excess = static_cast<int>(text.size()) - kMaxNotesLength;
    if (excess > 0) {
        // Only the end of what was just typed or pasted is dropped, as a
        // length limit would: the notes already there stay whole.
        const int cursor = memoComments_->textCursor().position();
        const int inserted = static_cast<int>(text.size() - notesBefore_.size());
        const int from = std::max(cursor - std::min(excess, inserted), 0);
        text.remove(from, excess);
        QSignalBlocker block(memoComments_);
        memoComments_->setPlainText(text);
        QTextCursor c = memoComments_->textCursor();
        c.setPosition(std::min(from, static_cast<int>(text.size())));
        memoComments_->setTextCursor(c);
    }
    notesBefore_ = memoComments_->toPlainText();
    // A line that wraps needs the taller box as much as a line break does.
    if (memoComments_->hasFocus() && NotesNeedMoreThanOneLine())
        memoComments_->resize(memoComments_->width(), kNotesActiveHeight);
}

bool TfrmTemplate::NotesNeedMoreThanOneLine() const
{
    int lines = 0;
    for (QTextBlock block = memoComments_->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    return lines > 1;
}

void TfrmTemplate::memoCommentsEnter()
{
    if (NotesNeedMoreThanOneLine()) memoComments_->resize(memoComments_->width(), kNotesActiveHeight);
}

void TfrmTemplate::memoCommentsExit()
{
    memoComments_->resize(memoComments_->width(), kNotesIdleHeight);
}

void TfrmTemplate::memoCommentsKeyUp(int key)
{
    if (NotesNeedMoreThanOneLine() || key == Qt::Key_Return || key == Qt::Key_Enter)
        memoComments_->resize(memoComments_->width(), kNotesActiveHeight);
}

} // namespace tarnwick
