/*
 * Parses the tool's main command line and can turn the options back into arguments.
 * ParseCliOptions walks the arguments, wraps each option in an OptionArgument and lets ReadOption
 * check and store it; CheckCombination runs last, when it is known which options were given. An
 * option not given is recognised by its empty string, zero or default, so ReadOption must refuse a
 * value that would look the same where that matters. OptionArgument is also what the calibrate
 * parser uses, which keeps the two forms of giving a value alike in both.
 */
#include "cli/cli_options.hpp"

#include "analysis/prior.hpp"

#include <array>
#include <cctype>

namespace tarnwick {

// The covariate limit is put in from its constant in both places. The ranges of --figure-width and
// its default are written out here and again in ReadOption and CheckCombination, so they must be
// changed together.
const std::string kCliUsage =
    std::string("usage: tarnwick-cli [--prior calibrated|standard] [--limit two-sided|lower|upper]\n"
    "                    [--notes TEXT]... [--format report|json|csv] [--output FILE]\n"
    "                    [--dissociation] [--high-is-impaired 1|2]...\n"
    "                    [--figure FILE.png|.svg|.pdf [--figure-width MM]] [--] INPUTS\n"
    "       tarnwick-cli [options] --controls FILE.csv --y1 NAME --y2 NAME --covariate NAME...\n"
    "                    (--case V1,V2,C1,... [--write-inputs FILE] | --cases FILE.csv [--id NAME])\n"
    "                    [--jobs N]\n"
    "       tarnwick-cli calibrate [options]   (a calibration study of the method;\n"
    "                    tarnwick-cli calibrate --help lists its options)\n"
    "       tarnwick-cli --help | --version\n"
    "\n"
    "Runs one analysis from a saved-inputs file (INPUTS, or - for standard input)\n"
    "and writes its report, its inputs and results as JSON, or a CSV row. A run takes about\n"
    "a second.\n"
    "\n"
    "With --controls the summary data are computed from the controls' raw scores\n"
    "(a CSV file with a header row; columns chosen by name; empty, NA or . is\n"
    "missing and leaves its row out) and each case is analysed against them:\n"
    "  --controls      the controls' CSV file\n"
    "  --y1, --y2      the columns of the two tasks\n"
    "  --covariate     the column of a covariate; repeat for each (up to ")
    + std::to_string(kMaxCovariates) + ";\n"
    "                  none for an analysis with no covariate)\n"
    "  --case          one case's scores: Y1, Y2, then each covariate, by commas\n"
    "  --cases         a CSV file of cases, one a row, columns found by the same names\n"
    "  --id            the column of --cases that identifies each case (default: its row)\n"
    "  --jobs          cases run at once (default: one per core)\n"
    "  --write-inputs  also write the summary and the case as a saved-inputs file\n"
    "Ctrl+C stops a series: the cases finished are written and the status is 130.\n"
    "\n"
    "  --prior    calibrated (default) or standard (Jeffreys prior)\n"
    "  --limit    95% credible limit: two-sided (default), lower or upper\n"
    "  --notes    a line of user's notes for the report; may be repeated\n"
    "  --dissociation  the report adds each task's own test and whether the case\n"
    "             meets the criteria for a dissociation (the JSON and CSV always\n"
    "             hold them)\n"
    "  --high-is-impaired  1 or 2: a high score on Y1 or Y2 is impaired (errors,\n"
    "             times); by default a low score is; may be repeated\n"
    "  --format   report (default), json or csv (one row a case)\n"
    "  --output   write to FILE instead of standard output (- is standard output);\n"
    "             a regular file is replaced whole or not at all, a device or FIFO\n"
    "             is written in place; the INPUTS file itself is refused\n"
    "  --figure   also draw the analysis's figure into FILE: PNG, SVG or PDF by its\n"
    "             extension; for --cases one file a case, the case's id joined to\n"
    "             the name (fig.png: fig_P01.png, fig_P02.png, ...)\n"
    "  --figure-width  the figure's width in mm, 80 to 400 (default 160, a page;\n"
    "             80 for a journal column: laid out again, its type as large)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "An option's value may also follow an equals sign: --prior=standard.\n"
    "\n"
    "INPUTS has the layout of the file the desktop program keeps its last inputs\n"
    "in (Tarnwick.txt: in ~/.local/share/Tarnwick/ for an installed program,\n"
    "else beside the program): plain text, one value per line, in this order:\n"
    "the number of covariates m (0 to " + std::to_string(kMaxCovariates) + "), the control sample size N; four lines\n"
    "for each of Y1, Y2 and covariates 1..m (name, mean, SD, case's score); then\n"
    "the correlations of the m + 2 variables, lower triangle by rows (row i,\n"
    "columns 1..i, the diagonal 1.000).\n"
    "docs/INPUTS.md describes it in full.\n"
    "\n"
    "Exit status:\n"
    "  0  the report was written\n"
    "  1  the inputs were refused (the reason, and where it is, on standard error)\n"
    "  2  usage error\n"
    "  3  the analysis was refused for a numerical reason\n"
    "  4  a file could not be read or written\n"
    "  130  stopped by Ctrl+C (the cases finished were written)\n";

namespace {

// `named`, the choice called `value`; when there is none, null with `error` set.
template <typename Choice>
const Choice* Chosen(const Choice* named, const char* option, const std::string& value, std::string& error)
{
    // The option comes without its dashes, giving for example: unknown prior 'x'. A found choice
    // passes through and leaves `error` as it was.
    if (!named) error = std::string("unknown ") + option + " '" + value + "'";
    return named;
}

// Accepts fig.png and out/Fig.PDF. Refuses a name without a dot, a last dot that belongs to a
// directory (a.b/fig), and a name that is nothing but its extension (.png, out/.png), since a
// series joins each case's id to the part before the dot.
bool IsFigureFileName(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos || dot == 0 || path[dot - 1] == '/')
        return false;
    std::string suffix = path.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == "png" || suffix == "svg" || suffix == "pdf";
}

} // namespace

// Splits "--prior=standard" at the first equals sign. Only arguments that begin with two dashes
// are split, so "-h=x" stays whole and is then unknown. Without an equals sign the position is
// npos and the name is the whole argument. The name is cut with equals_, so that member must be
// declared before name_ in the class.
OptionArgument::OptionArgument(const std::vector<std::string>& args, size_t& i)
    : args_(args), i_(i), equals_(args[i].rfind("--", 0) == 0 ? args[i].find('=') : std::string::npos),
      name_(args[i].substr(0, equals_))
{
}

// An inline value is whatever follows the first equals sign: "--notes=a=b" gives "a=b" and
// "--notes=" gives an empty value, which counts as given. Otherwise the next argument is taken
// whatever it looks like, even with a leading dash, which is how "--output -" works. That moves
// the index, so this must be called once for an option.
bool OptionArgument::Value(std::string& value, std::string& error)
{
    if (HasInlineValue()) {
        value = args_[i_].substr(equals_ + 1);
        return true;
    }
    if (i_ + 1 >= args_.size()) {
        error = "option " + name_ + " needs a value";
        return false;
    }
    value = args_[++i_];
    return true;
}

namespace {

// One option and its value into `o`; false, with `error` set, when either is wrong.
bool ReadOption(OptionArgument& option, CliOptions& o, std::string& error)
{
    const std::string name = option.Name();
    const bool inlineValue = option.HasInlineValue();
    std::string v;
    // Reads the value into v or sets the error. It is called only in the branches that take a
    // value, because it may consume the next argument.
    auto value = [&]() { return option.Value(v, error); };
    // For an option without a value: "--help=x" is an error and does not count as --help.
    auto flag = [&]() {
        if (inlineValue) error = "option " + name + " takes no value";
        return !inlineValue;
    };
    if (name == "--help" || name == "-h") {
        if (!flag()) return false;
        o.help = true;
    } else if (name == "--version") {
        if (!flag()) return false;
        o.version = true;
    } else if (name == "--prior") {
        // When the value is missing, Chosen is not called, so the message about the missing value
        // is not replaced by one about an unknown prior.
        const PriorRule* prior = value() ? Chosen(PriorNamed(v), "prior", v, error) : nullptr;
        if (!prior) return false;
        o.prior = prior->kind;
    } else if (name == "--limit") {
        const LimitRule* limit = value() ? Chosen(LimitNamed(v), "limit", v, error) : nullptr;
        if (!limit) return false;
        o.limit = limit->kind;
    } else if (name == "--dissociation") {
        if (!flag()) return false;
        o.dissociation = true;
    } else if (name == "--high-is-impaired") {
        if (!value()) return false;
        int task = 0;
        if (!ParseWholeNumber(v, 1, 2, task)) {
            error = "--high-is-impaired takes 1 or 2, the task whose high score is impaired";
            return false;
        }
        // Task 1 is element 0. Each use sets one element and clears none, so giving the option for
        // both tasks marks both.
        o.highIsImpaired[static_cast<size_t>(task - 1)] = true;
    } else if (name == "--notes") {
        // An empty note is accepted, unlike an empty file or column name.
        if (!value()) return false;
        o.notes.push_back(v);
    } else if (name == "--format") {
        if (!value()) return false;
        if (!FormatNamed(v, o.format)) {
            error = "unknown format '" + v + "'";
            return false;
        }
    } else if (name == "--output") {
        if (!value()) return false;
        // An empty name is refused because the empty path stands for standard output, which is
        // asked for with "-" or by leaving the option out.
        if (v.empty()) {
            error = "empty output file name";
            return false;
        }
        o.outputPath = v == "-" ? std::string() : v;
    } else if (name == "--figure") {
        if (!value()) return false;
        // Checked while parsing, so a wrong extension is found before the analysis is run.
        if (!IsFigureFileName(v)) {
            error = "--figure takes a file name ending in .png, .svg or .pdf";
            return false;
        }
        o.figurePath = v;
    } else if (name == "--figure-width") {
        if (!value()) return false;
        if (!ParseWholeNumber(v, 80, 400, o.figureWidthMm)) {
            error = "--figure-width takes a whole number of millimetres from 80 to 400";
            return false;
        }
    } else if (name == "--controls" || name == "--y1" || name == "--y2" || name == "--covariate" ||
               name == "--case" || name == "--cases" || name == "--id" || name == "--write-inputs") {
        if (!value()) return false;
        // Emptiness is how CheckCombination tells that an option was not given, so an empty value
        // would pass for an absent option and must stop here.
        if (v.empty()) {
            error = "option " + name + " needs a value";
            return false;
        }
        // The last else takes whatever name is left. A name added to the condition above needs a
        // line of its own here, or its value would end up as the --write-inputs path.
        if (name == "--controls") o.controlsPath = v;
        else if (name == "--y1") o.y1 = v;
        else if (name == "--y2") o.y2 = v;
        else if (name == "--covariate") o.covariates.push_back(v);
        else if (name == "--case") o.caseScores = v;
        else if (name == "--cases") o.casesPath = v;
        else if (name == "--id") o.idColumn = v;
        else o.writeInputsPath = v;
    } else if (name == "--jobs") {
        if (!value()) return false;
        // At least 1, because 0 is kept for "not given".
        if (!ParseWholeNumber(v, 1, 1024, o.jobs)) {
            error = "--jobs takes a whole number from 1 to 1024";
            return false;
        }
    } else {
        error = "unknown option " + name;
        return false;
    }
    return true;
}

// The options that go together, once all are read; false, with `error` set,
// when they do not.
bool CheckCombination(const CliOptions& o, bool haveInputs, std::string& error)
{
    // 160 is the default and stands for "not given" here.
    if (o.figureWidthMm != 160 && o.figurePath.empty()) {
        error = "--figure-width goes with --figure";
        return false;
    }
    const bool rawData = !o.controlsPath.empty();
    // True when any option was given that has a meaning only with raw scores; the list must grow
    // with each such option.
    const bool rawOption = !o.y1.empty() || !o.y2.empty() || !o.covariates.empty() || !o.caseScores.empty() ||
                           !o.casesPath.empty() || !o.idColumn.empty() || !o.writeInputsPath.empty() || o.jobs != 0;
    // The saved-inputs form: no raw-score option may be present and INPUTS is required. What
    // follows is for --controls alone.
    if (!rawData) {
        if (rawOption) {
            error = "--y1, --y2, --covariate, --case, --cases, --id, --jobs and --write-inputs need --controls";
            return false;
        }
        if (!haveInputs) {
            error = "no INPUTS file given";
            return false;
        }
        return true;
    }
    // The first rule that is broken sets the message; only the last branch, reached when none is,
    // returns true.
    if (haveInputs) {
        error = "give either INPUTS or --controls, not both";
    } else if (o.y1.empty() || o.y2.empty()) {
        error = "--controls needs --y1 and --y2";
    } else if (o.covariates.size() > static_cast<size_t>(kMaxCovariates)) {
        error = "--controls takes at most " + std::to_string(kMaxCovariates) + " --covariate columns";
    } else if (o.caseScores.empty() == o.casesPath.empty()) {
        // The two are equal when both are missing or both are given, and either is wrong: exactly
        // one source of cases is needed.
        error = "--controls needs either --case or --cases";
    } else if (!o.idColumn.empty() && o.casesPath.empty()) {
        error = "--id goes with --cases";
    } else if (!o.writeInputsPath.empty() && o.caseScores.empty()) {
        error = "--write-inputs goes with --case";
    } else {
        return true;
    }
    return false;
}

} // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error)
{
    CliOptions o;
    // Kept apart from inputsPath because an empty argument is also taken as a path, and a second
    // name must be refused even then.
    bool haveInputs = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is no option but the INPUTS name for standard input. After "--" nothing is an
        // option, so a file name may begin with a dash.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (haveInputs) {
                error = "more than one INPUTS file";
                return std::nullopt;
            }
            o.inputsPath = arg;
            haveInputs = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The index is passed by reference and moves on when the option's value is the next
        // argument, so the loop does not meet that value as an argument of its own.
        OptionArgument option(args, i);
        if (!ReadOption(option, o, error)) return std::nullopt;
    }
    // Help and version need no INPUTS, so the combination is not checked for them. An error in any
    // single option has already ended the parse by then.
    if (o.help || o.version) return o;
    if (!CheckCombination(o, haveInputs, error)) return std::nullopt;
    return o;
}

// Both tasks always get a direction: a low score is the impaired one unless --high-is-impaired
// named the task.
TaskChoices TaskChoicesOf(const CliOptions& o)
{
    TaskChoices tasks;
    tasks.reportEachTask = o.dissociation;
    for (size_t t = 0; t < 2; ++t) tasks.impairedWhen[t] = o.highIsImpaired[t] ? ImpairedWhen::High : ImpairedWhen::Low;
    return tasks;
}

// Goes the other way from ParseCliOptions and writes options as an argument list. Values follow as
// separate arguments, which Value takes as they are, so a note that begins with a dash or holds an
// equals sign survives the round trip. An option added to ReadOption needs its counterpart here.
std::vector<std::string> CliArguments(const CliOptions& o)
{
    std::vector<std::string> args;
    if (o.help) args.push_back("--help");
    if (o.version) args.push_back("--version");
    // The prior, the limit and the format are written even when they are the defaults, so the list
    // states them openly.
    args.insert(args.end(), {"--prior", RuleOf(o.prior).name});
    args.insert(args.end(), {"--limit", RuleOf(o.limit).name});
    for (const std::string& note : o.notes) args.insert(args.end(), {"--notes", note});
    if (o.dissociation) args.push_back("--dissociation");
    for (int task = 1; task <= 2; ++task)
        if (o.highIsImpaired[static_cast<size_t>(task - 1)])
            args.insert(args.end(), {"--high-is-impaired", std::to_string(task)});
    args.insert(args.end(), {"--format", NameOf(o.format)});
    // An empty path is standard output and is expressed by leaving the option out, since an empty
    // name would be refused.
    if (!o.outputPath.empty()) args.insert(args.end(), {"--output", o.outputPath});
    if (!o.figurePath.empty()) args.insert(args.end(), {"--figure", o.figurePath});
    if (o.figureWidthMm != 160) args.insert(args.end(), {"--figure-width", std::to_string(o.figureWidthMm)});
    // Leaves out an option whose value is empty, because ReadOption refuses these options with an
    // empty value.
    auto add = [&args](const char* name, const std::string& value) {
        if (!value.empty()) args.insert(args.end(), {name, value});
    };
    add("--controls", o.controlsPath);
    add("--y1", o.y1);
    add("--y2", o.y2);
    for (const std::string& c : o.covariates) add("--covariate", c);
    add("--case", o.caseScores);
    add("--cases", o.casesPath);
    add("--id", o.idColumn);
    add("--write-inputs", o.writeInputsPath);
    // 0 means one per core and is left out: the parser takes nothing below 1.
    if (o.jobs > 0) add("--jobs", std::to_string(o.jobs));
    // The "--" keeps a path with a leading dash from being read as an option. An empty path is
    // still written when neither help, version nor --controls is set, since the parser then
    // insists on an INPUTS argument.
    if (!o.inputsPath.empty() || !(o.help || o.version || !o.controlsPath.empty()))
        args.insert(args.end(), {"--", o.inputsPath});
    return args;
}

} // namespace tarnwick
