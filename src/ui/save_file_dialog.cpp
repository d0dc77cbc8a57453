/*
 * Runs a modal save dialog whose default suffix follows the chosen filter, and words the message
 * for a save that failed.
 */
#include "ui/save_file_dialog.hpp"

#include "frontend/message_port.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwick {

namespace {

QString DefaultSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The platform may name a documents folder that does not exist, so it is checked before use.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace

QString ChooseFileToSave(QWidget* parent, const QString& initialName, const char* objectName,
                         const std::vector<SaveFileType>& types)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const SaveFileType& type : types) filters << type.filter;
    dialog.setNameFilters(filters);
    if (!types.empty()) dialog.setDefaultSuffix(types.front().suffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &types, filters](const QString& f) {
        // The filters were listed in the order of `types`, so a filter's position finds its
        // suffix: with SVG chosen, a typed "plot" becomes "plot.svg".
        const qsizetype i = filters.indexOf(f);
        if (i >= 0) dialog.setDefaultSuffix(types[static_cast<size_t>(i)].suffix);
    });
    dialog.setSizeGripEnabled(true);
    const QFileInfo initial(initialName);
    // Only an absolute name brings its own folder; for any other, just the file name is kept and
    // the default folder is used.
    dialog.setDirectory(initial.isAbsolute() ? initial.absolutePath() : DefaultSaveFolder());
    dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void ReportSaveFailure(const QString& what, const QString& fileName, QString cause)
{
    if (cause.isEmpty()) cause = QStringLiteral("Unknown error");
    // One arg() call with all three texts replaces the markers in a single pass, so a "%1" inside
    // a file name is left as it is.
    ShowMessage(MsgType::Error,
                QStringLiteral("Could not save %1 to \"%2\": %3")
                    .arg(what, QDir::toNativeSeparators(fileName), cause)
                    .toStdString(),
                MsgButtons::OK);
}

} // namespace tarnwick
