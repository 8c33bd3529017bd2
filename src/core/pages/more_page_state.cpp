#include "core/pages/more_page_state.h"

#include "core/settings/led_settings.h"

namespace gb {

void CStepClock::Restart(DWORD dwNowMs) noexcept {
  m_dwLast = dwNowMs;
  m_nElapsedMs = 0;
  m_nStep = 0;
}

bool CStepClock::Tick(DWORD dwNowMs, DWORD dwStepMs) noexcept {
  m_nElapsedMs += static_cast<DWORD>(dwNowMs - m_dwLast);
  m_dwLast = dwNowMs;
  if (dwStepMs == 0) {
    return false;
  }
  const std::uint64_t nStep = m_nElapsedMs / dwStepMs;
  const bool bChanged = nStep != m_nStep;
  m_nStep = nStep;
  return bChanged;
}

int CMorePageState::Pattern(const CLedSettings& settings) const noexcept {
  return m_aging.IsRunning() ? m_aging.CurrentPattern() : MorePatternOf(settings.m_patterns);
}

bool CMorePageState::Tick(DWORD dwNowMs, std::time_t tWall, const CLedSettings& settings) {
  bool bDirty = false;
  if (m_aging.IsRunning()) {
    const CAgingTick tick = m_aging.Tick(dwNowMs);
    for (std::uint64_t n = m_nAgingCycles; n < m_aging.CyclesDone(); ++n) {
      Log(tWall, "cycle");
    }
    m_nAgingCycles = m_aging.CyclesDone();
    if (tick.m_bFinished) {
      Log(tWall, "done");
      // Back to the tab's own pattern.
      m_clock.Restart(dwNowMs);
      return true;
    }
    const int nStep = m_aging.StepIndex();
    if (tick.m_bPatternChanged || nStep != m_nAgingStep) {
      m_nAgingStep = nStep;
      // Each step of the run shows its pattern from its first frame.
      m_clock.Restart(dwNowMs);
      bDirty = true;
    }
  }
  if (m_clock.Tick(dwNowMs, PatternStepMs(Pattern(settings), settings))) {
    bDirty = true;
  }
  return bDirty;
}

bool CMorePageState::StartAging(DWORD dwNowMs, std::time_t tWall, const CLedSettings& settings) {
  m_strLogPath = settings.m_szIniPath[0] != '\0' ? AgingLogPath(settings.m_szIniPath) : "";
  if (!m_aging.Start(AgingSequence(settings.m_patterns), AgingTotalMs(settings.m_patterns),
                     dwNowMs)) {
    return false;
  }
  m_tStart = tWall;
  m_nAgingStep = m_aging.StepIndex();
  m_nAgingCycles = 0;
  m_clock.Restart(dwNowMs);
  Log(tWall, "start");
  return true;
}

void CMorePageState::StopAging(std::time_t tWall) {
  if (!m_aging.IsRunning()) {
    return;
  }
  m_aging.Stop();
  Log(tWall, "stop");
}

void CMorePageState::Log(std::time_t tWall, const char* szEvent) {
  if (!m_strLogPath.empty()) {
    // A log that cannot be written must not stop the run.
    static_cast<void>(
        AppendAgingLog(m_strLogPath, AgingLogLine(tWall, m_tStart, szEvent, m_aging)));
  }
}

} // namespace gb
