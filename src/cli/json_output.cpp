/*
 * Turns one analysis, its inputs and its results, into JSON text built up in a single string.
 * AnalysisJson writes the keys, commas and braces and fills them with the fragments that Number,
 * Quoted and Array return. The vectors and the correlation matrix are read from index 1 but the
 * worksheet grid from 0, so the loops start differently.
 */
#include "json_output.hpp"

#include "report_lines.hpp"

#include <string>

namespace {

// 21 significant digits: every extended real reads back to the same value.
std::string Number(long double x)
{
    return Format("%.21Lg", x);
}

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20)
                out += Format("\\u%04x", c);
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Takes elements 1 to n, so index 0 is not written: 1.5 and 2 with n = 2 give "[1.5, 2]", and n =
// 0 gives "[]".
std::string Array(const tVector& v, int n)
{
    std::string out = "[";
    for (int i = 1; i <= n; ++i) out += (i > 1 ? ", " : "") + Number(v[i]);
    return out + "]";
}

const char* PriorName(PriorKind p)
{
    return p == PriorKind::StandardTheory ? "standard" : "calibrated";
}

const char* LimitName(LimitKind l)
{
    switch (l) {
    case LimitKind::OneSidedLower: return "lower";
    case LimitKind::OneSidedUpper: return "upper";
    default: return "two-sided";
    }
}

} // namespace

std::string AnalysisJson(const WorksheetRecord& w, const AnalysisRequest& r, const AnalysisResults& res)
{
    // Y1 and Y2 count beside the covariates: 3 covariates make k = 5, the length of each input
    // list and the side of the matrix.
    const int k = r.n_covariates + 2;
    std::string j = "{\n  \"inputs\": {\n";
    j += "    \"n_covariates\": " + std::to_string(r.n_covariates) + ",\n";
    j += "    \"n_controls\": " + std::to_string(r.n_controls) + ",\n";
    j += std::string("    \"prior\": \"") + PriorName(r.prior) + "\",\n";
    j += std::string("    \"limit\": \"") + LimitName(r.limit) + "\",\n";
    j += "    \"names\": [";
    // A grid with fewer than k rows yields empty names, which keeps this list as long as the means
    // and sds.
    for (int i = 0; i < k; ++i)
        j += (i ? ", " : "") + Quoted(i < static_cast<int>(w.grid.size()) ? w.grid[static_cast<size_t>(i)][1] : "");
    j += "],\n";
    j += "    \"means\": " + Array(r.means, k) + ",\n";
    j += "    \"sds\": " + Array(r.sds, k) + ",\n";
    j += "    \"case_scores\": " + Array(r.case_scores, k) + ",\n";
    j += "    \"correlations\": [";
    for (int i = 1; i <= k; ++i) {
        // Array accepts a tVector, so each matrix row is copied into one first.
        tVector row;
        for (int c = 1; c <= k; ++c) row[c] = r.corr(i, c);
        j += (i > 1 ? ", " : "") + Array(row, k);
    }
    j += "]\n  },\n  \"results\": {\n";
    j += "    \"CaseZ\": " + Array(res.CaseZ, k) + ",\n";
    j += "    \"cond_means_out\": " + Array(res.cond_means_out, 2) + ",\n";
    j += "    \"cond_sds_out\": " + Array(res.cond_sds_out, 2) + ",\n";
    j += "    \"partial_r_out\": " + Number(res.partial_r_out) + ",\n";
    j += "    \"z_y1_out\": " + Number(res.z_y1_out) + ",\n";
    j += "    \"z_y2_out\": " + Number(res.z_y2_out) + ",\n";
    tVector eight;
    for (int i = 1; i <= 8; ++i) eight[i] = res.results_out[i];
    j += "    \"results_out\": " + Array(eight, 8);
    if (r.prior == PriorKind::Calibrated) j += ",\n    \"trial_count\": " + std::to_string(res.trial_count);
    j += "\n  }\n}\n";
    return j;
}
