/*
 * Runs the calibrate command from its arguments to its exit status. After the parse and the check
 * of the output path, control goes either to Merge, which reads shard files, or to a new design
 * that RunStudy computes whole or in one slice. Records become a table through Table on both
 * paths, while a single slice is written as a shard file instead. The output is built completely
 * in memory and written last, so a refused study or an unreadable input leaves no output behind.
 */
#include "cli/calibrate_run.hpp"

#include "analysis/atomic_file.hpp"
#include "calibration/shard_file.hpp"
#include "calibration/shard_merge.hpp"
#include "calibration/study.hpp"
#include "calibration/study_summary.hpp"
#include "cli/calibrate_design.hpp"
#include "cli/calibrate_options.hpp"
#include "cli/calibrate_table.hpp"
#include "cli/cli_output.hpp"
#include "cli/cli_run.hpp"
#include "cli/progress_bar.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarnwick {

namespace {

// Used for a whole study and for a merged one, so both have their figures computed and laid out by
// the same code.
std::string Table(const CalibrateOptions& o, const StudyDesign& design, const std::vector<ReplicationRecord>& records)
{
    const std::vector<PriorFigures> figures = Summarise(design, records);
    return o.json ? StudyTableJson(design, figures) : StudyTableCsv(design, figures);
}

int Merge(const CalibrateOptions& o, std::ostream& out, std::ostream& err)
{
    std::vector<ShardFile> shards;
    for (const std::string& path : o.mergeFiles) {
        std::string text, error;
        // A file that cannot be read and one whose content is refused end with different statuses:
        // kExitFile here, kExitRefused below.
        if (!ReadWholeFile(path, text, err)) return kExitFile;
        auto shard = ReadShardFile(text, path, error);
        if (!shard) {
            err << "Error: " << error << '\n';
            return kExitRefused;
        }
        shards.push_back(std::move(*shard));
    }
    std::string error;
    // The shards stand in the order of o.mergeFiles, so the two lists passed here match index by
    // index. The records are moved, not copied.
    const auto whole = MergeShards(std::move(shards), o.mergeFiles, error);
    if (!whole) {
        err << "Error: " << error << '\n';
        return kExitRefused;
    }
    const std::string text = Table(o, whole->design, whole->records);
    return WriteCliOutput(text, o.outputPath, out, err) ? kExitDone : kExitFile;
}

// The message for an output that is one of the files read, or empty.
std::string OutputOverAnInput(const CalibrateOptions& o)
{
    // An empty path is standard output, which replaces no file.
    if (o.outputPath.empty()) return {};
    std::vector<std::string> inputs = o.mergeFiles;
    if (!o.populationPath.empty()) inputs.push_back(o.populationPath);
    for (const std::string& input : inputs)
        if (IsSameFile(o.outputPath, input))
            return "the output file " + o.outputPath + " is the input " + input + "; it is not written over";
    return {};
}

} // namespace

int RunCalibrate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string usageError;
    const auto parsed = ParseCalibrateOptions(args, usageError);
    if (!parsed) {
        err << "tarnwick-cli calibrate: " << usageError << "\n\n" << kCalibrateUsage;
        return kExitUsage;
    }
    const CalibrateOptions& o = *parsed;
    if (o.help) {
        out << kCalibrateUsage;
        return kExitDone;
    }
    // Done before any reading or computing, so that a long study is not run only to be refused at
    // the end.
    if (const std::string overInput = OutputOverAnInput(o); !overInput.empty()) {
        err << "tarnwick-cli calibrate: " << overInput << '\n';
        return kExitUsage;
    }
    if (o.Merging()) return Merge(o, out, err);

    StudyDesign design;
    if (const int status = DesignFromOptions(o, design, err); status != kExitDone) return status;
    // A shard count of 0 means --shard was not given, and the range is then the whole study.
    const ReplicationRange range = o.shards > 0 ? ShardRange(design.reps, o.shard, o.shards)
                                                : ReplicationRange{0, design.reps};
    // hardware_concurrency may return 0 when the number is unknown; one thread is used then.
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // A plain counter is enough although several threads advance it: RunStudy makes the calls to
    // the callback one at a time, under its lock.
    size_t done = 0;
    std::vector<ReplicationRecord> records;
    {
        // The bar lives only in this block, so it is destroyed before any result is written.
        ProgressBar bar(static_cast<size_t>(range.Size()), "replications");
        records = RunStudy(design, range, jobs, [&] { bar.Done(++done); });
    }
    std::string text;
    if (o.shards > 0) {
        // A shard keeps the records themselves and not their rates, so that after a merge the
        // figures can be computed over the whole study in index order.
        ShardFile shard{design, o.shard, o.shards, std::move(records)};
        text = ShardFileText(shard);
    } else {
        text = Table(o, design, records);
    }
    return WriteCliOutput(text, o.outputPath, out, err) ? kExitDone : kExitFile;
}

} // namespace tarnwick
