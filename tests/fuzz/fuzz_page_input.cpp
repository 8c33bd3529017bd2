// Typed edit text and the tip's text. The first byte picks the reader; the
// rest is the input.
// - ReadDlgItemInt against a reference reading written out here: leading
//   white space, one sign, decimal digits; numbers that do not fit read as
//   0, untranslated.
// - DlgItemIntInRange returns the value inside the range, else the fallback.
// - SizeFromText gives the number only for digits alone inside the rule's
//   range, else the fallback.
// - FormatTipText for any pointer position and valid cell sizes: complete
//   UTF-8, and the numbers it shows are the cells under the pointer.
// - PlaceTip keeps a tip that fits on its screen whole on that screen.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/pages/dlg_item_int.h"
#include "core/pages/module_sizes.h"
#include "core/testwnd/cell_tracking.h"
#include "fuzz_check.h"

namespace {

struct CReference {
  bool bTranslated = false;
  std::uint32_t nValue = 0;
};

// Magnitude compared as decimal text, so no arithmetic can overflow here.
[[nodiscard]] bool DigitsAbove(std::string_view digits, std::string_view limit) {
  while (digits.size() > 1 && digits.front() == '0')
    digits.remove_prefix(1);
  if (digits.size() != limit.size())
    return digits.size() > limit.size();
  return digits > limit;
}

[[nodiscard]] CReference Reference(std::string_view text, bool bSigned) {
  std::size_t i = text.find_first_not_of(" \t\n\r\v\f");
  if (i == std::string_view::npos)
    return {};
  bool bNegative = false;
  if (text[i] == '+' || text[i] == '-') {
    bNegative = text[i] == '-';
    ++i;
  }
  const std::size_t nEnd = std::min(text.find_first_not_of("0123456789", i), text.size());
  const std::string_view digits = text.substr(i, nEnd - i);
  if (digits.empty())
    return {};
  const std::string_view limit = !bSigned ? "4294967295" : bNegative ? "2147483648" : "2147483647";
  if (DigitsAbove(digits, limit))
    return {};
  std::uint32_t nMagnitude = 0;
  for (const char c : digits)
    nMagnitude = nMagnitude * 10u + static_cast<std::uint32_t>(c - '0');
  return {true, bNegative ? 0u - nMagnitude : nMagnitude};
}

[[nodiscard]] bool IsCompleteUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t nLength = c < 0x80           ? 1
                                : (c >> 5) == 0x6  ? 2
                                : (c >> 4) == 0xE  ? 3
                                : (c >> 3) == 0x1E ? 4
                                                   : 0;
    if (nLength == 0 || i + nLength > text.size())
      return false;
    for (std::size_t k = 1; k < nLength; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return false;
    }
    i += nLength;
  }
  return true;
}

[[nodiscard]] std::uint32_t Take32(std::string_view& bytes) {
  std::uint32_t n = 0;
  for (int k = 0; k < 4 && !bytes.empty(); ++k) {
    n = (n << 8) | static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
  }
  return n;
}

void CheckNumberReading(std::string_view text) {
  for (const bool bSigned : {false, true}) {
    const gb::DlgItemInt got = gb::ReadDlgItemInt(text, bSigned);
    const CReference want = Reference(text, bSigned);
    GB_FUZZ_CHECK(got.bTranslated == want.bTranslated);
    GB_FUZZ_CHECK(got.nValue == want.nValue);
  }
  const int nValue = static_cast<int>(gb::ReadDlgItemInt(text, false).nValue);
  static constexpr struct {
    int nLow, nHigh, nFallback;
  } kRanges[] = {{4, 1024, 16}, {2, 512, 16}, {8, 2048, 32}, {-5, 5, 99}};
  for (const auto& r : kRanges) {
    const int nGot = gb::DlgItemIntInRange(text, r.nLow, r.nHigh, r.nFallback);
    GB_FUZZ_CHECK(nGot == (r.nLow <= nValue && nValue <= r.nHigh ? nValue : r.nFallback));
  }
  GB_FUZZ_CHECK(gb::ReadDlgItemIntSigned(text) == static_cast<int>(Reference(text, true).nValue));

  const bool bDigits =
      !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  for (const gb::CSizeRule& rule :
       {gb::kModuleWidthRule, gb::kModuleHeightRule, gb::kBoxWidthRule, gb::kBoxHeightRule}) {
    const bool bIn = bDigits && Reference(text, false).bTranslated && nValue >= rule.nLow &&
                     nValue <= rule.nHigh;
    GB_FUZZ_CHECK(gb::SizeFromText(text, rule) == (bIn ? nValue : rule.nFallback));
  }
}

void CheckTipText(std::string_view bytes) {
  // Pointer anywhere a window of the largest saved size can put it, sizes
  // within what the settings accept (8 up to a cabinet of 2048).
  const gb::POINT pt{static_cast<int>(Take32(bytes) % 65536u),
                     static_cast<int>(Take32(bytes) % 65536u)};
  gb::CellSizes sizes;
  sizes.nModuleWidth = 8 + static_cast<int>(Take32(bytes) % 2041u);
  sizes.nModuleHeight = 8 + static_cast<int>(Take32(bytes) % 2041u);
  sizes.nBoxWidth = 8 + static_cast<int>(Take32(bytes) % 2041u);
  sizes.nBoxHeight = 8 + static_cast<int>(Take32(bytes) % 2041u);
  const gb::CellNumbers cells = gb::CellsAt(pt, sizes);
  const std::string text = gb::FormatTipText(cells, sizes);
  GB_FUZZ_CHECK(IsCompleteUtf8(text));
  int n[6] = {};
  const int nRead = std::sscanf(text.c_str(), "箱体：%d行%d列\n模块：%d行%d列\n绝对：%d行%d列",
                                &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]);
  GB_FUZZ_CHECK(nRead == 6);
  GB_FUZZ_CHECK(n[0] == cells.nBoxRow && n[1] == cells.nBoxCol);
  GB_FUZZ_CHECK(n[4] == cells.nModuleRow && n[5] == cells.nModuleCol);
  GB_FUZZ_CHECK(n[2] >= 1 && n[3] >= 1);
  const gb::InCabinet in = gb::ModuleInCabinet(cells, sizes);
  GB_FUZZ_CHECK(n[2] == in.nRow && n[3] == in.nCol);

  // The tip on a screen somewhere in the coordinates, the pointer on it.
  gb::TipInputs tip;
  tip.rcScreen.left = static_cast<int>(Take32(bytes) % 32768u);
  tip.rcScreen.top = static_cast<int>(Take32(bytes) % 32768u);
  tip.rcScreen.right = tip.rcScreen.left + 1 + static_cast<int>(Take32(bytes) % 8192u);
  tip.rcScreen.bottom = tip.rcScreen.top + 1 + static_cast<int>(Take32(bytes) % 8192u);
  tip.nWidth = 1 + static_cast<int>(Take32(bytes) % 400u);
  tip.nHeight = 1 + static_cast<int>(Take32(bytes) % 200u);
  tip.ptScreen = {
      tip.rcScreen.left + static_cast<int>(Take32(bytes) % 8192u) % tip.rcScreen.Width(),
      tip.rcScreen.top + static_cast<int>(Take32(bytes) % 8192u) % tip.rcScreen.Height()};
  tip.rcWindow = tip.rcScreen;
  tip.bWindowUnderPointer = true;
  const gb::TipPlacement place = gb::PlaceTip(tip);
  GB_FUZZ_CHECK(place.bShow);
  GB_FUZZ_CHECK(place.ptTopLeft.x >= tip.rcScreen.left && place.ptTopLeft.y >= tip.rcScreen.top);
  if (tip.nWidth <= tip.rcScreen.Width())
    GB_FUZZ_CHECK(place.ptTopLeft.x + tip.nWidth <= tip.rcScreen.right);
  if (tip.nHeight <= tip.rcScreen.Height())
    GB_FUZZ_CHECK(place.ptTopLeft.y + tip.nHeight <= tip.rcScreen.bottom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize == 0)
    return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(pData) + 1, nSize - 1);
  if (pData[0] & 1)
    CheckTipText(bytes);
  else
    CheckNumberReading(bytes);
  return 0;
}
