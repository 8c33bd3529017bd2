// Presenting a frame, end to end to the X server, against one memcpy of the
// same frame: through the shared-memory back buffer and through Qt.

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "bench_support.h"
#include "core/pages/module_pattern.h"
#include "core/settings/led_settings.h"
#include "qt/testwnd/led_wnd.h"
#include "summary_reporter.h"

namespace {

constexpr double kPresentTarget = 1.5;

xcb_connection_t* Connection() {
  auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return pX11 != nullptr ? pX11->connection() : nullptr;
}

// A test window of one size on one present path, its settings registered.
struct CPresentRig {
  gb::CLedSettings m_settings{""};
  CLedWnd m_wnd;
  bool m_bReady = false;
};

CPresentRig* Rig(const CFrameSize& size, bool bShared) {
  static std::map<std::pair<int, bool>, std::unique_ptr<CPresentRig>> s_rigs;
  auto& p = s_rigs[{size.m_nWidth, bShared}];
  if (!p) {
    p = std::make_unique<CPresentRig>();
    gb::SetSettings(&p->m_settings);
    if (!bShared) {
      setenv("GLOWBENCH_NO_SHM", "1", 1);
    }
    p->m_wnd.Create(0, 0, size.m_nWidth, size.m_nHeight);
    unsetenv("GLOWBENCH_NO_SHM");
    p->m_bReady = WaitExposed(p->m_wnd) && p->m_wnd.SharedPresent() == bShared;
    gb::CModulePatternParams params;
    params.m_nWidth = size.m_nWidth;
    params.m_nHeight = size.m_nHeight;
    gb::RenderModulePattern(p->m_wnd.GetBackBuffer(), params);
    static bool s_bCleanup = false;
    if (!s_bCleanup) {
      s_bCleanup = true;
      AddCleanup([] { s_rigs.clear(); });
    }
  }
  return p.get();
}

void RoundTrip(xcb_connection_t* pConn) {
  std::free(xcb_get_input_focus_reply(pConn, xcb_get_input_focus(pConn), nullptr));
}

void Present(benchmark::State& state, CFrameSize size, bool bShared) {
  xcb_connection_t* pConn = Connection();
  CPresentRig* pRig = pConn != nullptr ? Rig(size, bShared) : nullptr;
  if (pRig == nullptr || !pRig->m_bReady) {
    state.SkipWithError(bShared ? "no shared-memory present on this display"
                                : "no X11 test window");
    return;
  }
  gb::SetSettings(&pRig->m_settings);
  // On top and exposed: a covered window would be clipped by the server.
  pRig->m_wnd.show();
  pRig->m_wnd.raise();
  WaitExposed(pRig->m_wnd);
  CAllocMeter meter(state);
  // The shared path's Present returns once the server has the pixels (it
  // ends with a round trip); the Qt path gets that round trip here.
  const bool bSharedSyncs = pRig->m_wnd.SharedPresent();
  for (auto _ : state) {
    pRig->m_wnd.Present();
    if (!bSharedSyncs) {
      RoundTrip(pConn);
    }
  }
  pRig->m_wnd.hide();
  QCoreApplication::processEvents();
}

void Copy(benchmark::State& state, CFrameSize size) {
  const auto nPixels = static_cast<std::size_t>(size.m_nWidth) * size.m_nHeight;
  std::vector<std::uint32_t> src(nPixels, 0xFF7F7F7Fu);
  std::vector<std::uint32_t> dst(nPixels, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), nPixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

template <typename Fn> void Register(const std::string& strName, Fn fn) {
  benchmark::RegisterBenchmark(strName.c_str(), fn)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(0.2)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
}

} // namespace

void RegisterPresentBenchmarks() {
  for (const CFrameSize& size : kFrameSizes) {
    const std::string strSize = SizeName(size);
    const std::string strCopy = "memcpy_frame/" + strSize;
    const std::string strShared = "present_shm/" + strSize;
    const std::string strQt = "present_qt/" + strSize;
    Register(strCopy, [size](benchmark::State& st) { Copy(st, size); });
    Register(strShared, [size](benchmark::State& st) { Present(st, size, true); });
    Register(strQt, [size](benchmark::State& st) { Present(st, size, false); });
    AddRatio({strShared + " / memcpy", strShared, strCopy, kPresentTarget});
    // The Qt path, for comparison: not a target, the fallback.
    AddRatio({strQt + " / memcpy (fallback)", strQt, strCopy, 0.0});
  }
}
