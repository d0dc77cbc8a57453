/*
 * Filters the events of matrix cells and carries out pastes into them. Key presses go to the
 * length check and other events to a small state machine that follows one mouse click from focus
 * to button release. Returning true from the filter keeps an event from the cell. Warnings are
 * queued to the event loop, so no modal box opens in the middle of an event.
 */
#include "ui/matrix_cell_entry.hpp"

#include "analysis/paste_rules.hpp"
#include "analysis/typing_rules.hpp"
#include "frontend/message_port.hpp"
#include "ui/input_rules.hpp"
#include "ui/paste_events.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace tarnwick {

void FocusCell(QLineEdit* cell)
{
    cell->setFocus(Qt::OtherFocusReason);
    cell->selectAll();
}

void PasteIntoCell(QLineEdit* cell, const QString& text)
{
    PastePlace place;
    place.inMatrix = true;
    PlaceSelection(cell, place);
    const PasteOutcome outcome = JudgePaste(text.toStdString(), place);
    if (outcome.refusal) {
        QApplication::beep();
        // The cell as context drops the queued call if the cell is destroyed before it runs; the
        // guarded pointer covers its destruction while the message box is open.
        QPointer<QLineEdit> target(cell);
        const Message refusal = *outcome.refusal;
        // Shown from the event loop, once the key or the menu is done with the cell.
        QMetaObject::invokeMethod(
            cell,
            [target, refusal] {
                ShowMessage(refusal);
                if (target) FocusCell(target);
            },
            Qt::QueuedConnection);
        return;
    }
    InsertPastedValue(cell, place, outcome);
}

bool tCellEntry::eventFilter(QObject* watched, QEvent* event)
{
    auto* cell = qobject_cast<QLineEdit*>(watched);
    if (!cell || cell->isReadOnly()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) return RefuseOverLongKey(cell, *static_cast<QKeyEvent*>(event));
    return EnterByClick(cell, event);
}

bool tCellEntry::EnterByClick(QLineEdit* cell, QEvent* event)
{
    // Only a click that brings the focus sets entering_, so a click into a cell that already has
    // it passes through and places the caret as usual. While entering_ is set, press, move and
    // release are swallowed, since the line edit would otherwise replace the selection with a
    // caret or a drag.
    switch (event->type()) {
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) entering_ = cell;
        return false;
    case QEvent::FocusOut:
        if (entering_ == cell) entering_ = nullptr;
        return false;
    case QEvent::MouseButtonPress:
        if (entering_ != cell) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            entering_ = nullptr; // the middle button's paste, a menu
            return false;
        }
        cell->selectAll();
        return true;
    case QEvent::MouseMove:
        return entering_ == cell;
    case QEvent::MouseButtonRelease:
        if (entering_ != cell) return false;
        entering_ = nullptr;
        return true;
    default:
        return false;
    }
}

bool tCellEntry::RefuseOverLongKey(QLineEdit* cell, const QKeyEvent& key)
{
    const int inserted = CharactersInserted(key);
    // Tested before warning_, so backspace, Tab and shortcuts still work while a warning is
    // pending.
    if (inserted == 0) return false;
    if (warning_) return true;
    const int length = static_cast<int>(cell->text().size());
    // Selected characters count as replaced: one key typed into six characters with two selected
    // leaves five and is let through, but with none selected it would make seven.
    if (!KeyOverrunsEntry(length, static_cast<int>(cell->selectedText().size()), inserted)) return false;
    warning_ = true;
    QPointer<QLineEdit> target(cell);
    // Shown from the event loop, once the key is done with the cell; the
    // cell keeps its text and caret.
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            WarnOverLongEntry();
            warning_ = false;
            if (target) target->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace tarnwick
