// Pattern renders against two references measured beside them: the memory
// limit (one std::fill of the same surface) and the same pattern drawn with
// QPainter on a QImage.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QImage>

#include "bench_support.h"
#include "core/pages/color_pattern.h"
#include "core/pages/map_model.h"
#include "core/pages/map_pattern.h"
#include "core/pages/patterns_model.h"
#include "core/settings/led_settings.h"
#include "core/raster/back_buffer.h"
#include "qpainter_peers.h"
#include "summary_reporter.h"

namespace {

constexpr gb::COLORREF kGray = gb::MakeRgb(127, 127, 127);
constexpr gb::COLORREF kBlack = gb::MakeRgb(0, 0, 0);
constexpr gb::COLORREF kWhite = gb::MakeRgb(255, 255, 255);
constexpr int kLineSpacePx = 16;
constexpr int kColorBarWidthPx = 16;
constexpr double kPatternTarget = 1.5;
constexpr double kDiagonalTarget = 2.5;
constexpr double kPeerTarget = 1.0;

// One surface and one image per size, made once: the benchmarks measure
// drawing, not allocation.
gb::CBackBuffer& Surface(const CFrameSize& size) {
  static std::map<int, std::unique_ptr<gb::CBackBuffer>> s_buffers;
  auto& p = s_buffers[size.m_nWidth];
  if (!p) {
    p = std::make_unique<gb::CBackBuffer>();
    p->Create(nullptr, size.m_nWidth, size.m_nHeight);
  }
  return *p;
}

QImage& Image(const CFrameSize& size) {
  static std::map<int, QImage> s_images;
  QImage& image = s_images[size.m_nWidth];
  if (image.isNull()) {
    image = QImage(size.m_nWidth, size.m_nHeight, QImage::Format_RGB32);
  }
  return image;
}

gb::CModulePatternParams ModuleParams(const CFrameSize& size) {
  gb::CModulePatternParams p;
  p.m_nWidth = size.m_nWidth;
  p.m_nHeight = size.m_nHeight;
  p.m_nModuleWidth = 32;
  p.m_nModuleHeight = 16;
  p.m_nBoxWidth = 64;
  p.m_nBoxHeight = 32;
  p.m_crBg = kGray;
  p.m_crLine = kBlack;
  return p;
}

gb::CGrayPatternParams GrayParams(const CFrameSize& size) {
  gb::CGrayPatternParams p;
  p.m_nWidth = size.m_nWidth;
  p.m_nHeight = size.m_nHeight;
  p.m_nLevel = 200;
  return p;
}

gb::CGridPatternParams GridParams(const CFrameSize& size, gb::GridLineType type) {
  gb::CGridPatternParams p;
  p.m_nWidth = size.m_nWidth;
  p.m_nHeight = size.m_nHeight;
  p.m_nStep = 5;
  p.m_nLineSpace = kLineSpacePx;
  p.m_crBg = kBlack;
  p.m_crLine = kWhite;
  p.m_type = type;
  return p;
}

// The wiring map of a wall of 192 x 192 cabinets, 655,360 pixels a port
// (at 3840 x 2160: 20 x 12 cabinets over 14 ports). The plan is made once,
// as the page keeps it between renders; the render draws from it.
gb::CMapPatternParams MapParams(const CFrameSize& size) {
  gb::CMapPatternParams p;
  p.m_nWidth = size.m_nWidth;
  p.m_nHeight = size.m_nHeight;
  p.m_nModuleWidth = 64;
  p.m_nModuleHeight = 64;
  p.m_nBoxWidth = 192;
  p.m_nBoxHeight = 192;
  return p;
}

const gb::CPortPlan& MapPlan(const CFrameSize& size) {
  static std::map<int, gb::CPortPlan> s_plans;
  auto it = s_plans.find(size.m_nWidth);
  if (it == s_plans.end()) {
    const gb::CMapPatternParams p = MapParams(size);
    it = s_plans
             .emplace(size.m_nWidth, gb::PlanPorts(gb::MakeWallGrid(p.m_nWidth, p.m_nHeight,
                                                                    p.m_nBoxWidth, p.m_nBoxHeight),
                                                   p.m_map))
             .first;
  }
  return it->second;
}

// One pattern: how the core draws it, how the peer draws it, its target
// against the fill, and whether its render may allocate.
struct CPatternCase {
  const char* szName;
  std::function<void(gb::CBackBuffer&, const CFrameSize&)> core;
  std::function<void(QImage&, const CFrameSize&)> peer;
  double dFillTarget;
};

std::vector<CPatternCase> PatternCases() {
  using GT = gb::GridLineType;
  const auto Grid = [](GT type) {
    return [type](gb::CBackBuffer& b, const CFrameSize& s) {
      gb::RenderGridPattern(b, GridParams(s, type));
    };
  };
  const auto GridPeer = [](GT type) {
    return [type](QImage& i, const CFrameSize& s) { PaintGridPeer(i, GridParams(s, type)); };
  };
  return {
      {"module_grid",
       [](gb::CBackBuffer& b, const CFrameSize& s) { gb::RenderModulePattern(b, ModuleParams(s)); },
       [](QImage& i, const CFrameSize& s) { PaintModulePeer(i, ModuleParams(s)); }, kPatternTarget},
      {"gray_label",
       [](gb::CBackBuffer& b, const CFrameSize& s) { gb::RenderGrayPattern(b, GrayParams(s)); },
       [](QImage& i, const CFrameSize& s) { PaintGrayPeer(i, GrayParams(s)); }, kPatternTarget},
      {"lines_left_diagonal", Grid(GT::kLeftDiagonal), GridPeer(GT::kLeftDiagonal),
       kDiagonalTarget},
      {"lines_right_diagonal", Grid(GT::kRightDiagonal), GridPeer(GT::kRightDiagonal),
       kDiagonalTarget},
      {"lines_horizontal", Grid(GT::kHorizontal), GridPeer(GT::kHorizontal), kPatternTarget},
      {"lines_vertical", Grid(GT::kVertical), GridPeer(GT::kVertical), kPatternTarget},
      {"ramps_horizontal",
       [](gb::CBackBuffer& b, const CFrameSize&) {
         gb::RenderColorPattern(b, kColorBarWidthPx, 1);
       },
       [](QImage& i, const CFrameSize&) { PaintColorPeer(i, kColorBarWidthPx, true); },
       kPatternTarget},
      {"ramps_vertical",
       [](gb::CBackBuffer& b, const CFrameSize&) {
         gb::RenderColorPattern(b, kColorBarWidthPx, 0);
       },
       [](QImage& i, const CFrameSize&) { PaintColorPeer(i, kColorBarWidthPx, false); },
       kPatternTarget},
      {"wiring_map",
       [](gb::CBackBuffer& b, const CFrameSize& s) {
         gb::RenderMapPattern(b, MapParams(s), MapPlan(s));
       },
       [](QImage& i, const CFrameSize& s) { PaintMapPeer(i, MapParams(s), MapPlan(s)); },
       kPatternTarget},
  };
}

void Fill(benchmark::State& state, CFrameSize size) {
  gb::CBitmap& bmp = *Surface(size).GetBitmap();
  const auto nPixels = static_cast<std::size_t>(size.m_nWidth) * size.m_nHeight;
  std::uint32_t px = 0xFF7F7F7Fu;
  CAllocMeter meter(state);
  for (auto _ : state) {
    std::fill_n(bmp.Bits(), nPixels, px);
    benchmark::DoNotOptimize(bmp.Bits());
    benchmark::ClobberMemory();
    px ^= 0x00010101u;
  }
}

template <typename Fn> benchmark::internal::Benchmark* Register(const std::string& strName, Fn fn) {
  return benchmark::RegisterBenchmark(strName.c_str(), fn)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(0.2)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
}

// The patterns of the 更多图案 tab, each drawn through the catalog as the
// tab and the export command draw it (moving ones at a later step), from
// the default settings; against the fill, with the others' target.
void RegisterMorePatterns(const CFrameSize& size, const std::string& strSize,
                          const std::string& strFill) {
  static const gb::CLedSettings s_settings("");
  for (int nPattern = gb::kPatternSolidFirst; nPattern < gb::kPatternCount; ++nPattern) {
    const char* szName = gb::PatternCatalog()[static_cast<std::size_t>(nPattern)].szName;
    const std::string strCore = std::string("more_") + szName + "/" + strSize;
    Register(strCore, [size, nPattern](benchmark::State& st) {
      gb::CBackBuffer& buffer = Surface(size);
      CAllocMeter meter(st);
      for (auto _ : st) {
        gb::RenderCatalogPattern(buffer, s_settings, nPattern, 1234);
        benchmark::DoNotOptimize(buffer.GetBitmap()->Bits());
        benchmark::ClobberMemory();
      }
    });
    AddRatio({strCore + " / fill", strCore, strFill, kPatternTarget});
    AddCounterLimit({strCore + " heap allocations", strCore, "allocs", 0.0});
  }
}

} // namespace

void RegisterPatternBenchmarks() {
  for (const CFrameSize& size : kFrameSizes) {
    static_cast<void>(MapPlan(size)); // the map's plan, made before any timing
    const std::string strSize = SizeName(size);
    const std::string strFill = "fill/" + strSize;
    Register(strFill, [size](benchmark::State& st) { Fill(st, size); });
    for (const CPatternCase& c : PatternCases()) {
      const std::string strCore = std::string(c.szName) + "/" + strSize;
      const std::string strPeer = std::string("qpainter_") + c.szName + "/" + strSize;
      Register(strCore, [size, fn = c.core](benchmark::State& st) {
        gb::CBackBuffer& buffer = Surface(size);
        CAllocMeter meter(st);
        for (auto _ : st) {
          fn(buffer, size);
          benchmark::DoNotOptimize(buffer.GetBitmap()->Bits());
          benchmark::ClobberMemory();
        }
      });
      Register(strPeer, [size, fn = c.peer](benchmark::State& st) {
        QImage& image = Image(size);
        CAllocMeter meter(st);
        for (auto _ : st) {
          fn(image, size);
          benchmark::DoNotOptimize(image.constBits());
          benchmark::ClobberMemory();
        }
      });
      AddRatio({strCore + " / fill", strCore, strFill, c.dFillTarget});
      AddRatio({strCore + " / qpainter", strCore, strPeer, kPeerTarget});
      AddCounterLimit({strCore + " heap allocations", strCore, "allocs", 0.0});
    }
    RegisterMorePatterns(size, strSize, strFill);
  }
}
