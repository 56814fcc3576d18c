#include "CountArgument.h"

#include <charconv>
#include <system_error>

std::optional<std::int64_t> ParseCount(std::string_view what, std::string_view text, std::int64_t max,
                                       std::string& error)
{
    std::int64_t value = 0;
    const char* const last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    // Whole means one decimal number and nothing else, whether or not it fits.
    const bool whole = !text.empty() && end == last;
    // A minus is refused before the range check: "-0" is no count, and a huge negative number
    // is negative rather than too large.
    if (whole && text.front() == '-') {
        error = std::string(what) + " must not be negative: " + std::string(text);
        return std::nullopt;
    }
    if (whole && (ec == std::errc::result_out_of_range || (ec == std::errc() && value > max))) {
        error = std::string(what) + " is out of range (at most " + std::to_string(max) + "): " + std::string(text);
        return std::nullopt;
    }
    if (!whole || ec != std::errc()) {
        error = std::string(what) + " is not a number: '" + std::string(text) + "'";
        return std::nullopt;
    }
    return value;
}
