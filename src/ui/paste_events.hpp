#pragma once
// The ways a paste reaches a line edit, so that a window can take each one
// through the paste rule (paste_rules.hpp) instead of the edit's own paste:
// the paste key, the edit's menu, the middle button's selection and a drop.

#include "analysis/paste_rules.hpp"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QEvent;
class QLineEdit;

namespace tarnwick {

// The text `event` pastes into `edit`, or nothing for any other event.
std::optional<QString> PastedText(const QLineEdit* edit, QEvent* event);

// The edit's text and the selection a paste replaces, into `place`.
void PlaceSelection(const QLineEdit* edit, PastePlace& place);
// The one value the paste rule gave, put in at the selection as an edit of
// its own, which Undo takes back.
void InsertPastedValue(QLineEdit* edit, const PastePlace& place, const PasteOutcome& outcome);

// Takes every paste into the line edits it is installed on: `paste(edit,
// text)` is called instead, and the edit's menu offers a Paste that calls it.
class PasteTaker : public QObject {
public:
    using Paste = std::function<void(QLineEdit* edit, const QString& text)>;
    PasteTaker(QObject* parent, Paste paste);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Paste paste_;
};

} // namespace tarnwick
