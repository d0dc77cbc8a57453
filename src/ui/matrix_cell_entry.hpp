#pragma once
// How a cell of the correlation matrix dialog takes input: a click enters it
// as Tab does, a key that would make it too long is refused with the length
// warning, and a paste goes in whole or not at all.

#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QKeyEvent;
class QLineEdit;

namespace tarnwick {

// Gives the cell the focus with its text selected, so the user sees which
// entry to correct.
void FocusCell(QLineEdit* cell);

// A paste into a cell goes in whole or not at all: the cell's length limit
// would cut it into another correlation.
void PasteIntoCell(QLineEdit* cell, const QString& text);

// A cell is entered as a spreadsheet's is: a click into a cell that does not
// have the focus selects its whole text, as Tab does, so that typing replaces
// it. A key that would make the entry longer than six characters is refused
// with the length warning, never dropped unseen; the keys that follow it
// before the warning has been seen are refused with it. One filter serves
// every cell it is installed on.
class tCellEntry final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The click gives the focus before the cell sees its button go down: the
    // press, and a drag from it, would then place the caret.
    bool EnterByClick(QLineEdit* cell, QEvent* event);
    bool RefuseOverLongKey(QLineEdit* cell, const QKeyEvent& key);

    QPointer<QLineEdit> entering_; // the cell a click is entering, until its button is up
    bool warning_ = false; // a refused key's warning is on its way or open
};

} // namespace tarnwick
