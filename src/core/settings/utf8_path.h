#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The core keeps every path as UTF-8 text. A std::filesystem::path made from
// plain char text takes it in the system's narrow code page, which on
// Windows is not UTF-8: a folder named in Chinese would turn into another
// name. These two convert between the core's text and the platform's path
// (UTF-16 on Windows) without loss; on POSIX systems they copy the bytes.
namespace gb {

[[nodiscard]] inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

[[nodiscard]] inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

} // namespace gb
