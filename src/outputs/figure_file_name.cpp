/*
 * Builds a figure's path from the text of the path and the case's id alone.
 */
#include "outputs/figure_file_name.hpp"

#include <cctype>

namespace tarnwick {

std::string FigurePathForCase(const std::string& path, const std::string& caseId)
{
    std::string id = caseId;
    for (char& c : id) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '_' || c == '.')) c = '_';
    }
    if (id.empty() || id.front() == '.') id.insert(id.begin(), '_');
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot in a folder's name or right after the last slash starts no extension: "out.d/fig" with
    // "P7" gives "out.d/fig_P7".
    const bool hasSuffix = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasSuffix) return path + "_" + id;
    return path.substr(0, dot) + "_" + id + path.substr(dot);
}

} // namespace tarnwick
