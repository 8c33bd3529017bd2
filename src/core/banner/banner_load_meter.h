#pragma once

// How a banner pane finds a page that keeps its renderer busy. The shell
// samples the pane's render process about once a second: the CPU time it
// used (user plus system) plus the time its threads stood ready to run but
// waited for a core, and feeds the sum here with the sample's time. The sum
// is what the page asked of the machine: on an idle machine it is the CPU
// time alone, and on a machine whose cores are all taken it still shows an
// endless loop as a whole core, where the CPU time alone would show only the
// loop's share. A pane whose renderer asked for more than half a core over
// any 10 s of its life (the sum grew by more than 5 s within 10 s of wall
// time) is busy, and is replaced by its built-in page for the rest of the
// run. A new render process (another pid) starts the meter afresh.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace gb {

inline constexpr std::uint64_t kBannerBusyWindowMs = 10000;
// The most a renderer may use over the window, in thousandths of one core.
inline constexpr std::uint64_t kBannerBusyPermille = 500;
// How often the shell samples.
inline constexpr int kBannerLoadSampleMs = 1000;

class CBannerLoadMeter {
public:
  void Reset() noexcept { m_nCount = 0; }

  // True when the samples so far span at least the window and the demand
  // (CPU plus waiting time) over the last such span exceeds the limit.
  // Samples must come in time order; one whose time or demand goes back
  // restarts the meter.
  bool Sample(std::uint64_t nNowMs, std::uint64_t nDemandMs) noexcept {
    if (m_nCount > 0) {
      const CSample& last = At(m_nCount - 1);
      if (nNowMs < last.nTimeMs || nDemandMs < last.nDemandMs) {
        Reset();
      }
    }
    if (m_nCount == m_samples.size()) {
      DropSecond(); // the oldest may still be the start of the window
    }
    m_samples[(m_nFirst + m_nCount) % m_samples.size()] = {nNowMs, nDemandMs};
    ++m_nCount;
    // The newest sample at least a window old is the span's start; every
    // older one is no longer needed.
    std::optional<std::size_t> start;
    for (std::size_t i = 0; i < m_nCount; ++i) {
      if (nNowMs - At(i).nTimeMs >= kBannerBusyWindowMs) {
        start = i;
      }
    }
    if (!start) {
      return false;
    }
    for (std::size_t i = 0; i < *start; ++i) {
      Drop();
    }
    const CSample& s = At(0);
    const std::uint64_t nSpanMs = nNowMs - s.nTimeMs;
    return (nDemandMs - s.nDemandMs) * 1000 > kBannerBusyPermille * nSpanMs;
  }

private:
  struct CSample {
    std::uint64_t nTimeMs = 0;
    std::uint64_t nDemandMs = 0;
  };
  [[nodiscard]] const CSample& At(std::size_t i) const noexcept {
    return m_samples[(m_nFirst + i) % m_samples.size()];
  }
  void Drop() noexcept {
    m_nFirst = (m_nFirst + 1) % m_samples.size();
    --m_nCount;
  }
  void DropSecond() noexcept {
    m_samples[(m_nFirst + 1) % m_samples.size()] = m_samples[m_nFirst];
    Drop();
  }

  // Room for a window's worth of samples at a quarter of the sample period.
  std::array<CSample, 48> m_samples{};
  std::size_t m_nFirst = 0;
  std::size_t m_nCount = 0;
};

// The CPU time (utime + stime, in clock ticks) from the text of a Linux
// /proc/<pid>/stat file. The command name (field 2) is in parentheses and
// may hold blanks and parentheses itself, so fields count from the last ')'.
[[nodiscard]] constexpr std::optional<std::uint64_t>
ProcStatCpuTicks(std::string_view stat) noexcept {
  const std::size_t nClose = stat.rfind(')');
  if (nClose == std::string_view::npos) {
    return std::nullopt;
  }
  // After ')': field 3 (state) is the first; utime and stime are 14 and 15.
  std::size_t i = nClose + 1;
  std::uint64_t nSum = 0;
  for (int nField = 3; nField <= 15; ++nField) {
    while (i < stat.size() && stat[i] == ' ') {
      ++i;
    }
    if (i >= stat.size()) {
      return std::nullopt;
    }
    std::uint64_t nValue = 0;
    bool bDigits = false;
    bool bNumber = true;
    while (i < stat.size() && stat[i] != ' ' && stat[i] != '\n') {
      const char c = stat[i++];
      if (c >= '0' && c <= '9') {
        nValue = nValue * 10 + static_cast<std::uint64_t>(c - '0');
        bDigits = true;
      } else {
        bNumber = false;
      }
    }
    if (nField >= 14) {
      if (!bDigits || !bNumber) {
        return std::nullopt;
      }
      nSum += nValue;
    }
  }
  return nSum;
}

// The time a Linux thread has stood ready to run while it waited for a core,
// in nanoseconds: the second field of /proc/<pid>/task/<tid>/schedstat
// ("<on cpu> <waiting> <time slices>").
[[nodiscard]] constexpr std::optional<std::uint64_t>
ProcSchedstatWaitNs(std::string_view schedstat) noexcept {
  std::size_t i = 0;
  std::uint64_t nValue = 0;
  for (int nField = 1; nField <= 2; ++nField) {
    while (i < schedstat.size() && schedstat[i] == ' ') {
      ++i;
    }
    nValue = 0;
    bool bDigits = false;
    while (i < schedstat.size() && schedstat[i] != ' ' && schedstat[i] != '\n') {
      const char c = schedstat[i++];
      if (c < '0' || c > '9') {
        return std::nullopt;
      }
      nValue = nValue * 10 + static_cast<std::uint64_t>(c - '0');
      bDigits = true;
    }
    if (!bDigits) {
      return std::nullopt;
    }
  }
  return nValue;
}

// The waiting time of a process's threads over the life the shell has seen
// of it. Each reading lists the threads alive now with their own waiting
// time; a thread seen before adds what its time grew by, a new one adds all
// of its own. A thread that ends takes nothing back, so the sum never goes
// down while the process lives.
class CThreadWaitSum {
public:
  struct CThread {
    std::uint64_t nTid = 0;
    std::uint64_t nWaitNs = 0;
  };

  void Reset() noexcept {
    m_threads.clear();
    m_nSumNs = 0;
  }

  // The sum in milliseconds after this reading.
  std::uint64_t Update(std::vector<CThread> threads) {
    std::sort(threads.begin(), threads.end(),
              [](const CThread& a, const CThread& b) { return a.nTid < b.nTid; });
    auto it = m_threads.begin();
    for (const CThread& t : threads) {
      while (it != m_threads.end() && it->nTid < t.nTid) {
        ++it;
      }
      const std::uint64_t nBefore = it != m_threads.end() && it->nTid == t.nTid ? it->nWaitNs : 0;
      if (t.nWaitNs > nBefore) {
        m_nSumNs += t.nWaitNs - nBefore;
      }
    }
    m_threads = std::move(threads);
    return m_nSumNs / 1000000;
  }

private:
  std::vector<CThread> m_threads; // by thread id
  std::uint64_t m_nSumNs = 0;
};

} // namespace gb
