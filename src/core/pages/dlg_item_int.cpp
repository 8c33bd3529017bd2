#include "core/pages/dlg_item_int.h"

namespace gb {

namespace {

constexpr bool IsSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

DlgItemInt ReadDlgItemInt(std::string_view text, bool bSigned) noexcept {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) {
    ++i;
  }
  bool bNegative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    bNegative = text[i] == '-';
    ++i;
  }
  const std::size_t nFirstDigit = i;
  std::uint64_t nMagnitude = 0;
  bool bOverflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    nMagnitude = nMagnitude * 10 + static_cast<unsigned>(text[i] - '0');
    if (nMagnitude > 0xFFFFFFFFull) {
      bOverflow = true;
      nMagnitude = 0xFFFFFFFFull + 1; // stays above every limit
    }
  }
  if (i == nFirstDigit) {
    return DlgItemInt{};
  }
  if (bSigned) {
    const std::uint64_t nLimit = bNegative ? 0x80000000ull : 0x7FFFFFFFull;
    if (bOverflow || nMagnitude > nLimit) {
      return DlgItemInt{};
    }
  } else if (bOverflow) {
    return DlgItemInt{};
  }
  auto nValue = static_cast<std::uint32_t>(nMagnitude);
  if (bNegative) {
    nValue = 0u - nValue; // an unsigned reading wraps, as strtoul does
  }
  return DlgItemInt{nValue, true};
}

int ReadDlgItemIntSigned(std::string_view text) noexcept {
  return static_cast<int>(ReadDlgItemInt(text, true).nValue);
}

int DlgItemIntInRange(std::string_view text, int nLow, int nHigh, int nFallback) noexcept {
  const int nValue = static_cast<int>(ReadDlgItemInt(text, false).nValue);
  return nLow <= nValue && nValue <= nHigh ? nValue : nFallback;
}

} // namespace gb
