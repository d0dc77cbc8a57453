#pragma once

#include <QString>

// Where the saved-inputs file lives: beside the executable, or, when that
// folder cannot be written (an installed program), in the user's application
// data folder, for reading and writing alike.
QString ChooseSavedInputsPath(const QString& executablePath);
