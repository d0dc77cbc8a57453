#pragma once
// The command-line tool's output, to compare the desktop's reports with.
// Needs TARNWICK_CLI_BINARY, the tool's path.

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick {

// The tool's standard output for `arguments`, line by line, run in
// `workingDirectory` (this program's own when empty); it must end with 0.
inline std::vector<std::string> ToolLines(const QStringList& arguments, const QString& workingDirectory = {})
{
    QProcess tool;
    if (!workingDirectory.isEmpty()) tool.setWorkingDirectory(workingDirectory);
    tool.start(TARNWICK_CLI_BINARY, arguments);
    EXPECT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The tool's report on the inputs file `inputs`, with `options`.
inline std::vector<std::string> ToolReport(const std::filesystem::path& inputs, const QStringList& options)
{
    return ToolLines(options + QStringList{QString::fromStdString(inputs.string())});
}

} // namespace tarnwick
