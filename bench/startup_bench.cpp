// Start-up: from exec to the first pattern picture on the screen, with an
// INI file present, against the smallest Qt Widgets program that shows one
// window, both started on the same display in the same run. The screen is
// read through our own X connection: a few root-window pixels polled until
// they show the picture.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

constexpr double kStartupTarget = 1.5;
constexpr auto kPollPause = std::chrono::microseconds(250);
constexpr auto kTimeout = std::chrono::seconds(30);

// What the first picture is: the module grid's gray background at two
// places and a black module line. The reference window is plain gray.
constexpr std::uint32_t kGray = 0x7F7F7Fu;
const std::vector<CProbe> kGridProbes = {{8, 8, kGray}, {300, 200, kGray}, {32, 8, 0}};
const std::vector<CProbe> kPlainProbes = {{8, 8, kGray}, {300, 200, kGray}};

// The program copied into a folder of its own, beside its INI file, so that
// it reads that file and writes nothing into the build tree.
std::string PreparedGlowbench() {
  static std::string s_strExe;
  if (s_strExe.empty()) {
    const std::string strDir = MakeTempDir();
    s_strExe = strDir + "/glowbench";
    std::filesystem::copy_file(GLOWBENCH_EXE, s_strExe);
    // As shipped: with the banner panes' helper beside the program.
    if (*GLOWBENCH_HELPER_EXE != '\0') {
      std::filesystem::copy_file(GLOWBENCH_HELPER_EXE, strDir + "/glowbench-banner");
    }
    std::ofstream(s_strExe + ".ini")
        << "[App]\r\nLeft=0\r\nTop=0\r\nRight=480\r\nBottom=320\r\n"
        << "[Module]\r\nModuleWidth=32\r\nModuleHeight=16\r\nBoxWidth=64\r\nBoxHeight=32\r\n";
  }
  return s_strExe;
}

// Seconds from spawning strExe to the probes showing, or a negative value.
double TimeToPicture(CScreenReader& screen, const std::string& strExe,
                     const std::vector<CProbe>& probes) {
  // A previous run's window must be gone first.
  const auto tClear = std::chrono::steady_clock::now() + kTimeout;
  while (screen.Shows(probes)) {
    if (std::chrono::steady_clock::now() > tClear) {
      return -1.0;
    }
    std::this_thread::sleep_for(kPollPause);
  }
  char* argv[] = {const_cast<char*>(strExe.c_str()), nullptr};
  pid_t pid = -1;
  const auto t0 = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, strExe.c_str(), nullptr, nullptr, argv, environ) != 0) {
    return -1.0;
  }
  double dSeconds = -1.0;
  while (std::chrono::steady_clock::now() - t0 < kTimeout) {
    if (screen.Shows(probes)) {
      dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      break;
    }
    std::this_thread::sleep_for(kPollPause);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return dSeconds;
}

void Startup(benchmark::State& state, bool bGlowbench) {
  CScreenReader screen;
  if (!screen.Ok()) {
    state.SkipWithError("no X display");
    return;
  }
  const std::string strExe = bGlowbench ? PreparedGlowbench() : std::string(MIN_WINDOW_EXE);
  const std::vector<CProbe>& probes = bGlowbench ? kGridProbes : kPlainProbes;
  for (auto _ : state) {
    const double dSeconds = TimeToPicture(screen, strExe, probes);
    if (dSeconds < 0.0) {
      state.SkipWithError("the picture did not appear");
      break;
    }
    state.SetIterationTime(dSeconds);
  }
}

} // namespace

void RegisterStartupBenchmarks() {
  const struct {
    const char* szName;
    bool bGlowbench;
  } kCases[] = {{"startup/minimal_qt_window", false}, {"startup/glowbench_first_picture", true}};
  for (const auto& c : kCases) {
    benchmark::RegisterBenchmark(c.szName,
                                 [b = c.bGlowbench](benchmark::State& st) { Startup(st, b); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(4)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }
  AddRatio({"startup glowbench / minimal Qt window", "startup/glowbench_first_picture",
            "startup/minimal_qt_window", kStartupTarget});
}
