#pragma once

#include <string>
#include <string_view>

namespace tuvralin {

/// UTF-8 as the UTF-16 that Windows' wide-character calls take.
std::wstring Utf16(std::string_view text);
/// UTF-16 from Windows as UTF-8.
std::string Utf8(std::wstring_view text);

} // namespace tuvralin
