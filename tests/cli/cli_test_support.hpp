#pragma once
// Running the tool in the test's own process, and reading what it wrote.

#include "cli/cli_run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <sstream>
#include <string>
#include <vector>

namespace tarnwick {

struct CliRun {
    int status;
    std::string out, err;
};

inline CliRun RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A test with a scratch folder of its own, `dir_`, removed afterwards.
class ScratchFolderTest : public testing::Test {
protected:
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;

private:
    std::string prefix_;
};

} // namespace tarnwick
