#pragma once

#include <QString>

namespace tarnwick {

// Whether an executable lies under a system prefix (/usr, /opt, /bin, /sbin),
// where an installed program lives, its links resolved.
bool IsInstalledProgram(const QString& executablePath);

// Where the saved-inputs file lives: in the user's application data folder
// for an installed program, whoever runs it, or where the folder beside the
// executable cannot be written; beside the executable otherwise (a program
// run from its build or unpacked folder). The same place for reading and
// writing alike.
QString ChooseSavedInputsPath(const QString& executablePath);

// Where the program's settings (the choices for each task's own test) live:
// a file of their own in the saved-inputs file's folder, so that they follow
// it and never enter it.
QString SettingsPathBeside(const QString& savedInputsPath);

} // namespace tarnwick
