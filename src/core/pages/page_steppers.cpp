#include "core/pages/page_steppers.h"

namespace gb {

bool CGrayStepper::Tick(DWORD dwNowMs, DWORD dwIntervalMs, int& nLevel) noexcept {
  if (static_cast<DWORD>(dwNowMs - m_dwLastStep) < dwIntervalMs) {
    return false;
  }
  m_dwLastStep = dwNowMs;
  nLevel = NextGrayLevel(nLevel);
  return true;
}

bool CGridStepper::Tick(DWORD dwNowMs, int nRollSpanMs, int nLineSpace) noexcept {
  if (m_bPaused) {
    // Held still; after the pause the next step comes a full interval later.
    m_dwLastStep = dwNowMs;
    return false;
  }
  if (static_cast<DWORD>(dwNowMs - m_dwLastStep) < static_cast<DWORD>(nRollSpanMs)) {
    return false;
  }
  m_dwLastStep = dwNowMs;
  ++m_nStep;
  if (m_nStep > nLineSpace) {
    m_nStep = 0;
  }
  return true;
}

} // namespace gb
