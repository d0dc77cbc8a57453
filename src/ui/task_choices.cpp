/*
 * A panel of check boxes that asks for a report on each task and which direction of score is
 * impaired, kept in an INI file between runs. The check boxes themselves hold the state: Choices()
 * reads it from them, Restore() sets them from the file and Keep() writes all of them back after a
 * toggle. The constructor restores before it connects the signals, so loading the settings does
 * not write them again.
 */
#include "ui/task_choices.hpp"

#include "analysis/worksheet_captions.hpp"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSettings>
#include <QShortcut>

namespace tarnwick {

namespace {

constexpr int kRowHeight = 22;
constexpr int kRowSpacing = 24; // as the radio groups' rows
constexpr int kTaskBoxWidth = 150;
constexpr int kTaskIndent = 20;

// Names in the user's saved settings: changing one makes earlier choices read as unset. The index
// into kHighKeys is the task's index in highImpaired_.
const char* const kReportKey = "EachTask/report";
const char* const kHighKeys[2] = {"EachTask/highIsImpairedY1", "EachTask/highIsImpairedY2"};

} // namespace

TaskChoicesPanel::TaskChoicesPanel(const QString& settingsPath, QWidget* parent)
    : QWidget(parent), settingsPath_(settingsPath)
{
    setObjectName("pnlTaskChoices");
    eachTask_ = new QCheckBox(QString("&") + EachTaskCaption, this);
    eachTask_->setObjectName("chkEachTask");
    eachTask_->setGeometry(0, 0, 416, kRowHeight);
    // Alt+H, its accelerator, underlined as a label's letter is.
    QString highCaption = HighIsImpairedCaption;
    const qsizetype h = highCaption.indexOf("high");
    // The tag makes the label show as rich text. A caption without "high" is left as it is, and
    // the shortcut works all the same.
    if (h >= 0) highCaption.replace(h, 1, "<u>h</u>");
    highLabel_ = new QLabel(highCaption, this);
    highLabel_->setObjectName("lblHighImpaired");
    highLabel_->setGeometry(kTaskIndent, kRowSpacing, 396, kRowHeight);
    for (int t = 0; t < 2; ++t) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString("chkHighImpaired%1").arg(t + 1));
        // The boxes stand side by side on the third row: x is 20 for the first and 20 + 160 = 180
        // for the second, both at y = 48.
        box->setGeometry(kTaskIndent + t * (kTaskBoxWidth + 10), 2 * kRowSpacing, kTaskBoxWidth, kRowHeight);
        highImpaired_[static_cast<size_t>(t)] = box;
    }
    // Alt+H goes to the first task's box as a label's accelerator goes to its
    // field: a buddy button would be toggled by it instead.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_H), this), &QShortcut::activated, this,
            [this] { highImpaired_[0]->setFocus(Qt::ShortcutFocusReason); });
    NameTasks({QString(), QString()});
    Restore();
    // Needed even after Restore(): toggled is not connected yet, and setting a box to the state it
    // already has emits nothing.
    EnableDirections();

    connect(eachTask_, &QCheckBox::toggled, this, [this] {
        EnableDirections();
        Keep();
    });
    for (QCheckBox* box : highImpaired_) connect(box, &QCheckBox::toggled, this, [this] { Keep(); });
}

TaskChoices TaskChoicesPanel::Choices() const
{
    TaskChoices choices;
    choices.reportEachTask = eachTask_->isChecked();
    // Directions are read even when the report is off, since a disabled box keeps its check mark,
    // and Keep() saves them for when it is turned on again.
    for (size_t t = 0; t < 2; ++t)
        choices.impairedWhen[t] = highImpaired_[t]->isChecked() ? ImpairedWhen::High : ImpairedWhen::Low;
    return choices;
}

void TaskChoicesPanel::NameTasks(const std::array<QString, 2>& names)
{
    for (size_t t = 0; t < 2; ++t) {
        QCheckBox* box = highImpaired_[t];
        // A blank name falls back to Y1 or Y2.
        const QString name = names[t].trimmed().isEmpty() ? QString("Y%1").arg(t + 1) : names[t];
        // A long imported name is shortened to fit beside the other task's,
        // and whole in the tip.
        const int room = box->width() - box->iconSize().width() - 16;
        const QString shown = box->fontMetrics().elidedText(name, Qt::ElideRight, room);
        // Ampersands are doubled only after shortening, so that "R&D" shows as typed without an
        // accelerator and the doubling neither takes up room nor is cut in half.
        box->setText(QString(shown).replace('&', "&&"));
        box->setToolTip(QString("A high score on %1 is impaired").arg(name));
    }
}

QWidget* TaskChoicesPanel::FirstInTabOrder() const
{
    return eachTask_;
}

QWidget* TaskChoicesPanel::LastInTabOrder() const
{
    return highImpaired_[1];
}

void TaskChoicesPanel::Restore()
{
    // A missing file or key reads as false: no report on each task, and a low score impaired.
    const QSettings settings(settingsPath_, QSettings::IniFormat);
    eachTask_->setChecked(settings.value(kReportKey, false).toBool());
    for (size_t t = 0; t < 2; ++t) highImpaired_[t]->setChecked(settings.value(kHighKeys[t], false).toBool());
}

void TaskChoicesPanel::Keep() const
{
    QSettings settings(settingsPath_, QSettings::IniFormat);
    const TaskChoices choices = Choices();
    settings.setValue(kReportKey, choices.reportEachTask);
    for (size_t t = 0; t < 2; ++t) settings.setValue(kHighKeys[t], choices.impairedWhen[t] == ImpairedWhen::High);
    settings.sync();
}

// Which way a task is impaired shows only in the section the box asks for.
void TaskChoicesPanel::EnableDirections()
{
    // Only the enabled state changes here, never the check marks, so turning the report off and on
    // loses no choice.
    const bool on = eachTask_->isChecked();
    highLabel_->setEnabled(on);
    for (QCheckBox* box : highImpaired_) box->setEnabled(on);
}

} // namespace tarnwick
