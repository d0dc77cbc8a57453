#pragma once
// Program-wide settings and state: fixed at start-up unless noted.

#include "numlib/matrix_handling.hpp"

#include <string>

namespace tarnwick {

inline constexpr const char* ProgramTitle =
    "Tarnwick.exe: Bayesian test for a standardized difference in the single case controlling for covariate(s)";
// The program's name where a heading names it beside the report (a web page
// has no executable file): the title without ".exe".
inline constexpr const char* ProgramHeading =
    "Tarnwick: Bayesian test for a standardized difference in the single case controlling for covariate(s)";
inline constexpr const char* DataFileName = "Tarnwick.txt";
inline constexpr int SavedInputCount = 2;
inline constexpr int GridColumnCount = 5;
inline constexpr int DefaultGridRowCount = 4;
// The grid and the stored matrix have room for this many covariates at most
// (13 variables less the two tasks would index past the 20 by 20 matrix).
inline constexpr int MaxStoredCovariates = 12;
// The grid's rows: two tasks and the covariates it keeps.
inline constexpr int MaxGridRows = MaxStoredCovariates + 2;
static_assert(MaxStoredCovariates + 2 <= kMaxDim);

// A correlation matrix as the worksheet keeps it, 64-bit reals indexed
// [row][column] from 1, as the matrix dialog accepted it or the saved-inputs
// file restored it.
struct tStoredMatrix {
    double e[kMaxDim][kMaxDim] = {};
    double& operator()(int i, int j) { return e[i - 1][j - 1]; }
    double operator()(int i, int j) const { return e[i - 1][j - 1]; }
    static tStoredMatrix Identity();
};

// Captions of the worksheet's labels that the validation and the report quote.
inline constexpr const char* Label1Caption = "Number of covariates : ";
inline constexpr const char* Label2Caption = "Sample size (N) of control sample:";
inline constexpr const char* ItemsCaption = "Var No.";      // lblItems
inline constexpr const char* SdColumnCaption = "SD";        // lblCol3
inline constexpr const char* CommentsCaption = "User's Notes:"; // lblComments

// The worksheet's description memo (one paragraph), or "xxx" with the thesis citation.
std::string DescriptionText(bool thesisCitation);

// The folder of the saved-inputs file for an executable at `executablePath`,
// without a trailing separator.
std::string GetDataFolder(const std::string& executablePath);
// GetDataFolder, the separator and DataFileName.
std::string SavedInputsPathFor(const std::string& executablePath);

} // namespace tarnwick
