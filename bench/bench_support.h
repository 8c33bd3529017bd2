#pragma once

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include "counting_alloc.h"

class QWidget;

// Repetitions of every timed benchmark; the summary compares medians.
inline constexpr int kRepetitions = 5;

struct CFrameSize {
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// The wall sizes every per-frame figure is measured at.
inline constexpr CFrameSize kFrameSizes[] = {{1920, 1080}, {3840, 2160}};

[[nodiscard]] inline std::string SizeName(const CFrameSize& size) {
  return std::to_string(size.m_nWidth) + "x" + std::to_string(size.m_nHeight);
}

// Counts the calling thread's heap allocations over the timed loop and
// reports them per iteration as the counter "allocs".
class CAllocMeter {
public:
  explicit CAllocMeter(benchmark::State& state) noexcept
      : m_state(state), m_nStart(ThreadAllocCounts().m_nAllocations) {}
  CAllocMeter(const CAllocMeter&) = delete;
  CAllocMeter& operator=(const CAllocMeter&) = delete;
  ~CAllocMeter() {
    const auto nDelta = ThreadAllocCounts().m_nAllocations - m_nStart;
    m_state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(nDelta), benchmark::Counter::kAvgIterations);
  }

private:
  benchmark::State& m_state;
  std::uint64_t m_nStart = 0;
};

// Work for main to do after the run, while the application object still
// exists (closing windows, removing temporary folders), in reverse order.
void AddCleanup(std::function<void()> fn);
void RunCleanups();

// A fresh temporary folder, removed by RunCleanups.
[[nodiscard]] std::string MakeTempDir();

// Waits, spinning the event loop, until the window's native window is
// exposed; false after a few seconds.
bool WaitExposed(QWidget& window);

// The registration steps, called by main in this order.
void RegisterPatternBenchmarks();
void RegisterPresentBenchmarks();
void RegisterTickBenchmarks();
void RegisterStartupBenchmarks();
void RegisterIdleBenchmarks();
void RegisterIniBenchmarks();
void RegisterRemoteBenchmarks();
void RegisterWindowsBenchmarks();
