#pragma once

#include "core/types.h"

namespace gb {

// The gray page's automatic stepping. A step is due on the first tick at
// which at least the interval has passed since the previous step, measured
// as an unsigned 32-bit difference (so the counter's wrap is harmless; an
// interval typed as a negative number never elapses, 0 steps every tick).
class CGrayStepper {
public:
  // Advances nLevel by one (wrapping above 255 to 0) when a step is due and
  // returns true; returns false and changes nothing otherwise.
  bool Tick(DWORD dwNowMs, DWORD dwIntervalMs, int& nLevel) noexcept;

  DWORD m_dwLastStep = 0;
};

// The level after nLevel: one more, and 0 when that, taken unsigned, is
// above 255 (a level typed above 255, or negative, therefore restarts at 0).
[[nodiscard]] constexpr int NextGrayLevel(int nLevel) noexcept {
  const auto nNext = static_cast<unsigned>(nLevel) + 1u;
  return nNext > 255u ? 0 : static_cast<int>(nNext);
}

// The grid page's moving field: the offset of the first line runs
// 0, 1, ..., nLineSpace and back to 0 (nLineSpace + 1 values), one step per
// elapsed interval.
class CGridStepper {
public:
  // Steps when at least nRollSpanMs (taken unsigned) has passed since the
  // last step; returns true when it stepped (the picture must change).
  bool Tick(DWORD dwNowMs, int nRollSpanMs, int nLineSpace) noexcept;

  DWORD m_dwLastStep = 0;
  int m_nStep = 0;
  // Paused (a key or the remote control): Tick never steps.
  bool m_bPaused = false;
};

} // namespace gb
