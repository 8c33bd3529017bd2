// Idle cost of the whole program: the CPU time of every process the program
// starts (the banner helper and the engine's processes included), per
// second of wall time, while the test window shows a page and nothing is
// touched. Each case starts the program on the bench's display, waits for
// its pictures, then measures windows of kWindow. The time of an iteration
// is the CPU time of that window per second (20 ms: 2 % of one core).
//
// "no_engine" is the same program without its banner helper beside it: it
// then never starts the engine, exactly as a build without the engine.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "screen_reader.h"
#include "summary_reporter.h"

extern char** environ;

namespace {

constexpr double kIdleTargetPercent = 2.0;
constexpr double kLinesRatioTarget = 1.5;
constexpr auto kWindow = std::chrono::seconds(2);
// The engine's start-up work lasts about 10 s after the panes' first
// picture: the helper takes the marquee's pictures (1 to 5 s), and each
// renderer runs its first memory reduction about 8 s after its page came
// (some 12 ms of CPU each). The figure is the steady state after that.
constexpr auto kSettle = std::chrono::seconds(12);
constexpr auto kTimeout = std::chrono::seconds(60);

// The test window's module grid, and NIMBA's dark blue in the top pane (the
// panel sits at the screen's left edge right below the 480 x 320 window).
const std::vector<CProbe> kGridProbes = {{8, 8, 0x7F7F7Fu}, {32, 8, 0}};
const std::vector<CProbe> kPaneProbes = {{12 + 178, 320 + 2 + 1, 0x1B3A6Bu}};

struct CIdleCase {
  const char* szName;
  bool bPanes;
  bool bLines;
};

// The parent of every process, from /proc/<pid>/stat.
std::map<int, int> ParentTable() {
  std::map<int, int> table;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream f(entry.path() / "stat");
    std::string stat;
    std::getline(f, stat);
    const std::size_t nClose = stat.rfind(')');
    if (nClose == std::string::npos || nClose + 4 >= stat.size()) {
      continue;
    }
    // ") S ppid ...": the state, then the parent.
    const std::size_t nParent = stat.find(' ', nClose + 2);
    if (nParent == std::string::npos) {
      continue;
    }
    table[std::stoi(name)] = std::atoi(stat.c_str() + nParent + 1);
  }
  return table;
}

// The CPU time of a whole process tree over a window, to the nanosecond.
// The process's own figure (/proc/<pid>/stat) comes in clock ticks (10 ms):
// over a 2 s window that is 5 ms a second per process, more than the whole
// figure under test. So every thread's run time (/proc/<pid>/task/<tid>/
// schedstat, in ns) is read instead, at the start, every kPoll and at the
// end: a thread that ends inside the window counts up to its last reading
// (at most kPoll of its work is missed), a thread that starts inside it
// counts from zero.
class CTreeCpuMeter {
public:
  explicit CTreeCpuMeter(int nRoot) : m_nRoot(nRoot) {
    Read(m_first);
    m_last = m_first;
  }

  // Reads until tEnd; the CPU seconds of the tree since construction.
  double RunUntil(std::chrono::steady_clock::time_point tEnd) {
    constexpr auto kPoll = std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < tEnd) {
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          kPoll, tEnd - std::chrono::steady_clock::now()));
      Read(m_last);
    }
    std::uint64_t nNs = 0;
    for (const auto& [nTid, nLast] : m_last) {
      const auto it = m_first.find(nTid);
      nNs += nLast - (it != m_first.end() ? std::min(it->second, nLast) : 0);
    }
    return static_cast<double>(nNs) / 1e9;
  }

private:
  void Read(std::map<int, std::uint64_t>& threads) const {
    const std::map<int, int> parents = ParentTable();
    std::vector<int> todo{m_nRoot};
    while (!todo.empty()) {
      const int nPid = todo.back();
      todo.pop_back();
      std::error_code ec;
      const std::filesystem::path tasks = "/proc/" + std::to_string(nPid) + "/task";
      for (const auto& entry : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream f(entry.path() / "schedstat");
        std::uint64_t nRunNs = 0;
        if (f >> nRunNs) {
          threads[std::stoi(entry.path().filename().string())] = nRunNs;
        }
      }
      for (const auto& [nChild, nParent] : parents) {
        if (nParent == nPid) {
          todo.push_back(nChild);
        }
      }
    }
  }

  int m_nRoot;
  std::map<int, std::uint64_t> m_first;
  std::map<int, std::uint64_t> m_last;
};

bool WaitFor(CScreenReader& screen, const std::vector<CProbe>& probes) {
  const auto tEnd = std::chrono::steady_clock::now() + kTimeout;
  while (std::chrono::steady_clock::now() < tEnd) {
    if (screen.Shows(probes)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int nStatus = 0;
  waitpid(pid, &nStatus, 0);
  return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// The lines page: a click on the panel's tab row, then Right twice. The
// panel comes a moment after the test window's first picture: it is waited
// for (up to 30 s).
bool ShowLinesPage() {
  return Run({"sh", "-c",
              "for i in $(seq 600); do "
              "w=$(xdotool search --onlyvisible --name '^ZarvexLED调试器$' 2>/dev/null | head -1); "
              "[ -n \"$w\" ] && break; sleep 0.05; done; [ -n \"$w\" ] && "
              "xdotool windowfocus --sync $w mousemove 40 386 click 1 key Right Right "
              "mousemove 3000 2000"}) == 0;
}

void Idle(benchmark::State& state, const CIdleCase& c) {
  CScreenReader screen;
  if (!screen.Ok()) {
    state.SkipWithError("no X display");
    return;
  }
  const std::string strDir = MakeTempDir();
  const std::string strExe = strDir + "/glowbench";
  std::filesystem::copy_file(GLOWBENCH_EXE, strExe);
  if (c.bPanes && *GLOWBENCH_HELPER_EXE == '\0') {
    state.SkipWithError("built without the banner panes");
    return;
  }
  if (c.bPanes) {
    std::filesystem::copy_file(GLOWBENCH_HELPER_EXE, strDir + "/glowbench-banner");
  }
  std::ofstream(strExe + ".ini") << "[App]\r\nLeft=0\r\nTop=0\r\nRight=480\r\nBottom=320\r\n"
                                 << "[Module]\r\nModuleWidth=32\r\nModuleHeight=16\r\n";
  // The advert server is never reached (a closed port): the panes show
  // their built-in pages, as on a wall-side PC without a network.
  setenv("GLOWBENCH_BANNER_BASE", "http://127.0.0.1:9", 1);
  char* argv[] = {const_cast<char*>(strExe.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, strExe.c_str(), nullptr, nullptr, argv, environ) != 0) {
    state.SkipWithError("the program did not start");
    return;
  }
  const bool bReady = WaitFor(screen, kGridProbes) && (!c.bPanes || WaitFor(screen, kPaneProbes)) &&
                      (!c.bLines || ShowLinesPage());
  if (bReady) {
    std::this_thread::sleep_for(kSettle);
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      CTreeCpuMeter meter(pid);
      const double dCpu = meter.RunUntil(t0 + kWindow);
      const double dWall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime(dCpu / dWall);
      state.counters["core_percent"] = benchmark::Counter(100.0 * dCpu / dWall);
    }
  } else {
    state.SkipWithError("the program's pictures did not appear");
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

} // namespace

void RegisterIdleBenchmarks() {
  static const CIdleCase kCases[] = {
      {"idle/module_page_panes", true, false},
      {"idle/module_page_no_engine", false, false},
      {"idle/lines_page_panes", true, true},
      {"idle/lines_page_no_engine", false, true},
  };
  for (const CIdleCase& c : kCases) {
    benchmark::RegisterBenchmark(c.szName, [&c](benchmark::State& st) { Idle(st, c); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(2)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }
  AddCounterLimit({"idle, module page, both panes: % of one core", "idle/module_page_panes",
                   "core_percent", kIdleTargetPercent});
  AddCounterLimit({"idle, module page, no engine: % of one core", "idle/module_page_no_engine",
                   "core_percent", kIdleTargetPercent});
  AddRatio({"lines page CPU, panes / no engine", "idle/lines_page_panes",
            "idle/lines_page_no_engine", kLinesRatioTarget});
}
