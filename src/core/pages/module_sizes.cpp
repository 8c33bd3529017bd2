#include "core/pages/module_sizes.h"

namespace gb {

int SizeFromText(std::string_view text, const CSizeRule& rule) noexcept {
  if (text.empty() || !IsSizeText(text)) {
    return rule.nFallback;
  }
  long long n = 0;
  for (const char c : text) {
    n = n * 10 + (c - '0');
    if (n > rule.nHigh) {
      return rule.nFallback; // also stops a long run of digits from overflowing
    }
  }
  return n < rule.nLow ? rule.nFallback : static_cast<int>(n);
}

} // namespace gb
