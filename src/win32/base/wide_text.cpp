#include "win32/base/wide_text.h"

#include <windows.h>

namespace gbw {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int nIn = static_cast<int>(utf8.size());
  const int nOut = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), nIn, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(nOut), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), nIn, out.data(), nOut);
  return out;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int nIn = static_cast<int>(utf16.size());
  const int nOut = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), nIn, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(nOut), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), nIn, out.data(), nOut, nullptr, nullptr);
  return out;
}

} // namespace gbw
