#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "core/pages/aging_run.h"
#include "core/types.h"

namespace gb {

class CLedSettings;

// Where a moving pattern stands: its step counts the pattern's intervals
// since it was chosen, from the unsigned differences between ticks, so a
// dropped tick shows as a step skipped (the moving bar's counter jumps) and
// the counter's wrap is harmless.
class CStepClock {
public:
  void Restart(DWORD dwNowMs) noexcept;
  // Adds the time since the last tick; true when the step changed.
  bool Tick(DWORD dwNowMs, DWORD dwStepMs) noexcept;
  [[nodiscard]] std::uint64_t Step() const noexcept { return m_nStep; }

private:
  DWORD m_dwLast = 0;
  std::uint64_t m_nElapsedMs = 0;
  std::uint64_t m_nStep = 0;
};

// The state of the "更多图案" tab that both shells drive: what it shows
// (the tab's pattern, or the aging run's while one runs), the step of that
// pattern, and the aging run with its log beside the INI file. The shell
// calls Tick on every timer tick while the tab is active (and while a run
// goes on, whatever tab is active) and renders when it returns true.
class CMorePageState {
public:
  // The pattern and step to paint now.
  [[nodiscard]] int Pattern(const CLedSettings& settings) const noexcept;
  [[nodiscard]] std::uint64_t Step() const noexcept { return m_clock.Step(); }

  // The tab's pattern was chosen or changed: its steps start again.
  void Reselect(DWORD dwNowMs) noexcept { m_clock.Restart(dwNowMs); }
  bool Tick(DWORD dwNowMs, std::time_t tWall, const CLedSettings& settings);

  // Starts a run of the settings' sequence and logs "start"; false when the
  // sequence is empty.
  bool StartAging(DWORD dwNowMs, std::time_t tWall, const CLedSettings& settings);
  // Ends a run (logs "stop"); nothing when none runs.
  void StopAging(std::time_t tWall);
  [[nodiscard]] const CAgingRun& Aging() const noexcept { return m_aging; }
  [[nodiscard]] std::string StatusText(ELanguage language = ELanguage::kChinese) const {
    return AgingStatusText(m_aging, language);
  }
  // The log file of the run (empty when the settings keep no file).
  [[nodiscard]] const std::string& LogPath() const noexcept { return m_strLogPath; }

private:
  void Log(std::time_t tWall, const char* szEvent);

  CStepClock m_clock;
  CAgingRun m_aging;
  int m_nAgingStep = -1;
  std::uint64_t m_nAgingCycles = 0;
  std::time_t m_tStart = 0;
  std::string m_strLogPath;
};

} // namespace gb
