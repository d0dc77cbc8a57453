// tarnwick-cli: one analysis from a saved-inputs file, without a window.

#include "cli/cli_run.hpp"
#include "cli/qt_figure_writer.hpp"

#include <iostream>

using namespace tarnwick;

int main(int argc, char** argv)
{
    SetFigureWriter(WriteFigureWithQt);
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunCli(args, std::cout, std::cerr);
}
