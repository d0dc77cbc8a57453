/*
 * Writes a shard as text and reads it back with checks. ShardFileText puts the title first, then
 * the design as "name,value" lines and the records as a CSV table. ReadShardFile goes through the
 * same three parts with one LineReader, each step starting where the one before stopped, and
 * checks the records against the design already read. The first failure sets the error message and
 * ends the reading with nothing returned. Writer and reader must change together, down to the
 * order of the columns.
 */
#include "calibration/shard_file.hpp"

#include "analysis/csv_table.hpp"
#include "analysis/prior.hpp"
#include "calibration/study.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace tarnwick {

const char* const kShardFileTitle = "tarnwick calibration shard";

namespace {

// ReadRecords compares this text whole with the file's header, and ReadRecord takes its cells by
// position, so the names, their order and the fields written by ShardFileText have to agree.
const char* const kRecordHeader = "index,prior,status,true_effect,p_two_tailed,p_one_tailed,tail,effect_lower,"
                                  "effect_upper,percentage_lower,percentage_upper";

std::string Text(long double x)
{
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits that from_chars turns back into the
    // same value, whatever the locale.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, r.ptr);
}

std::string Field(const std::string& s)
{
    // Quotes are added only where CSV needs them, and those inside are doubled: no "x", sorry
    // becomes "no ""x"", sorry".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

std::string Join(const std::vector<long double>& values)
{
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) s += (i ? " " : "") + Text(values[i]);
    return s;
}

// A finite number: the writer never writes an infinity or a NaN.
bool ReadReal(std::string_view text, long double& value)
{
    // from_chars accepts "inf" and "nan", hence the test for a finite value, and stops at the
    // first character it cannot use, hence the test of the end: "0.5x" is refused.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

template <typename Int>
bool ReadWhole(std::string_view text, Int& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::vector<long double> ReadReals(const std::string& text, bool& ok)
{
    std::vector<long double> values;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        long double v = 0;
        if (!ReadReal(word, v)) ok = false;
        values.push_back(v);
    }
    return values;
}

bool ReadPrior(const std::string& name, PriorKind& prior)
{
    const PriorRule* rule = PriorNamed(name);
    if (rule) prior = rule->kind;
    return rule != nullptr;
}

} // namespace

std::string ShardFileText(const ShardFile& file)
{
    const StudyDesign& d = file.design;
    // The file's own format, not kShardFormat, so that merged shards of format 1 are still marked
    // as format 1.
    std::string t = std::string(kShardFileTitle) + "," + std::to_string(file.format) + "\n";
    t += "m," + std::to_string(d.population.m) + "\n";
    t += "N," + std::to_string(d.N) + "\n";
    std::string priors;
    for (const PriorKind p : d.priors) priors += (priors.empty() ? "" : " ") + std::string(RuleOf(p).name);
    t += "priors," + priors + "\n";
    t += "trials," + std::to_string(d.trials) + "\n";
    t += "reps," + std::to_string(d.reps) + "\n";
    t += "seed," + std::to_string(d.seed) + "\n";
    t += "case_shift," + Text(d.caseShift) + "\n";
    t += "means," + Join(d.population.means) + "\n";
    t += "sds," + Join(d.population.sds) + "\n";
    for (const auto& row : d.population.corr) t += "correlations," + Join(row) + "\n";
    // Must stay the last line of the design: ReadDesign stops at it, and what follows goes to the
    // CSV reader.
    t += "shard," + std::to_string(file.shard) + "/" + std::to_string(file.shards) + "\n";
    t += std::string(kRecordHeader) + "\n";
    for (const ReplicationRecord& r : file.records)
        for (size_t p = 0; p < r.priors.size(); ++p) {
            const PriorRecord& a = r.priors[p];
            // The prior's name comes from the design by position, so a record's priors must follow
            // the design's order and not outnumber it.
            t += std::to_string(r.index) + "," + RuleOf(d.priors[p]).name + "," + Field(a.status) + "," +
                 Text(r.trueEffect);
            // A refused analysis leaves its seven result fields empty, so that the row still has
            // the 11 fields ReadRecord asks for.
            if (a.Analysed())
                t += "," + Text(a.pTwoTailed) + "," + Text(a.pOneTailed) + "," + (a.upperTail ? "upper" : "lower") +
                     "," + Text(a.effectLower) + "," + Text(a.effectUpper) + "," + Text(a.percentageLower) + "," +
                     Text(a.percentageUpper);
            else
                t += ",,,,,,,";
            t += "\n";
        }
    return t;
}

namespace {

// The file's lines one by one, with the number of the line read last for the
// messages.
class LineReader {
public:
    // Only references are kept, so the text, the name and the error string must outlive the
    // reader.
    LineReader(const std::string& text, const std::string& name, std::string& error)
        : text_(text), name_(name), error_(error)
    {
    }
    bool Next()
    {
        if (next_ >= text_.size()) return false;
        const size_t end = std::min(text_.find('\n', next_), text_.size());
        line = text_.substr(next_, end - next_);
        if (!line.empty() && line.back() == '\r') line.pop_back(); // CR LF, as the records may have
        // When the last line has no line break this is one more than the text's size; Rest
        // therefore limits it before substr, which throws beyond the end.
        next_ = end + 1;
        ++number;
        return true;
    }
    std::string_view Rest() const { return std::string_view(text_).substr(std::min(next_, text_.size())); }
    // Sets the error at the current line; false, for the callers to return.
    bool Fail(const std::string& why)
    {
        error_ = name_ + ", line " + std::to_string(number) + ": " + why;
        return false;
    }
    bool FailWhole(const std::string& why)
    {
        error_ = name_ + " " + why;
        return false;
    }
    std::string line;
    int number = 0;

private:
    const std::string& text_;
    const std::string& name_;
    std::string& error_;
    size_t next_ = 0;
};

// The first line: the title and the file's format.
bool ReadTitle(LineReader& in, int& format)
{
    const std::string title = std::string(kShardFileTitle) + ",";
    const std::string current = title + std::to_string(kShardFormat);
    // Next comes first, as `line` is empty until then, and the prefix test guards the substr that
    // takes the number after the title.
    if (!in.Next() || in.line.rfind(title, 0) != 0 || !ReadWhole(in.line.substr(title.size()), format) || format < 1)
        return in.FailWhole("is not a calibration shard file (its first line is not \"" + current + "\")");
    if (format > kShardFormat)
        return in.FailWhole("is a calibration shard file of format " + std::to_string(format) +
                            ", made by a newer build of the tool; this build reads formats 1 to " +
                            std::to_string(kShardFormat) + ". Merge it with a build of that format or newer.");
    return true;
}

// One "name,value" line of the design; `sawShard` is set by the last one.
bool ReadDesignLine(LineReader& in, ShardFile& f, bool& sawShard)
{
    StudyDesign& d = f.design;
    const size_t comma = in.line.find(',');
    // Without a comma, `comma` is npos, so the key is the whole line and `ok` starts false.
    const std::string key = in.line.substr(0, comma);
    const std::string value = comma == std::string::npos ? std::string() : in.line.substr(comma + 1);
    bool ok = comma != std::string::npos;
    if (key == "m") ok = ok && ReadWhole(value, d.population.m) && d.population.m >= 0 && d.population.m <= 5;
    else if (key == "N") ok = ok && ReadWhole(value, d.N) && d.N > 0;
    else if (key == "trials") ok = ok && ReadWhole(value, d.trials) && d.trials > 0;
    else if (key == "reps") ok = ok && ReadWhole(value, d.reps) && d.reps > 0 && d.reps <= kMaxReplications;
    else if (key == "seed") ok = ok && ReadWhole(value, d.seed);
    else if (key == "case_shift") ok = ok && ReadReal(value, d.caseShift);
    else if (key == "means") d.population.means = ReadReals(value, ok);
    else if (key == "sds") d.population.sds = ReadReals(value, ok);
    else if (key == "correlations") d.population.corr.push_back(ReadReals(value, ok));
    else if (key == "priors") {
        std::istringstream words(value);
        for (std::string word; words >> word;) {
            PriorKind p{};
            ok = ok && ReadPrior(word, p);
            d.priors.push_back(p);
        }
        ok = ok && !d.priors.empty();
    } else if (key == "shard") {
        const size_t slash = value.find('/');
        // "2/3" is shard 2 of 3. The number of shards is read before the shard is compared with
        // it.
        ok = ok && slash != std::string::npos && ReadWhole(value.substr(0, slash), f.shard) &&
             ReadWhole(value.substr(slash + 1), f.shards) && f.shards >= 1 && f.shards <= kMaxShards &&
             f.shard >= 1 && f.shard <= f.shards;
        sawShard = true;
    } else {
        return in.Fail("\"" + key + "\" is not part of a study's design");
    }
    return ok || in.Fail("the value of " + key + " cannot be read: \"" + value + "\"");
}

// The design's lines up to and with the "shard" line, and the population's
// parameters all of one size.
bool ReadDesign(LineReader& in, ShardFile& f)
{
    bool sawShard = false;
    while (!sawShard && in.Next())
        if (!ReadDesignLine(in, f, sawShard)) return false;
    if (!sawShard) return in.Fail("the file ends before its \"shard\" line");
    const Population& p = f.design.population;
    // Sizes are checked once the design is in, as its lines may come in any order before the shard
    // line. With m = 1, k is 3: three means, three SDs and three rows of three correlations.
    const size_t k = static_cast<size_t>(p.m + 2);
    auto square = [k](const std::vector<long double>& v) { return v.size() == k; };
    bool shapes = square(p.means) && square(p.sds) && p.corr.size() == k;
    for (const auto& row : p.corr) shapes = shapes && square(row);
    return shapes || in.Fail("the population's means, SDs and correlations are not all for " + std::to_string(k) +
                             " variables");
}

// Row `row` of the records, the next prior of its replication.
bool ReadRecord(LineReader& in, const std::vector<std::string>& cells, size_t row, ReplicationRange range,
                ShardFile& f)
{
    const std::vector<PriorKind>& priors = f.design.priors;
    // Rows run through the priors within each replication. With 2 priors, row 5 has p = 5 % 2 = 1,
    // the second prior, and index range.first + 5 / 2, which is range.first + 2.
    const size_t p = row % priors.size();
    if (cells.size() != 11) return in.Fail("a record has " + std::to_string(cells.size()) + " fields; 11 are needed");
    long long index = 0;
    PriorKind prior{};
    if (!ReadWhole(cells[0], index) || index != range.first + static_cast<long long>(row / priors.size()))
        return in.Fail("the record's index " + cells[0] + " is not the next one of the shard");
    if (!ReadPrior(cells[1], prior) || prior != priors[p])
        return in.Fail("the record's prior \"" + cells[1] + "\" is not " + RuleOf(priors[p]).name);
    // The first prior's row opens the replication's record and gives its true effect. Rows for the
    // other priors are added to that same last record, which the index check above makes the right
    // one.
    if (p == 0) {
        f.records.emplace_back();
        f.records.back().index = index;
        if (!ReadReal(cells[3], f.records.back().trueEffect)) return in.Fail("the true effect cannot be read");
    }
    PriorRecord r;
    r.status = cells[2];
    // Any status but "ok" is kept as the reason for the refusal; the numbers then stay 0 and their
    // cells are not read.
    if (r.Analysed()) {
        const bool ok = ReadReal(cells[4], r.pTwoTailed) && ReadReal(cells[5], r.pOneTailed) &&
                        (cells[6] == "upper" || cells[6] == "lower") && ReadReal(cells[7], r.effectLower) &&
                        ReadReal(cells[8], r.effectUpper) && ReadReal(cells[9], r.percentageLower) &&
                        ReadReal(cells[10], r.percentageUpper);
        if (!ok) return in.Fail("a number of the record cannot be read");
        r.upperTail = cells[6] == "upper";
    }
    f.records.back().priors.push_back(r);
    return true;
}

// The records after the design: a CSV table, one row per replication and
// prior, exactly those of the shard.
bool ReadRecords(LineReader& in, ShardFile& f)
{
    CsvError tableError;
    const auto table = ParseCsv(in.Rest(), tableError);
    const int headerLine = ++in.number;
    if (!table) return in.Fail("the records cannot be read: " + tableError.reason);
    std::string header;
    for (size_t i = 0; i < table->header.size(); ++i) header += (i ? "," : "") + table->header[i];
    if (header != kRecordHeader) return in.Fail("the records' header is not \"" + std::string(kRecordHeader) + "\"");

    const StudyDesign& d = f.design;
    const ReplicationRange range = ShardRange(d.reps, f.shard, f.shards);
    const size_t priors = d.priors.size();
    // With the count exact, the index check of each row in ReadRecord makes the rows cover the
    // whole range: 500 replications under 2 priors need 1000 rows.
    if (table->rows.size() != static_cast<size_t>(range.Size()) * priors)
        return in.Fail("shard " + std::to_string(f.shard) + "/" + std::to_string(f.shards) + " of " +
                       std::to_string(d.reps) + " replications holds " +
                       std::to_string(range.Size() * static_cast<long long>(priors)) + " records; the file has " +
                       std::to_string(table->rows.size()));
    for (size_t row = 0; row < table->rows.size(); ++row) {
        // The table was parsed as a whole, so the line for messages is worked out from the row, at
        // one line a row: row 0 is right below the header.
        in.number = headerLine + 1 + static_cast<int>(row);
        if (!ReadRecord(in, table->rows[row], row, range, f)) return false;
    }
    return true;
}

} // namespace

std::optional<ShardFile> ReadShardFile(const std::string& text, const std::string& name, std::string& error)
{
    LineReader in(text, name, error);
    ShardFile f;
    // The chain stops at the first step that fails, so its message is not overwritten, and the
    // partly filled `f` is dropped.
    if (!ReadTitle(in, f.format) || !ReadDesign(in, f) || !ReadRecords(in, f)) return std::nullopt;
    return f;
}

} // namespace tarnwick
