/*
 * Turns fixture files into the requests and expected values that tests compare. Both readers take
 * their lines from ReadLines, which throws when a file cannot be opened. An inputs file is read
 * strictly by position, while a results file is searched by name.
 */
#include "fixture_inputs.hpp"

#include "analysis/readers.hpp"
#include "numlib/report_lines.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tarnwick {

std::string FixturePath(const std::string& name)
{
    return std::string(TARNWICK_FIXTURES_DIR) + "/" + name;
}

namespace {

// Drops the CR of a CRLF line end, so that fixtures read the same with either ending. Blank lines
// are kept and count as values for the caller.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

AnalysisRequest ReadFixtureRequest(const std::string& path, PriorKind prior, LimitKind limit)
{
    const std::vector<std::string> lines = ReadLines(path);
    size_t at = 0;
    // Each call uses up one line, so the calls must follow the file's order exactly; running out
    // throws instead of leaving the request half filled.
    auto next = [&]() -> const std::string& {
        if (at >= lines.size()) throw std::runtime_error("short fixture " + path);
        return lines[at++];
    };
    AnalysisRequest r;
    r.n_covariates = static_cast<int>(ParseNumericText(next()).value);
    r.n_controls = static_cast<int>(ParseNumericText(next()).value);
    const int k = r.n_covariates + 2;
    for (int i = 1; i <= k; ++i) {
        // The request has no use for the name, but its line must be passed over.
        next(); // name
        r.means[i] = ParseNumericText(next()).value;
        r.sds[i] = ParseNumericText(next()).value;
        r.case_scores[i] = ParseNumericText(next()).value;
    }
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= i; ++j) {
            // As the matrix dialog shows a stored value and reads it back.
            const double stored = static_cast<double>(ParseNumericText(next()).value);
            // Rounds to three decimals: a stored 0.6004 is shown as "0.600" and enters the request
            // as 0.6.
            const double shown = static_cast<double>(ParseNumericText(Format("%.3f", stored)).value);
            r.corr(i, j) = shown;
            r.corr(j, i) = shown;
        }
    r.prior = prior;
    r.limit = limit;
    return r;
}

std::map<std::string, long double> ReadRawResults(const std::string& path)
{
    std::map<std::string, long double> values;
    for (const std::string& line : ReadLines(path)) {
        const auto eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        // Skips the three characters of the separator. A name that occurs twice keeps its last
        // value.
        values[line.substr(0, eq)] = std::strtold(line.c_str() + eq + 3, nullptr);
    }
    return values;
}

} // namespace tarnwick
