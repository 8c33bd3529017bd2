#include "core/testwnd/opening_rect.h"

#include <algorithm>
#include <cstdint>

#include "core/testwnd/window_drag.h"

namespace gb {

RECT OpeningRect(const RECT& rcSaved) noexcept {
  // 64-bit differences: a right edge far left of the left one must not wrap
  // into a large width.
  const std::int64_t nLeft = std::max<std::int32_t>(0, rcSaved.left);
  const std::int64_t nTop = std::max<std::int32_t>(0, rcSaved.top);
  const std::int64_t nWidth = std::max<std::int64_t>(
      kMinWindowWidth, std::int64_t{rcSaved.right} - std::int64_t{rcSaved.left});
  const std::int64_t nHeight = std::max<std::int64_t>(
      kMinWindowHeight, std::int64_t{rcSaved.bottom} - std::int64_t{rcSaved.top});
  constexpr std::int64_t kMax = INT32_MAX;
  return RECT{static_cast<std::int32_t>(nLeft), static_cast<std::int32_t>(nTop),
              static_cast<std::int32_t>(std::min(kMax, nLeft + nWidth)),
              static_cast<std::int32_t>(std::min(kMax, nTop + nHeight))};
}

} // namespace gb
