#pragma once

// The core speaks UTF-8; the window system speaks UTF-16. These two convert
// at the border, and nowhere else.

#include <string>
#include <string_view>

namespace gbw {

[[nodiscard]] std::wstring Widen(std::string_view utf8);
[[nodiscard]] std::string Narrow(std::wstring_view utf16);

} // namespace gbw
