/*
 * Places the program's two files from the executable's path alone. ChooseSavedInputsPath asks
 * IsInstalledProgram first, and SettingsPathBeside takes the path it chose, so both files share
 * one folder.
 */
#include "ui/data_location.hpp"

#include "analysis/settings.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwick {

bool IsInstalledProgram(const QString& executablePath)
{
    const QFileInfo program(executablePath);
    // canonicalFilePath returns an empty text for a file that does not exist, so such a path is
    // only made absolute and tidied, with its links left as they are.
    const QString path = program.exists() ? program.canonicalFilePath() : QDir::cleanPath(program.absoluteFilePath());
    for (const char* prefix : {"/usr/", "/opt/", "/bin/", "/sbin/"})
        if (path.startsWith(QLatin1String(prefix))) return true;
    return false;
}

QString ChooseSavedInputsPath(const QString& executablePath)
{
    const QString besideProgram = QString::fromStdString(SavedInputsPathFor(executablePath.toStdString()));
    const QFileInfo folder(QFileInfo(besideProgram).absolutePath());
    // Root can write to /usr/bin: an installed program never keeps its
    // inputs there.
    if (!IsInstalledProgram(executablePath) && folder.isDir() && folder.isWritable()) return besideProgram;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // writableLocation only names the folder, which may not exist before the first run.
    QDir().mkpath(userFolder);
    return userFolder + "/" + DataFileName;
}

QString SettingsPathBeside(const QString& savedInputsPath)
{
    return QFileInfo(savedInputsPath).absolutePath() + "/Tarnwick.ini";
}

} // namespace tarnwick
