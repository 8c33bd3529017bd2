#include "summary_reporter.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

std::vector<CRatio>& Ratios() {
  static std::vector<CRatio> s_ratios;
  return s_ratios;
}

std::vector<CCounterLimit>& Limits() {
  static std::vector<CCounterLimit> s_limits;
  return s_limits;
}

double ToNs(double dTime, benchmark::TimeUnit unit) {
  switch (unit) {
  case benchmark::kSecond:
    return dTime * 1e9;
  case benchmark::kMillisecond:
    return dTime * 1e6;
  case benchmark::kMicrosecond:
    return dTime * 1e3;
  case benchmark::kNanosecond:
    return dTime;
  }
  return dTime;
}

} // namespace

void AddRatio(CRatio ratio) {
  Ratios().push_back(std::move(ratio));
}

void AddCounterLimit(CCounterLimit limit) {
  Limits().push_back(std::move(limit));
}

CSummaryReporter::CSummaryReporter()
    : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

void CSummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    // Without repetitions a run is its own median.
    const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool bSingle = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!bMedian && !bSingle) {
      continue;
    }
    if (run.error_occurred) {
      shown.push_back(run);
      continue;
    }
    CFigure& figure = m_figures[run.run_name.function_name];
    figure.m_dRealNs = ToNs(run.GetAdjustedRealTime(), run.time_unit);
    for (const auto& [strName, counter] : run.counters) {
      figure.m_counters[strName] = counter.value;
    }
    shown.push_back(run);
  }
  if (!shown.empty()) {
    ConsoleReporter::ReportRuns(shown);
  }
}

void CSummaryReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::FILE* pOut = stdout;
  std::fprintf(pOut, "\n%-48s %12s %12s %8s %8s  %s\n", "Ratio (median / median, same run)", "case",
               "reference", "ratio", "target", "");
  for (const CRatio& ratio : Ratios()) {
    const auto itCase = m_figures.find(ratio.m_strCase);
    const auto itRef = m_figures.find(ratio.m_strReference);
    if (itCase == m_figures.end() || itRef == m_figures.end() || itRef->second.m_dRealNs <= 0.0) {
      continue; // filtered out of this run
    }
    const double dRatio = itCase->second.m_dRealNs / itRef->second.m_dRealNs;
    std::fprintf(pOut, "%-48s %9.3f ms %9.3f ms %8.2f", ratio.m_strLabel.c_str(),
                 itCase->second.m_dRealNs / 1e6, itRef->second.m_dRealNs / 1e6, dRatio);
    if (ratio.m_dTargetMax <= 0.0) {
      std::fprintf(pOut, " %8s\n", "-");
      continue;
    }
    const bool bMet = dRatio <= ratio.m_dTargetMax;
    m_nMisses += bMet ? 0 : 1;
    std::fprintf(pOut, "  <= %4.2f  %s\n", ratio.m_dTargetMax, bMet ? "met" : "MISSED");
  }
  std::fprintf(pOut, "\n%-48s %12s %8s  %s\n", "Counter (median per iteration)", "value", "limit",
               "");
  for (const CCounterLimit& limit : Limits()) {
    const auto itCase = m_figures.find(limit.m_strCase);
    if (itCase == m_figures.end()) {
      continue;
    }
    const auto itCounter = itCase->second.m_counters.find(limit.m_strCounter);
    if (itCounter == itCase->second.m_counters.end()) {
      continue;
    }
    const bool bMet = itCounter->second <= limit.m_dMax;
    m_nMisses += bMet ? 0 : 1;
    std::fprintf(pOut, "%-48s %12.2f %5s%.0f  %s\n", limit.m_strLabel.c_str(), itCounter->second,
                 "<= ", limit.m_dMax, bMet ? "met" : "MISSED");
  }
  std::fprintf(pOut, "\n%d target(s) missed\n", m_nMisses);
  std::fflush(pOut);
}
