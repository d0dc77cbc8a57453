/*
 * Keeps the one figure writer that the program installs, and hands it the figure jobs, so that the
 * code here needs no drawing library.
 */
#include "cli/cli_figure.hpp"

namespace tarnwick {

namespace {

// Built on first use, so a writer can be installed even while other statics are being initialised.
FigureWriter& Writer()
{
    static FigureWriter writer;
    return writer;
}

} // namespace

void SetFigureWriter(FigureWriter writer)
{
    Writer() = std::move(writer);
}

const FigureWriter& InstalledFigureWriter()
{
    return Writer();
}

bool WriteFigure(const FigureJob& job, std::ostream& err)
{
    // This text stands when no writer is installed; the test before the call matters because
    // calling an empty std::function throws.
    std::string error = "the figures cannot be drawn in this build";
    if (Writer() && Writer()(job, error)) return true;
    err << "Error: could not write the figure " << job.path << ": " << error << '\n';
    return false;
}

} // namespace tarnwick
