/*
 * Recognises the events that would paste into a line edit and hands their text to a callback in
 * place of the edit's own paste. The selection helpers serve such a callback: one records the
 * edit's state for the paste rule, the other puts the accepted value in. Both must see the edit in
 * the same state, with no change to its text or selection in between.
 */
#include "ui/paste_events.hpp"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace tarnwick {

// An empty clipboard still gives an empty text, not nullopt, so the filter takes the event and
// calls the callback with it.
std::optional<QString> PastedText(const QLineEdit* edit, QEvent* event)
{
    if (edit->isReadOnly()) return std::nullopt;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return QGuiApplication::clipboard()->text();
        return std::nullopt;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection where the system keeps one.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection())
            return QGuiApplication::clipboard()->text(QClipboard::Selection);
        return std::nullopt;
    case QEvent::Drop: {
        const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
        if (data && data->hasText()) return data->text();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void PlaceSelection(const QLineEdit* edit, PastePlace& place)
{
    place.text = edit->text().toStdString();
    // Without a selection both ends are the caret. With "45" selected in "0.45" the range is 2 to
    // 4, the end excluded.
    const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    place.selectionFrom = static_cast<size_t>(from);
    place.selectionTo = static_cast<size_t>(from + (edit->hasSelectedText() ? edit->selectedText().size() : 0));
}

void InsertPastedValue(QLineEdit* edit, const PastePlace& place, const PasteOutcome& outcome)
{
    const QString text = QString::fromStdString(outcome.cells.front().text);
    const int at = static_cast<int>(place.selectionFrom);
    if (!edit->hasSelectedText()) edit->setCursorPosition(at);
    // The outcome holds the cell's whole new text, of which only the part from the selection's
    // start to the new caret is inserted. Pasting 7 over the "45" of "0.45" gives "0.7" with the
    // caret at 3, so mid(2, 1) inserts "7". The outcome must hold a cell, so a refusal may not
    // come here.
    edit->insert(text.mid(at, static_cast<int>(outcome.caret) - at));
}

PasteTaker::PasteTaker(QObject* parent, Paste paste) : QObject(parent), paste_(std::move(paste)) {}

bool PasteTaker::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return QObject::eventFilter(watched, event);
    if (const auto pasted = PastedText(edit, event)) {
        paste_(edit, *pasted);
        return true;
    }
    if (event->type() == QEvent::ContextMenu && !edit->isReadOnly()) {
        // The edit's own menu, whose Paste goes in by the paste rule.
        QMenu* menu = edit->createStandardContextMenu();
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* paste = menu->findChild<QAction*>("edit-paste")) {
            // Cuts the action off from the edit's own paste, which would otherwise run as well as
            // the callback.
            paste->disconnect();
            QPointer<QLineEdit> target(edit);
            connect(paste, &QAction::triggered, this, [this, target] {
                if (target) paste_(target, QGuiApplication::clipboard()->text());
            });
        }
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarnwick
