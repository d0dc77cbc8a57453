// The tool's reading of an inputs file, up to the analysis, against any
// bytes: it either accepts inputs the engines can take, or refuses with its
// message and at most one line saying where, naming the file and a line the
// file has.

#include "analysis/prior.hpp"
#include "fuzz_check.hpp"
#include "outputs/inputs_file.hpp"
#include "outputs/run_status.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

// A file in memory, named by its /proc path.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("inputs", MFD_CLOEXEC)) { FUZZ_CHECK(fd_ >= 0); }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Holding(const uint8_t* data, size_t size)
    {
        FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
        FUZZ_CHECK(::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
        return "/proc/self/fd/" + std::to_string(fd_);
    }

private:
    int fd_;
};

int LineCount(const uint8_t* data, size_t size)
{
    int lines = 1;
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'))) ++lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    if (size == 0) return 0;
    InputsChoices options;
    // The prior decides the smallest sample size.
    options.prior = (data[0] & 1) ? PriorKind::StandardTheory : PriorKind::Calibrated;
    ++data;
    --size;

    QuietSink quiet;
    PreparedInputs prepared;
    std::ostringstream err;
    const int status = PrepareInputs(file.Holding(data, size), "fuzz", options, prepared, err);
    const std::string where = err.str();

    if (status != kExitDone) {
        FUZZ_CHECK(status == kExitRefused);
        FUZZ_CHECK(quiet.count == 1);
        if (where.empty()) return 0; // an empty or incomplete file: no one value is at fault
        FUZZ_CHECK(where.rfind("Where: fuzz", 0) == 0);
        FUZZ_CHECK(where.find('\n') == where.size() - 1);
        const size_t at = where.find(" line ");
        if (at != std::string::npos) {
            const int line = std::stoi(where.substr(at + 6));
            FUZZ_CHECK(line >= 1 && line <= LineCount(data, size));
        }
        return 0;
    }

    FUZZ_CHECK(quiet.count == 0 && where.empty());
    FUZZ_CHECK(prepared.details.Complete() && !prepared.details.empty);
    const ValidationOutcome& v = prepared.valid;
    FUZZ_CHECK(v.passed);
    FUZZ_CHECK(v.m >= 0 && v.m <= kMaxCovariates);
    FUZZ_CHECK(v.m <= v.N - RuleOf(options.prior).reserve);
    const int n = v.m + 2;
    FUZZ_CHECK(static_cast<int>(prepared.worksheet.grid.size()) == n);
    const tStoredMatrix& r = prepared.worksheet.correlations;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= n; ++k) {
            FUZZ_CHECK(r(i, k) == r(k, i));
            if (i == k) FUZZ_CHECK(r(i, k) == 1);
            else FUZZ_CHECK(std::fabs(r(i, k)) < 1);
        }
    return 0;
}
