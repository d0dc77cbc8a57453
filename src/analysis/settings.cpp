/*
 * Supplies the starting correlation matrix, the description text and the place of the saved-inputs
 * file. That place is worked out from the executable's path as text, without asking the file
 * system: a path with a folder before a backslash and then ".exe" is cut at the backslash, any
 * other at its last forward slash. The folder and the full path rest on the same test, so the
 * separator joined on matches the folder's style.
 */
#include "analysis/settings.hpp"

#include "analysis/build_info.hpp"

#include <cctype>

namespace tarnwick {

tStoredMatrix tStoredMatrix::Identity()
{
    tStoredMatrix m;
    // The member initializer has already zeroed every element, so only the diagonal is set. The
    // literal 20 must not exceed kMaxDim, which sizes the array.
    for (int i = 1; i <= 20; ++i) m(i, i) = 1;
    return m;
}

std::string DescriptionText(bool thesisCitation)
{
    if (thesisCitation) return "xxx";
    std::string t;
    // Each piece brings its own leading blanks and no line break, which keeps the result one
    // paragraph; a new piece without them would run into the sentence before it.
    t += "This computer program (Tarnwick) is a Bayesian test for a standardized difference in the single case, "
         "controlling for covariates.";
    t += "  Its method, and how to read each number it gives, are set out in the method document (METHOD.md) that "
         "comes with the program.";
    t += " ";
    t += " The program tests whether the standardized difference between a case's scores on two tasks (Y1 and Y2) "
         "is significantly different from the standardized differences between these tasks in a control sample, "
         "while controlling for the effects of covariates.";
    t += "  With the number of covariates set to 0 it makes the same test with no covariate.";
    t += "  For example, it could be used to test whether a case's standardized difference between two tasks is "
         "significantly greater than the standardized differences in controls when controlling for a measure of "
         "processing speed.";
    t += "  Under the null hypothesis the case's standardized difference, conditioned on the covariate(s), is an "
         "observation from the distribution of conditional standardized differences in the control population.";
    t += "  The program provides (a) a significance test, (b) point and interval estimates of the effect size for the "
         "difference between the case and controls, and (c) point and interval estimates of the abnormality of the "
         "case's standardized difference (i.e., it estimates the percentage of controls that would exhibit a more "
         "extreme standardized difference).";
    t += "    This program takes SUMMARY data for the control sample on the two tasks of interest and covariate(s) "
         "as input (means, SDs, and correlation matrix).";
    t += " Its command Import Controls reads the controls' raw data instead, from a CSV file, and fills in their "
         "summary data.";
    t += "  To use the current program first fill in the fields specifying the number of covariate(s) and number of "
         "controls.";
    t += "  Thereafter, use the datagrid to enter the means and SDs for the tasks in the control sample and finally "
         "the case's scores in the last column (Note: the names assigned to the tasks of interest and covariates "
         "can be changed by the user).";
    t += "  The method requires the correlations between the tasks and covariates in the control sample.";
    t += " After completing entry of the other required data, click on \"Continue\" to enter these correlations.";
    t += "  The methods are computationally intensive, so there will be a delay (typically one or two seconds) before "
         "the results are displayed.";
    t += " The results can be viewed on screen, printed, or saved to file.";
    t += std::string("  ( Version ") + kProgramVersion + " of the program, built on " + kBuildDate + " ).";
    return t;
}

namespace {

// The folder before the last backslash ahead of the first ".exe" in the
// path (any case), or nothing when the path holds no ".exe" or no backslash
// before it.
std::string FolderBeforeExe(const std::string& p)
{
    size_t lastBackslash = 0; // position counted from 1; 0: none seen
    bool exeFound = false;
    // i is the position of c counted from 1, so p[i] is the character after it. Stopping at the
    // first ".exe" keeps later backslashes out.
    for (size_t i = 1; i < p.size() && !exeFound; ++i) {
        const char c = p[i - 1];
        if (c == '\\') lastBackslash = i;
        // i + 3 <= p.size() keeps p[i + 2] inside the string. The casts are needed because tolower
        // is undefined for negative char values.
        if (c == '.' && i + 3 <= p.size() && std::tolower(static_cast<unsigned char>(p[i])) == 'e' &&
            std::tolower(static_cast<unsigned char>(p[i + 1])) == 'x' &&
            std::tolower(static_cast<unsigned char>(p[i + 2])) == 'e')
            exeFound = true;
    }
    // The cut drops the backslash itself: in "C:\app\x.exe" the last one is at 7, so the six
    // characters "C:\app" remain. A backslash at position 1 has no folder before it and gives the
    // empty result.
    return exeFound && lastBackslash > 1 ? p.substr(0, lastBackslash - 1) : std::string();
}

} // namespace

std::string GetDataFolder(const std::string& executablePath)
{
    const std::string exeFolder = FolderBeforeExe(executablePath);
    if (!exeFolder.empty()) return exeFolder;
    // Otherwise the executable's own folder; never an empty folder, which
    // would put the file at the root of the file system.
    const auto slash = executablePath.find_last_of('/');
    // A bare file name has no folder, so the current one stands in.
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return executablePath.substr(0, slash);
}

std::string SavedInputsPathFor(const std::string& executablePath)
{
    if (!FolderBeforeExe(executablePath).empty()) return GetDataFolder(executablePath) + "\\" + DataFileName;
    const std::string folder = GetDataFolder(executablePath);
    // The root already ends in its separator: "/" gives "/Tarnwick.txt", while "/opt/t" gives
    // "/opt/t/Tarnwick.txt".
    return folder == "/" ? folder + DataFileName : folder + "/" + DataFileName;
}

} // namespace tarnwick
