/*
 * Reads a file into memory under a byte limit and delivers finished text to a stream or a file,
 * each function putting its reason on err before it returns false.
 */
#include "cli/cli_output.hpp"

#include "analysis/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tarnwick {

bool ReadWholeFile(const std::string& path, std::string& text, std::ostream& err, std::streamsize maxBytes,
                   const char* tooLarge)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "Error: could not read " << path << ": " << std::strerror(errno) << '\n';
        return false;
    }
    std::ostringstream buffer;
    char chunk[1 << 16];
    std::streamsize total = 0;
    // The last chunk is usually short: read then fails at the end of the file, yet gcount still
    // counts its bytes. A file of 70000 bytes arrives as 65536 and then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        total += in.gcount();
        if (total > maxBytes) {
            err << "Error: " << path << " is larger than " << tooLarge << '\n';
            return false;
        }
        buffer.write(chunk, in.gcount());
    }
    if (in.bad()) {
        err << "Error: could not read " << path << '\n';
        return false;
    }
    // Assigned only after the whole read succeeds, so a failure leaves the caller's string as it
    // was.
    text = buffer.str();
    return true;
}

bool WriteCliOutput(const std::string& text, const std::string& outputPath, std::ostream& out, std::ostream& err)
{
    // /dev/stdout, or the file standard output already goes to, is written
    // through standard output: a shell's ">>" appends, and the file the
    // shell opened is not replaced under it.
    if (outputPath.empty() || IsSameFile(outputPath, STDOUT_FILENO)) {
        out << text;
        // Without the flush, text still in the buffer could fail to be written after the stream
        // state was tested.
        out.flush();
        if (!out) err << "Error: cannot write the output\n";
        return static_cast<bool>(out);
    }
    std::string cause;
    if (WriteWholeFile(outputPath, text, cause)) return true;
    err << "Error: cannot write " << outputPath << ": " << cause << '\n';
    return false;
}

} // namespace tarnwick
