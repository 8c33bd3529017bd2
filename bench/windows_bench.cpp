// The tick of the lines page with a new picture, with one and with two
// 3840 x 2160 test windows: the page changes on every tick, so every window
// is drawn and presented on each. The figure to hold: the tick within the
// timer's period, with both windows.

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include <QCoreApplication>

#include "bench_support.h"
#include "core/remote/remote_command.h"
#include "qt/app/dlg_main.h"
#include "summary_reporter.h"

namespace {

constexpr int kWindowWidth = 3840;
constexpr int kWindowHeight = 2160;
constexpr double kPeriodMs = 20.0;
constexpr int kLinesTab = 2;

std::unique_ptr<CDlgMain> OpenPanel(int nWindows) {
  const std::string strIni = MakeTempDir() + "/glowbench.ini";
  std::ofstream file(strIni);
  file << "[App]\r\nLeft=0\r\nTop=0\r\nRight=" << kWindowWidth << "\r\nBottom=" << kWindowHeight
       << "\r\n";
  for (int i = 2; i <= nWindows; ++i) {
    file << "[Window" << i << "]\r\nLeft=0\r\nTop=0\r\nRight=" << kWindowWidth
         << "\r\nBottom=" << kWindowHeight << "\r\n";
  }
  file.close();
  auto pDlg = std::make_unique<CDlgMain>(strIni.c_str());
  pDlg->Run();
  pDlg->Timer().stop(); // the benchmark is the timer
  for (int i = 0; i < pDlg->TestWindows().Count(); ++i) {
    WaitExposed(pDlg->TestWindows().Window(i));
  }
  gb::CRemoteCommand tab;
  tab.id = gb::ERemoteCommand::kTab;
  tab.nValue[0] = kLinesTab;
  pDlg->RunRemoteCommand(tab);
  return pDlg;
}

void LinesTick(benchmark::State& state, int nWindows) {
  std::unique_ptr<CDlgMain> pDlg = OpenPanel(nWindows);
  if (pDlg->TestWindows().Count() != nWindows) {
    state.SkipWithError("the test windows did not open");
    return;
  }
  gb::CRemoteCommand type;
  type.id = gb::ERemoteCommand::kLinesType;
  int nType = 0;
  const long nRendersBefore = pDlg->RenderCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // A new line type: the page's picture changes, as with each step.
    type.nValue[0] = nType;
    nType = (nType + 1) % 3;
    pDlg->RunRemoteCommand(type);
    pDlg->OnTimer();
    QCoreApplication::processEvents();
  }
  const double dMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double dIterations = static_cast<double>(state.iterations());
  state.counters["renders"] =
      benchmark::Counter(static_cast<double>(pDlg->RenderCount() - nRendersBefore),
                         benchmark::Counter::kAvgIterations);
  state.counters["of_period"] = dIterations > 0 ? dMs / dIterations / kPeriodMs : 0.0;
  pDlg->done(0);
}

} // namespace

void RegisterWindowsBenchmarks() {
  for (const int nWindows : {1, 2}) {
    const std::string strName = "lines_tick_3840x2160/windows:" + std::to_string(nWindows);
    benchmark::RegisterBenchmark(strName.c_str(),
                                 [nWindows](benchmark::State& st) { LinesTick(st, nWindows); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    // Each window drawn once a tick, and the tick inside its 20 ms.
    AddCounterLimit({strName + " renders per tick", strName, "renders", double(nWindows)});
    AddCounterLimit({strName + " tick / 20 ms period", strName, "of_period", 1.0});
  }
  AddRatio({"lines tick, two 4K windows / one", "lines_tick_3840x2160/windows:2",
            "lines_tick_3840x2160/windows:1", 0.0});
}
