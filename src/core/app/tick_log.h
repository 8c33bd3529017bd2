#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

// An opt-in trace of the timer: with GLOWBENCH_TICK_LOG=<path> in the
// environment, every tick appends one line to that file, the steady clock's
// time in microseconds, so that a soak run can measure late ticks. Off, it
// costs one test of a null pointer per tick.
class CTickLog {
public:
  CTickLog() {
    if (const char* szPath = std::getenv("GLOWBENCH_TICK_LOG"); szPath && *szPath)
      m_pFile = std::fopen(szPath, "a");
  }
  ~CTickLog() {
    if (m_pFile)
      std::fclose(m_pFile);
  }
  CTickLog(const CTickLog&) = delete;
  CTickLog& operator=(const CTickLog&) = delete;

  void Note() {
    if (m_pFile)
      Write();
  }

private:
  void Write() {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(m_pFile, "%lld\n", static_cast<long long>(us.count()));
  }

  std::FILE* m_pFile = nullptr;
};
