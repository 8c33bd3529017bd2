#pragma once

#include <cstddef>
#include <cstdint>

// The benchmark binary replaces the global operator new and delete with
// versions that count, per thread, how often and how much the calling
// thread allocates. Reading the counts allocates nothing.
struct CAllocCounts {
  std::uint64_t m_nAllocations = 0;
  std::size_t m_nLiveBytes = 0;
  std::size_t m_nPeakBytes = 0;
};

// The calling thread's counts so far.
[[nodiscard]] CAllocCounts ThreadAllocCounts() noexcept;
// Makes the current live size the new peak, so that a peak measured from
// here is the most the code under test held at once on top of what was live.
void ResetThreadAllocPeak() noexcept;
