#pragma once

#include <cstdint>
#include <string_view>

namespace gb {

// An edit box's text read as a number the way the platform's dialog
// functions read it: leading white space skipped, an optional sign, decimal
// digits, anything after them ignored. Text without digits, and a number
// that does not fit (signed: a 32-bit int; unsigned: 32 bits), read as 0
// and are not translated.
struct DlgItemInt {
  std::uint32_t nValue = 0; // the signed result is this value's bit pattern
  bool bTranslated = false;
};
[[nodiscard]] DlgItemInt ReadDlgItemInt(std::string_view text, bool bSigned) noexcept;

// The signed reading as an int (0 when not translated).
[[nodiscard]] int ReadDlgItemIntSigned(std::string_view text) noexcept;

// The page helpers' range rule: the text read unsigned, then compared as a
// signed 32-bit value; inside low..high (inclusive) it is returned, anything
// else (including unreadable text and numbers above 2147483647) gives
// nFallback.
[[nodiscard]] int DlgItemIntInRange(std::string_view text, int nLow, int nHigh,
                                    int nFallback) noexcept;

} // namespace gb
