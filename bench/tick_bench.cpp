// The idle tick: one timer tick of the control panel with nothing to render
// (the page's Tick, UpdateTip, the two dirty flags), with the pointer resting
// over the test window (the tip shown) and away from it (the tip hidden).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "bench_support.h"
#include "core/settings/led_settings.h"
#include "core/testwnd/cell_tracking.h"
#include "qt/app/dlg_main.h"
#include "qt/testwnd/dlg_tip.h"
#include "summary_reporter.h"

namespace {

constexpr int kWindowWidth = 1920;
constexpr int kWindowHeight = 1080;

xcb_connection_t* Connection() {
  auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return pX11 != nullptr ? pX11->connection() : nullptr;
}

// The sequence number the next request will get, found by sending one that
// needs no reply; its own number is counted out by the caller.
unsigned NextSequence(xcb_connection_t* pConn) {
  const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(pConn);
  xcb_discard_reply(pConn, cookie.sequence);
  return cookie.sequence;
}

void WarpPointer(xcb_connection_t* pConn, int x, int y) {
  const xcb_screen_t* pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConn)).data;
  xcb_warp_pointer(pConn, XCB_NONE, pScreen->root, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                   static_cast<std::int16_t>(y));
  std::free(xcb_get_input_focus_reply(pConn, xcb_get_input_focus(pConn), nullptr));
}

// Whether the position tip is on the screen with the text the core gives for
// the cells under the pointer: the tip is the test window's own popup.
bool TipShowsCells(const CLedWnd& wnd) {
  const auto* pTip = wnd.findChild<const CDlgTip*>();
  const auto* pLabel = pTip != nullptr ? pTip->findChild<const QLabel*>() : nullptr;
  if (pLabel == nullptr || !pTip->isVisible()) {
    return false;
  }
  const gb::CLedSettings& s = *gb::GetSettings();
  const gb::CellSizes sizes{s.m_nModuleWidth, s.m_nModuleHeight, s.m_nBoxWidth, s.m_nBoxHeight};
  return pLabel->text() == QString::fromStdString(gb::FormatTipText(wnd.Cells(), sizes));
}

CDlgMain* Panel() {
  static std::unique_ptr<CDlgMain> s_pDlg;
  static std::string s_strIni;
  if (!s_pDlg) {
    const std::string strDir = MakeTempDir();
    s_strIni = strDir + "/glowbench.ini";
    std::ofstream(s_strIni) << "[App]\r\nLeft=0\r\nTop=0\r\nRight=" << kWindowWidth
                            << "\r\nBottom=" << kWindowHeight << "\r\n";
    s_pDlg = std::make_unique<CDlgMain>(s_strIni.c_str());
    s_pDlg->Run();
    s_pDlg->Timer().stop(); // the benchmark is the timer
    WaitExposed(s_pDlg->TestWindow());
    AddCleanup([] {
      s_pDlg->done(0);
      s_pDlg.reset();
    });
  }
  return s_pDlg.get();
}

void IdleTick(benchmark::State& state, bool bOverWindow) {
  xcb_connection_t* pConn = Connection();
  if (pConn == nullptr) {
    state.SkipWithError("no X11 connection");
    return;
  }
  CDlgMain* pDlg = Panel();
  WarpPointer(pConn, bOverWindow ? 300 : kWindowWidth + 200, bOverWindow ? 200 : 100);
  // Let the pointer's new place and the tip settle before measuring.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    pDlg->OnTimer();
  }
  QCoreApplication::processEvents();
  if (TipShowsCells(pDlg->TestWindow()) != bOverWindow) {
    state.SkipWithError(bOverWindow ? "the tip does not show the cells under the pointer"
                                    : "the tip shows with the pointer away from the window");
    return;
  }
  const long nRendersBefore = pDlg->RenderCount();
  const unsigned nSeqBefore = NextSequence(pConn);
  {
    CAllocMeter meter(state);
    for (auto _ : state) {
      pDlg->OnTimer();
    }
  }
  const unsigned nSeqAfter = NextSequence(pConn);
  // Every request sent during the loop: the pointer query is allowed.
  state.counters["x_requests"] = benchmark::Counter(static_cast<double>(nSeqAfter - nSeqBefore - 1),
                                                    benchmark::Counter::kAvgIterations);
  state.counters["renders"] =
      benchmark::Counter(static_cast<double>(pDlg->RenderCount() - nRendersBefore),
                         benchmark::Counter::kAvgIterations);
  state.counters["tip_shown"] = TipShowsCells(pDlg->TestWindow()) ? 1.0 : 0.0;
}

} // namespace

void RegisterTickBenchmarks() {
  for (const bool bOver : {true, false}) {
    const std::string strName = bOver ? "idle_tick/tip_shown" : "idle_tick/tip_hidden";
    benchmark::RegisterBenchmark(strName.c_str(),
                                 [bOver](benchmark::State& st) { IdleTick(st, bOver); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.2)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    AddCounterLimit({strName + " heap allocations", strName, "allocs", 0.0});
    AddCounterLimit({strName + " X requests (pointer query)", strName, "x_requests", 1.0});
    AddCounterLimit({strName + " renders", strName, "renders", 0.0});
  }
}
