#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Reads a whole non-negative decimal count of at most `max`. On failure returns nothing and
/// puts a one-line reason naming `what` into `error`.
std::optional<std::int64_t> ParseCount(std::string_view what, std::string_view text, std::int64_t max,
                                       std::string& error);
