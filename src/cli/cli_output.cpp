#include "cli_output.hpp"

#include "atomic_file.hpp"

#include <unistd.h>

bool WriteCliOutput(const std::string& text, const std::string& outputPath, std::ostream& out, std::ostream& err)
{
    // /dev/stdout, or the file standard output already goes to, is written
    // through standard output: a shell's ">>" appends, and the file the
    // shell opened is not replaced under it.
    if (outputPath.empty() || IsSameFile(outputPath, STDOUT_FILENO)) {
        out << text;
        out.flush();
        if (!out) err << "Error: cannot write the output\n";
        return static_cast<bool>(out);
    }
    std::string cause;
    if (WriteWholeFile(outputPath, text, cause)) return true;
    err << "Error: cannot write " << outputPath << ": " << cause << '\n';
    return false;
}
