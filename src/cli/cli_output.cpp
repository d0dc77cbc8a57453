#include "cli_output.hpp"

#include "atomic_file.hpp"

bool WriteCliOutput(const std::string& text, const std::string& outputPath, std::ostream& out, std::ostream& err)
{
    if (outputPath.empty()) {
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
