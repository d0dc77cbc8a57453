#pragma once
// Enter presses a dialog's button only once the user has moved to it with
// Tab: an Enter meant for the window before, typed twice or held, or typed
// while the dialog was still to come, never answers it. Space on the focused
// button, a click and the buttons' letters work as ever.

#include <QList>

class QAbstractButton;
class QWidget;

namespace tarnwick {

// Applies the rule to the `buttons` of `dialog`: Enter presses the focused
// one only after Tab or Shift+Tab has been pressed in the dialog, and
// presses nothing else. Autorepeat never presses.
void PressByEnterOnlyAfterTab(QWidget* dialog, const QList<QAbstractButton*>& buttons);

} // namespace tarnwick
