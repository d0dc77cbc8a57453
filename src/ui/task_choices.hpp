#pragma once
// The worksheet's choices for each task's own test: whether the report tests
// each task and classifies the dissociation, and for each task whether a high
// score is impaired (errors, times). They are settings of the program, not
// data of the patient: kept in a settings file of their own between runs,
// never in the saved inputs, and left as they are by Clear Data.

#include "analysis/analysis_request.hpp"

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;

namespace tarnwick {

class TaskChoicesPanel : public QWidget {
    Q_OBJECT
public:
    // Shows the choices kept in `settingsPath` (the defaults where there is
    // none) and keeps each change there as it is made.
    TaskChoicesPanel(const QString& settingsPath, QWidget* parent);

    TaskChoices Choices() const;
    // Captions the two tasks' boxes by the names the grid gives Y1 and Y2.
    void NameTasks(const std::array<QString, 2>& names);

    QWidget* FirstInTabOrder() const;
    QWidget* LastInTabOrder() const;

private:
    void Restore();
    void Keep() const;
    void EnableDirections();

    QString settingsPath_;
    QCheckBox* eachTask_ = nullptr;
    QLabel* highLabel_ = nullptr;
    std::array<QCheckBox*, 2> highImpaired_{};
};

} // namespace tarnwick
