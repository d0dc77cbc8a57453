#include "numlib/argument_checks.hpp"

#include <cstdio>

namespace tarnwick {

namespace {

// The check identifiers carry no texts of their own: a message is the
// formatted bound alone, or empty.
std::string CheckText(int /*id*/)
{
    return std::string();
}

} // namespace

std::string FormatBound(long double x)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.12Lf", x);
    std::string s = buf;
    const auto point = s.find_first_not_of("-0123456789");
    if (point != std::string::npos) {
        const auto last = s.find_last_not_of('0');
        s.erase(last == point ? point : last + 1);
    }
    if (s == "-0") s = "0";
    return s;
}

bool RaiseIf(bool condition, int id)
{
    if (condition) throw EArgumentError(CheckText(id));
    return true;
}

bool CheckBound(int id, tReal v, tReal b)
{
    bool fails = false;
    switch (id) {
    case 1301: case 1305: case 1309: fails = b >= v; break;
    case 1302: case 1306: case 1310: fails = b > v; break;
    case 1303: case 1307: case 1311: fails = !(v < b); break;
    case 1315: fails = !(v <= b); break;
    default: break;
    }
    if (fails) throw EArgumentError(CheckText(id) + FormatBound(b));
    return true;
}

} // namespace tarnwick
