#include "core/remote/remote_token.h"

namespace gb {

std::string FormatToken(const std::array<std::uint8_t, kTokenBytes>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(kTokenChars);
  for (const std::uint8_t b : bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

bool IsWellFormedToken(std::string_view token) noexcept {
  if (token.size() != kTokenChars)
    return false;
  for (const char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  return true;
}

bool TokensEqual(std::string_view given, std::string_view expected) noexcept {
  if (expected.empty())
    return false;
  // Every byte of expected is visited whatever given holds; the length
  // difference joins the same accumulator.
  unsigned nDiff = given.size() == expected.size() ? 0u : 1u;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto g = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    nDiff |= g ^ static_cast<unsigned char>(expected[i]);
  }
  return nDiff == 0;
}

std::string TokenFromFileText(std::string_view text) {
  if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
    text.remove_suffix(2);
  else if (!text.empty() && text.back() == '\n')
    text.remove_suffix(1);
  return IsWellFormedToken(text) ? std::string(text) : std::string();
}

} // namespace gb
