#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// A figure the table ends with: the median time of one benchmark divided by
// the median time of its reference, both measured in this run, and the most
// that ratio may be (0: shown for comparison, no target).
struct CRatio {
  std::string m_strLabel;
  std::string m_strCase;
  std::string m_strReference;
  double m_dTargetMax = 0.0;
};

// A counter of one benchmark (allocations per iteration, requests per tick)
// and the most it may be.
struct CCounterLimit {
  std::string m_strLabel;
  std::string m_strCase;
  std::string m_strCounter;
  double m_dMax = 0.0;
};

// Registers the ratios and limits that the summary checks.
void AddRatio(CRatio ratio);
void AddCounterLimit(CCounterLimit limit);

// Google Benchmark's console table, showing only each benchmark's median
// over its repetitions, then the ratios and limits with their targets and a
// verdict each.
class CSummaryReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal.
  CSummaryReporter();
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // Number of targets missed (0 when all are met).
  [[nodiscard]] int Misses() const noexcept { return m_nMisses; }

private:
  struct CFigure {
    double m_dRealNs = 0.0;
    std::map<std::string, double> m_counters;
  };
  std::map<std::string, CFigure> m_figures;
  int m_nMisses = 0;
};
