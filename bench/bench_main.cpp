// glowbench_bench: the pattern renders, the present, the idle tick, the
// start-up and the settings file, each beside the reference it is judged
// against, ending with one table of ratios and targets. Without a DISPLAY it
// starts a private Xvfb large enough for a 3840 x 2160 test window.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <QApplication>

#include "bench_support.h"
#include "qt/app/main_app.h"
#include "summary_reporter.h"
#include "xvfb_server.h"

namespace {

constexpr int kScreenWidth = 3840;
constexpr int kScreenHeight = 2160;

} // namespace

int main(int argc, char* argv[]) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  CXvfbServer xvfb; // outlives the application and its connection
  const char* szDisplay = std::getenv("DISPLAY");
  if (szDisplay == nullptr || *szDisplay == '\0') {
    const std::string strDisplay = xvfb.Start(kScreenWidth, kScreenHeight);
    if (strDisplay.empty()) {
      std::fprintf(stderr, "glowbench_bench: Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", strDisplay.c_str(), 1);
  }
  unsetenv("WAYLAND_DISPLAY");
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    // Qt wants one (for this process and the programs it starts); a private
    // folder keeps it quiet.
    const std::string strRuntime = MakeTempDir();
    setenv("XDG_RUNTIME_DIR", strRuntime.c_str(), 1);
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  CMainApp::PreparePlatform(); // as the program itself starts
  std::printf("glowbench_bench on %u cores, display %s\n", std::thread::hardware_concurrency(),
              std::getenv("DISPLAY"));
  int nArgc = 1;
  QApplication app(nArgc, argv);

  RegisterPatternBenchmarks();
  RegisterStartupBenchmarks();
  RegisterIdleBenchmarks();
  RegisterPresentBenchmarks();
  RegisterTickBenchmarks();
  RegisterIniBenchmarks();
  RegisterRemoteBenchmarks();
  RegisterWindowsBenchmarks();

  CSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  RunCleanups();
  benchmark::Shutdown();
  return 0;
}
