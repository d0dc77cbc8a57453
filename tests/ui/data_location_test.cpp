// Where the desktop program keeps its last inputs.

#include "ui/data_location.hpp"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace tarnwick;

namespace {

namespace fs = std::filesystem;

QString UserFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Tarnwick.txt";
}

// An installed program keeps them in the user's data folder even where it
// could write beside itself (run as root); a program in a folder of its own
// keeps them beside itself, or in the user's folder where it cannot write.
TEST(DataLocation, InstalledProgramsUseTheUsersDataFolder)
{
    for (const char* installed : {"/usr/bin/Tarnwick", "/usr/local/bin/Tarnwick", "/opt/tarnwick/bin/Tarnwick"}) {
        EXPECT_TRUE(IsInstalledProgram(installed)) << installed;
        EXPECT_EQ(ChooseSavedInputsPath(installed), UserFile()) << installed;
    }
    for (const char* own : {"/home/user/tarnwick/build/src/app/Tarnwick", "/usrlocal/Tarnwick", "/tmp/x/usr/bin/Tarnwick"})
        EXPECT_FALSE(IsInstalledProgram(own)) << own;

    const fs::path dir = fs::temp_directory_path() / ("tarnwick-location-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const QString program = QString::fromStdString((dir / "Tarnwick").string());
    EXPECT_EQ(ChooseSavedInputsPath(program), QString::fromStdString((dir / "Tarnwick.txt").string()));

    // A link from a system folder to a program elsewhere is that program.
    const fs::path link = dir / "usr-link";
    fs::create_directory_symlink("/usr/bin", link);
    EXPECT_TRUE(IsInstalledProgram(QString::fromStdString((link / "env").string())));
    fs::remove_all(dir);
}

} // namespace
