#pragma once
// The file-save dialog of the viewer and the figure window, and the message
// when a save fails.

#include <QString>

#include <vector>

class QWidget;

namespace tarnwick {

struct SaveFileType {
    QString filter; // as the dialog shows it: "PDF document (*.pdf)", or a bare "*.txt"
    QString suffix; // given to a name typed without one; empty: none
};

// A file-save dialog named `objectName`: `initialName` (a bare name, offered
// in the user's documents folder or else the home folder, or the full path
// chosen last time) preselected, the types offered (the first one chosen;
// choosing another makes its suffix the one added), a question before an
// existing file is replaced. Returns an empty text when cancelled.
QString ChooseFileToSave(QWidget* parent, const QString& initialName, const char* objectName,
                         const std::vector<SaveFileType>& types);

// "Could not save `what` to "FILE": cause" (Error; OK); an empty cause reads
// "Unknown error".
void ReportSaveFailure(const QString& what, const QString& fileName, QString cause);

} // namespace tarnwick
