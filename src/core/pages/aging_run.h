#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/pages/patterns_model.h"
#include "core/types.h"
#include "core/ui/ui_text.h"

namespace gb {

// A tick that comes more than this long after the one before it is late:
// five timer periods, well above the jitter of a busy machine.
inline constexpr DWORD kAgingLateTickMs = 100;

// One step of an aging sequence: a catalog pattern and how long it shows.
struct CAgingStep {
  int m_nPattern = 0;
  DWORD m_dwMs = 0;
};

// The used slots of the settings, in slot order: a slot counts when its
// pattern names a catalog entry and its time is at least a second.
[[nodiscard]] std::vector<CAgingStep> AgingSequence(const CPatternSettings& s);
// The run's total length in milliseconds, 0 for "until stopped".
[[nodiscard]] std::uint64_t AgingTotalMs(const CPatternSettings& s) noexcept;

// What one tick of the run brought about.
struct CAgingTick {
  bool m_bPatternChanged = false; // another step (or a new cycle) began
  int m_nCyclesFinished = 0;      // cycles completed at this tick
  bool m_bFinished = false;       // the total length is reached: the run stopped
  bool m_bLate = false;           // this tick came late
};

// An aging run: the sequence repeated until stopped or for a total length.
// Time comes in as the 32-bit millisecond counter; the run adds up the
// unsigned differences between ticks into a 64-bit elapsed time, so the
// counter's wrap is harmless and a run may last for days. Where the run
// stands follows from the elapsed time alone: a late tick skips ahead as far
// as the time that passed.
class CAgingRun {
public:
  // Starts the sequence at its first step; false (and not running) when the
  // sequence is empty.
  bool Start(std::vector<CAgingStep> sequence, std::uint64_t nTotalMs, DWORD dwNowMs);
  void Stop() noexcept { m_bRunning = false; }
  CAgingTick Tick(DWORD dwNowMs) noexcept;

  [[nodiscard]] bool IsRunning() const noexcept { return m_bRunning; }
  [[nodiscard]] std::uint64_t ElapsedMs() const noexcept { return m_nElapsedMs; }
  // Index of the current step in the sequence.
  [[nodiscard]] int StepIndex() const noexcept { return m_nStepIndex; }
  [[nodiscard]] int CurrentPattern() const noexcept;
  // Time already spent in the current step, and left in it.
  [[nodiscard]] std::uint64_t InStepMs() const noexcept { return m_nInStepMs; }
  [[nodiscard]] std::uint64_t LeftInStepMs() const noexcept;
  [[nodiscard]] std::uint64_t CyclesDone() const noexcept { return m_nCycles; }
  [[nodiscard]] std::uint64_t LateTicks() const noexcept { return m_nLateTicks; }
  [[nodiscard]] DWORD LongestGapMs() const noexcept { return m_dwLongestGapMs; }
  [[nodiscard]] const std::vector<CAgingStep>& Sequence() const noexcept { return m_sequence; }

private:
  void Place() noexcept;

  std::vector<CAgingStep> m_sequence;
  std::uint64_t m_nCycleMs = 0;
  std::uint64_t m_nTotalMs = 0;
  std::uint64_t m_nElapsedMs = 0;
  std::uint64_t m_nCycles = 0;
  std::uint64_t m_nInStepMs = 0;
  std::uint64_t m_nLateTicks = 0;
  DWORD m_dwLastTick = 0;
  DWORD m_dwLongestGapMs = 0;
  int m_nStepIndex = 0;
  bool m_bRunning = false;
};

// "HH:MM:SS" of a duration, hours not wrapped at a day ("170:00:00").
[[nodiscard]] std::string FormatDuration(std::uint64_t nMs);

// What the panel shows of a run, on two lines: "老化：<pattern> 剩余 <left>",
// then "已运行 <elapsed> 第<n>轮"; "老化：未运行" when it does not run.
[[nodiscard]] std::string AgingStatusText(const CAgingRun& run,
                                          ELanguage language = ELanguage::kChinese);

// The log beside the INI file: its folder, the INI file's name without
// ".ini", then "-aging.log" ("glowbench.ini" gives "glowbench-aging.log").
[[nodiscard]] std::string AgingLogPath(const std::string& strIniPath);

// One log line (no line end): the wall-clock time now, the run's start, the
// event ("start", "cycle", "stop", "done"), the cycles done, the elapsed
// time, the late ticks and the longest gap between ticks. Local time,
// "YYYY-MM-DD HH:MM:SS".
[[nodiscard]] std::string AgingLogLine(std::time_t tNow, std::time_t tStart, const char* szEvent,
                                       const CAgingRun& run);
// The log's cap: the line that would take it past this starts a new log,
// the full one moving to AgingLogOldPath (one old log is kept). A week of
// one-second steps, a line each, fits in the two files.
inline constexpr std::uint64_t kAgingLogCapBytes = 1u << 20;
// The old log's name: the log's with ".1" appended.
[[nodiscard]] std::string AgingLogOldPath(const std::string& strLogPath);

// Appends the line and a line end, rotating at kAgingLogCapBytes; false
// when the log cannot be written. Only a regular file is written, opened
// without waiting (a pipe, a device or a folder at the log's name is
// refused), and a link of the log's name only when FollowTrustedLinks
// (core/settings/ini_file.h) allows it.
bool AppendAgingLog(const std::string& strPath, const std::string& strLine);

} // namespace gb
