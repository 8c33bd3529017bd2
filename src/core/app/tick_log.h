#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// An opt-in trace of the timer: with GLOWBENCH_TICK_LOG=<path> in the
// environment, every tick appends one line to that file,
//   <us> <n>
// the steady clock's time in microseconds at the tick's start, and how many
// queued remote requests that tick ran (at most kRemoteRunsPerTick, see
// core/remote/remote_limits.h). A soak run measures late ticks from the
// first field; a flood test checks from the second that the queue is
// drained a few requests a tick, whatever the machine's speed. Each line is
// flushed, so that a reader sees whole lines while the program runs. Off,
// it costs a test of a null pointer per call.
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

  // At the tick's start: its time.
  void Start() {
    if (m_pFile)
      m_start = std::chrono::steady_clock::now();
  }
  // Once the tick has run the queued remote requests: its line.
  void Note(std::size_t nRemoteRuns) {
    if (m_pFile)
      Write(nRemoteRuns);
  }

private:
  void Write(std::size_t nRemoteRuns) {
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(m_start.time_since_epoch());
    std::fprintf(m_pFile, "%lld %u\n", static_cast<long long>(us.count()),
                 static_cast<unsigned>(nRemoteRuns));
    std::fflush(m_pFile);
  }

  std::FILE* m_pFile = nullptr;
  std::chrono::steady_clock::time_point m_start;
};
