// Program-wide settings: the saved-inputs file's folder and the description.

#include "analysis/settings.hpp"
#include "analysis/build_info.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Pins the program-wide texts and paths exactly, so that a changed space or separator fails a
// test. One table drives both path functions from the same executable path: the folder comes
// first, then the saved-inputs file inside it. The remaining tests compare the captions and the
// description with literal text, and check the starting correlation matrix cell by cell. The tests
// share no state and can run in any order.
TEST(GetDataFolder, PathsWithAndWithoutExe)
{
    const struct {
        const char* executable;
        const char* folder;
        // The separator follows the style of the path: "C:" is joined with a backslash and "."
        // with a slash, while the root "/" gets no second slash, giving "/Tarnwick.txt".
        const char* savedInputs;
    } cases[] = {
        {"C:\\Programs\\Tarnwick\\Tarnwick.exe", "C:\\Programs\\Tarnwick", "C:\\Programs\\Tarnwick\\Tarnwick.txt"},
        // The scan stops at the first ".exe", even inside a folder name.
        {"C:\\Tools.EXE\\bin\\Tarnwick.exe", "C:", "C:\\Tarnwick.txt"},
        {"D:\\a.ExE\\Tarnwick.exe", "D:", "D:\\Tarnwick.txt"},
        // This platform: the executable's own folder.
        {"/usr/local/bin/Tarnwick", "/usr/local/bin", "/usr/local/bin/Tarnwick.txt"},
        {"/opt/tarnwick/build/src/app/Tarnwick", "/opt/tarnwick/build/src/app",
         "/opt/tarnwick/build/src/app/Tarnwick.txt"},
        {"/Tarnwick", "/", "/Tarnwick.txt"},
        // Never an empty folder, which would mean the root of the file system.
        {"Tarnwick", ".", "./Tarnwick.txt"},
        {"Tarnwick.exe", ".", "./Tarnwick.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDataFolder(c.executable), c.folder) << c.executable;
        EXPECT_EQ(SavedInputsPathFor(c.executable), c.savedInputs) << c.executable;
    }
}

TEST(Settings, TitlesCaptionsAndDescription)
{
    EXPECT_STREQ(ProgramTitle,
                 "Tarnwick.exe: Bayesian test for a standardized difference in the single case controlling for "
                 "covariate(s)");
    EXPECT_STREQ(DataFileName, "Tarnwick.txt");
    // This caption ends in a space after its colon and the next one does not; both are compared
    // character for character.
    EXPECT_STREQ(Label1Caption, "Number of covariates : ");
    EXPECT_STREQ(Label2Caption, "Sample size (N) of control sample:");

    const std::string text = DescriptionText(false);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_GT(text.size(), 550u); // the memo shows its scroll bar
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this sentence.
    EXPECT_EQ(text.rfind("This computer program (Tarnwick) is a Bayesian test for a standardized difference in the "
                         "single case, controlling for covariates.  Its method",
                         0),
              0u);
    EXPECT_NE(text.find("(METHOD.md) that comes with the program.  The program tests"), std::string::npos);
    EXPECT_NE(text.find("(a) a significance test,"), std::string::npos);
    EXPECT_NE(text.find("effects of covariates.  With the number of covariates set to 0 it makes the same test with "
                        "no covariate.  For example"),
              std::string::npos);
    // Each string spans a place where sentences meet, which fixes the spacing too: four spaces
    // before "This program takes SUMMARY data", two before "To use".
    for (const std::string joint :
         {std::string("more extreme standardized difference).    This program takes SUMMARY data"),
          std::string("correlation matrix). Its command Import Controls reads the controls' raw data instead, from a "
                      "CSV file, and fills in their summary data.  To use"),
          std::string("in the control sample. After completing entry of the other required data, click on "
                      "\"Continue\" to enter these correlations.  The methods are computationally intensive, so "
                      "there will be a delay (typically one or two seconds)"),
          "displayed. The results can be viewed on screen, printed, or saved to file.  ( Version " +
              std::string(kProgramVersion) + " of the program, built on " + kBuildDate + " )."})
        EXPECT_NE(text.find(joint), std::string::npos) << joint;
    EXPECT_EQ(std::string(kProgramVersion), "0.1");
    // Only the length is checked, since the date itself changes with the build.
    EXPECT_EQ(std::string(kBuildDate).size(), 10u);
    // The window title names "Tarnwick.exe", but the description must not.
    EXPECT_EQ(text.find(".exe"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), ").");

    EXPECT_EQ(DescriptionText(true), "xxx");
}

TEST(Settings, StoredCorrelationsStartAsTheIdentity)
{
    const tStoredMatrix I = tStoredMatrix::Identity();
    // Indices start at 1, and exact comparison is sound because 0 and 1 have exact floating-point
    // values.
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 20; ++j) EXPECT_EQ(I(i, j), i == j ? 1.0 : 0.0);
}

} // namespace
