#pragma once

#include <string_view>

namespace gb {

// The module page's four size edits: the range a typed or stepped value must
// lie in, the value stored when it does not, and the range its up-down
// control steps within. The INI file accepts the same ranges, so whatever
// the page can set comes back at the next start.
struct CSizeRule {
  int nLow = 8;
  int nHigh = 512;
  int nFallback = 16;
  int nSpinLow = 8;
  int nSpinHigh = 512;
};

inline constexpr CSizeRule kModuleWidthRule{8, 512, 16, 8, 512};
inline constexpr CSizeRule kModuleHeightRule{8, 512, 8, 8, 512};
inline constexpr CSizeRule kBoxWidthRule{8, 2048, 32, 8, 1024};
inline constexpr CSizeRule kBoxHeightRule{8, 1024, 16, 8, 1024};

// Every click of an up-down arrow (and every arrow key) moves a size by 8,
// starting from the value in the edit, typed or stepped.
inline constexpr int kSizeStepPx = 8;

// True when the text is what a size edit lets the user type: decimal digits
// only (the empty text included, while the user clears the field).
[[nodiscard]] constexpr bool IsSizeText(std::string_view text) noexcept {
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The size a size edit's text stands for: one or more digits naming a value
// inside the rule's range; anything else (empty, other characters, out of
// range, too long to be a number) gives the rule's fallback.
[[nodiscard]] int SizeFromText(std::string_view text, const CSizeRule& rule) noexcept;

} // namespace gb
