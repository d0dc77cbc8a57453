/*
 * Filters the key presses of a dialog and its buttons through one shared object, so that a Tab
 * seen by any of them lets a later Enter click the focused button.
 */
#include "ui/enter_after_tab.hpp"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace tarnwick {

namespace {

// On a dialog's buttons and on the dialog itself, which sees the keys no
// button took.
class EnterOnlyAfterTab final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) armed_ = true;
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return QObject::eventFilter(watched, event);
        if (armed_ && !key->isAutoRepeat())
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->click();
        // Enter is swallowed even when nothing was clicked; passed on, it would reach the dialog's
        // own handling, which presses the default button.
        return true;
    }

private:
    bool armed_ = false;
};

} // namespace

void PressByEnterOnlyAfterTab(QWidget* dialog, const QList<QAbstractButton*>& buttons)
{
    // The dialog is the filter's parent and deletes it, so the caller has nothing to keep.
    auto* filter = new EnterOnlyAfterTab(dialog);
    dialog->installEventFilter(filter);
    for (QAbstractButton* button : buttons) button->installEventFilter(filter);
}

} // namespace tarnwick
