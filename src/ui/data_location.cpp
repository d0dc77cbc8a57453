#include "data_location.hpp"

#include "settings.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ChooseSavedInputsPath(const QString& executablePath)
{
    const QString besideProgram = QString::fromStdString(SavedInputsPathFor(executablePath.toStdString()));
    const QFileInfo folder(QFileInfo(besideProgram).absolutePath());
    if (folder.isDir() && folder.isWritable()) return besideProgram;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(userFolder);
    return userFolder + "/" + DataFileName;
}
