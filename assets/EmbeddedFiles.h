#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tuvralin {

/// A file built into the program, byte for byte as committed.
struct EmbeddedFile {
    std::string_view name;  // without folder and suffix: "ladder", "walk-a" ...
    std::span<const std::uint8_t> bytes;
};

/// Every picture file built into the program.
std::span<const EmbeddedFile> EmbeddedFiles();

} // namespace tuvralin
