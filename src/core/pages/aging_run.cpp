#include "core/pages/aging_run.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/settings/ini_file.h"
#include "core/settings/settings_platform.h"
#include "core/settings/utf8_path.h"

namespace gb {

std::vector<CAgingStep> AgingSequence(const CPatternSettings& s) {
  std::vector<CAgingStep> sequence;
  for (int i = 0; i < kAgingSlots; ++i) {
    const int nPattern = AgingPatternSlot(s, i) - 1;
    const int nSeconds = AgingSecondsSlot(s, i);
    if (nPattern >= 0 && nPattern < kPatternCount && nSeconds >= 1) {
      sequence.push_back(CAgingStep{nPattern, static_cast<DWORD>(nSeconds) * 1000u});
    }
  }
  return sequence;
}

std::uint64_t AgingTotalMs(const CPatternSettings& s) noexcept {
  return s.m_nAgingTotalMinutes > 0 ? static_cast<std::uint64_t>(s.m_nAgingTotalMinutes) * 60000u
                                    : 0;
}

bool CAgingRun::Start(std::vector<CAgingStep> sequence, std::uint64_t nTotalMs, DWORD dwNowMs) {
  m_sequence = std::move(sequence);
  m_nCycleMs = 0;
  for (const CAgingStep& step : m_sequence) {
    m_nCycleMs += step.m_dwMs;
  }
  m_nTotalMs = nTotalMs;
  m_nElapsedMs = 0;
  m_nCycles = 0;
  m_nLateTicks = 0;
  m_dwLongestGapMs = 0;
  m_dwLastTick = dwNowMs;
  m_bRunning = m_nCycleMs > 0;
  Place();
  return m_bRunning;
}

void CAgingRun::Place() noexcept {
  m_nStepIndex = 0;
  m_nInStepMs = 0;
  if (m_nCycleMs == 0) {
    return;
  }
  std::uint64_t nInCycle = m_nElapsedMs % m_nCycleMs;
  for (std::size_t i = 0; i < m_sequence.size(); ++i) {
    if (nInCycle < m_sequence[i].m_dwMs) {
      m_nStepIndex = static_cast<int>(i);
      m_nInStepMs = nInCycle;
      return;
    }
    nInCycle -= m_sequence[i].m_dwMs;
  }
}

CAgingTick CAgingRun::Tick(DWORD dwNowMs) noexcept {
  CAgingTick result;
  if (!m_bRunning) {
    return result;
  }
  const DWORD dwGap = dwNowMs - m_dwLastTick; // unsigned: the wrap cancels out
  m_dwLastTick = dwNowMs;
  if (dwGap > m_dwLongestGapMs) {
    m_dwLongestGapMs = dwGap;
  }
  if (dwGap > kAgingLateTickMs) {
    result.m_bLate = true;
    ++m_nLateTicks;
  }
  const int nOldStep = m_nStepIndex;
  const std::uint64_t nOldCycles = m_nElapsedMs / m_nCycleMs;
  m_nElapsedMs += dwGap;
  if (m_nTotalMs != 0 && m_nElapsedMs >= m_nTotalMs) {
    m_nElapsedMs = m_nTotalMs;
    m_bRunning = false;
    result.m_bFinished = true;
  }
  const std::uint64_t nNewCycles = m_nElapsedMs / m_nCycleMs;
  m_nCycles = nNewCycles;
  result.m_nCyclesFinished = static_cast<int>(nNewCycles - nOldCycles);
  if (m_bRunning) {
    Place();
    result.m_bPatternChanged = m_nStepIndex != nOldStep || nNewCycles != nOldCycles;
  }
  return result;
}

int CAgingRun::CurrentPattern() const noexcept {
  return m_sequence.empty() ? 0 : m_sequence[static_cast<std::size_t>(m_nStepIndex)].m_nPattern;
}

std::uint64_t CAgingRun::LeftInStepMs() const noexcept {
  if (m_sequence.empty()) {
    return 0;
  }
  return m_sequence[static_cast<std::size_t>(m_nStepIndex)].m_dwMs - m_nInStepMs;
}

std::string FormatDuration(std::uint64_t nMs) {
  const std::uint64_t nSeconds = nMs / 1000;
  char sz[40] = {};
  std::snprintf(sz, sizeof sz, "%02" PRIu64 ":%02u:%02u", nSeconds / 3600,
                static_cast<unsigned>(nSeconds / 60 % 60), static_cast<unsigned>(nSeconds % 60));
  return sz;
}

std::string AgingStatusText(const CAgingRun& run, ELanguage language) {
  if (!run.IsRunning()) {
    return UiText("老化：未运行", language);
  }
  const CPatternEntry& entry = PatternCatalog()[static_cast<std::size_t>(run.CurrentPattern())];
  // The time left counts up to the next whole second, so it never shows
  // 00:00:00 while the step still runs.
  return UiFormat(language, "老化：%s 剩余 %s\n已运行 %s 第%d轮", UiText(entry.szLabel, language),
                  FormatDuration(run.LeftInStepMs() + 999).c_str(),
                  FormatDuration(run.ElapsedMs()).c_str(), run.CyclesDone() + 1);
}

std::string AgingLogPath(const std::string& strIniPath) {
  std::string strBase = strIniPath;
  constexpr std::string_view kIni = ".ini";
  if (strBase.size() >= kIni.size() &&
      strBase.compare(strBase.size() - kIni.size(), kIni.size(), kIni) == 0) {
    strBase.resize(strBase.size() - kIni.size());
  }
  return strBase + "-aging.log";
}

namespace {

std::string LocalTime(std::time_t t) {
  // One GUI thread: the shared result of localtime is safe here.
  const std::tm* pLocal = std::localtime(&t);
  char sz[32] = {};
  if (pLocal == nullptr || std::strftime(sz, sizeof sz, "%Y-%m-%d %H:%M:%S", pLocal) == 0) {
    return "?";
  }
  return sz;
}

} // namespace

std::string AgingLogLine(std::time_t tNow, std::time_t tStart, const char* szEvent,
                         const CAgingRun& run) {
  return LocalTime(tNow) + " " + szEvent + " start=" + LocalTime(tStart) +
         " cycles=" + std::to_string(run.CyclesDone()) +
         " elapsed=" + FormatDuration(run.ElapsedMs()) +
         " late_ticks=" + std::to_string(run.LateTicks()) +
         " longest_gap_ms=" + std::to_string(run.LongestGapMs());
}

std::string AgingLogOldPath(const std::string& strLogPath) {
  return strLogPath + ".1";
}

bool AppendAgingLog(const std::string& strPath, const std::string& strLine) {
  try {
    // A link of the log's name rotates the file it leads to, beside it.
    const std::optional<std::filesystem::path> log = FollowTrustedLinks(PathFromUtf8(strPath));
    if (!log) {
      return false;
    }
    const std::filesystem::path old = PathFromUtf8(AgingLogOldPath(Utf8FromPath(*log)));
    return settings_platform::AppendCapped(*log, strLine + "\n", kAgingLogCapBytes, old) ==
           settings_platform::EAppend::kAppended;
  } catch (...) {
    // A name the platform cannot convert, or no memory: no line.
    return false;
  }
}

} // namespace gb
