// JSON's texts against any bytes: a string is always valid JSON and UTF-8
// and keeps valid UTF-8 as it was; a number reads back as the same value.

#include "fuzz_check.hpp"
#include "outputs/json_text.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

using namespace tarnwick;

namespace {

bool ValidUtf8(const std::string& s)
{
    try {
        (void)nlohmann::json(s).dump(); // dump refuses ill-formed UTF-8
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string quoted = JsonString(bytes);
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(quoted);
    } catch (const nlohmann::json::exception&) {
        FUZZ_CHECK(!"JsonString gave text that is not JSON");
    }
    FUZZ_CHECK(parsed.is_string());
    if (ValidUtf8(bytes)) FUZZ_CHECK(parsed.get<std::string>() == bytes);

    // Every ten bytes taken as an extended real.
    for (size_t at = 0; at + 10 <= size; at += 10) {
        long double x = 0;
        std::memcpy(&x, data + at, 10);
        const std::string text = JsonNumber(x);
        if (!std::isfinite(x)) {
            FUZZ_CHECK(text == "null");
            continue;
        }
        FUZZ_CHECK(std::strtold(text.c_str(), nullptr) == x);
        FUZZ_CHECK(std::signbit(std::strtold(text.c_str(), nullptr)) == std::signbit(x));
        // JSON's number grammar (a reader limited to doubles may refuse
        // magnitudes past 1e308, which the grammar allows).
        static const std::regex number("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?");
        FUZZ_CHECK(std::regex_match(text, number));
    }
    return 0;
}
