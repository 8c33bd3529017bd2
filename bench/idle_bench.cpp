// Idle cost of the whole program: the CPU time of every process the program
// starts (the banner helper and the engine's processes included), per
// second of wall time, while the test window shows a page and nothing is
// touched. Each case starts the program on the bench's display, waits for
// its pictures, then measures windows of kWindow. The time of an iteration
// is the CPU time of that window per second (20 ms: 2 % of one core).
//
// "no_engine" is the same program without its banner helper beside it: it
// then never starts the engine, exactly as a build without the engine.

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
constexpr auto kSettle = std::chrono::seconds(4);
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

std::map<int, std::pair<int, std::uint64_t>> ProcTable() {
  // pid -> (parent, CPU ticks)
  std::map<int, std::pair<int, std::uint64_t>> table;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream f(entry.path() / "stat");
    std::string stat;
    std::getline(f, stat);
    const std::size_t nClose = stat.rfind(')');
    if (nClose == std::string::npos) {
      continue;
    }
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = nClose + 2; i <= stat.size(); ++i) {
      if (i == stat.size() || stat[i] == ' ') {
        fields.push_back(field);
        field.clear();
      } else {
        field += stat[i];
      }
    }
    if (fields.size() < 13) {
      continue;
    }
    table[std::stoi(name)] = {std::stoi(fields[1]),
                              std::stoull(fields[11]) + std::stoull(fields[12])};
  }
  return table;
}

// CPU seconds so far of pid and every process below it.
double TreeCpuSeconds(int nRoot) {
  const auto table = ProcTable();
  std::uint64_t nTicks = 0;
  std::vector<int> todo{nRoot};
  while (!todo.empty()) {
    const int nPid = todo.back();
    todo.pop_back();
    if (auto it = table.find(nPid); it != table.end()) {
      nTicks += it->second.second;
    }
    for (const auto& [nChild, info] : table) {
      if (info.first == nPid) {
        todo.push_back(nChild);
      }
    }
  }
  return static_cast<double>(nTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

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
    std::this_thread::sleep_for(kSettle); // the engine's start-up work is over
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      const double dCpu0 = TreeCpuSeconds(pid);
      std::this_thread::sleep_for(kWindow);
      const double dCpu1 = TreeCpuSeconds(pid);
      const double dWall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime((dCpu1 - dCpu0) / dWall);
      state.counters["core_percent"] = benchmark::Counter(100.0 * (dCpu1 - dCpu0) / dWall);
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
