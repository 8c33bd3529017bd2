#include "core/pages/patterns_model.h"

#include <algorithm>
#include <iterator>

#include "core/pages/color_pattern.h"
#include "core/pages/gray_pattern.h"
#include "core/pages/grid_pattern.h"
#include "core/pages/map_model.h"
#include "core/pages/map_pattern.h"
#include "core/pages/module_pattern.h"
#include "core/pages/more_patterns.h"
#include "core/pages/page_steppers.h"
#include "core/raster/back_buffer.h"
#include "core/settings/led_settings.h"

namespace gb {

namespace {

using P = CPatternSettings;
using Key = CIniIntKey<P>;

constexpr const char* kSection = "Patterns";

[[nodiscard]] constexpr Key K(const char* szKey, int P::*pnField, std::uint32_t nDefault,
                              std::uint32_t nLow, std::uint32_t nHigh) {
  return Key{kSection, szKey, pnField, nDefault, nLow, nHigh, nDefault};
}

constexpr int P::*kAgingPatternFields[kAgingSlots] = {
    &P::m_nAgingPattern1, &P::m_nAgingPattern2, &P::m_nAgingPattern3, &P::m_nAgingPattern4,
    &P::m_nAgingPattern5, &P::m_nAgingPattern6, &P::m_nAgingPattern7, &P::m_nAgingPattern8};
constexpr int P::*kAgingSecondsFields[kAgingSlots] = {
    &P::m_nAgingSeconds1, &P::m_nAgingSeconds2, &P::m_nAgingSeconds3, &P::m_nAgingSeconds4,
    &P::m_nAgingSeconds5, &P::m_nAgingSeconds6, &P::m_nAgingSeconds7, &P::m_nAgingSeconds8};

constexpr std::uint32_t kMaxAgingSeconds = kMaxAgingStepSeconds;
constexpr std::uint32_t kMaxAgingMinutes = kMaxAgingTotalMinutes;

constexpr Key kPatternKeys[] = {
    K("Kind", &P::m_nKind, 0, 0, kMoreKindCount - 1),
    K("SolidColor", &P::m_nSolidColor, 0, 0, kSolidColorCount - 1),
    K("SolidLevel", &P::m_nSolidLevel, 255, 0, 255),
    K("CustomR", &P::m_nCustomRed, 255, 0, 255),
    K("CustomG", &P::m_nCustomGreen, 128, 0, 255),
    K("CustomB", &P::m_nCustomBlue, 0, 0, 255),
    K("CheckerCell", &P::m_nCheckerCell, 0, 0, 2),
    K("CheckerSize", &P::m_nCheckerSize, 32, 1, 1024),
    K("Checker1R", &P::m_nCheckerRed1, 255, 0, 255),
    K("Checker1G", &P::m_nCheckerGreen1, 255, 0, 255),
    K("Checker1B", &P::m_nCheckerBlue1, 255, 0, 255),
    K("Checker2R", &P::m_nCheckerRed2, 0, 0, 255),
    K("Checker2G", &P::m_nCheckerGreen2, 0, 0, 255),
    K("Checker2B", &P::m_nCheckerBlue2, 0, 0, 255),
    K("BarsPercent", &P::m_nBarsPercent, 100, 75, 100),
    K("HatchSpace", &P::m_nHatchSpace, 64, 4, 1024),
    K("WedgeSteps", &P::m_nWedgeSteps, 16, 2, 256),
    K("WedgeChannel", &P::m_nWedgeChannel, 0, 0, 3),
    K("PixelMode", &P::m_nPixelMode, 0, 0, 2),
    K("WalkInterval", &P::m_nWalkInterval, 500, 20, 60000),
    K("BarWidth", &P::m_nBarWidth, 64, 1, 1024),
    K("BarStep", &P::m_nBarStep, 4, 1, 256),
    K("AgingPattern1", &P::m_nAgingPattern1, 8, 0, kPatternCount),
    K("AgingSeconds1", &P::m_nAgingSeconds1, 600, 1, kMaxAgingSeconds),
    K("AgingPattern2", &P::m_nAgingPattern2, 9, 0, kPatternCount),
    K("AgingSeconds2", &P::m_nAgingSeconds2, 600, 1, kMaxAgingSeconds),
    K("AgingPattern3", &P::m_nAgingPattern3, 10, 0, kPatternCount),
    K("AgingSeconds3", &P::m_nAgingSeconds3, 600, 1, kMaxAgingSeconds),
    K("AgingPattern4", &P::m_nAgingPattern4, 14, 0, kPatternCount),
    K("AgingSeconds4", &P::m_nAgingSeconds4, 600, 1, kMaxAgingSeconds),
    K("AgingPattern5", &P::m_nAgingPattern5, 0, 0, kPatternCount),
    K("AgingSeconds5", &P::m_nAgingSeconds5, 600, 1, kMaxAgingSeconds),
    K("AgingPattern6", &P::m_nAgingPattern6, 0, 0, kPatternCount),
    K("AgingSeconds6", &P::m_nAgingSeconds6, 600, 1, kMaxAgingSeconds),
    K("AgingPattern7", &P::m_nAgingPattern7, 0, 0, kPatternCount),
    K("AgingSeconds7", &P::m_nAgingSeconds7, 600, 1, kMaxAgingSeconds),
    K("AgingPattern8", &P::m_nAgingPattern8, 0, 0, kPatternCount),
    K("AgingSeconds8", &P::m_nAgingSeconds8, 600, 1, kMaxAgingSeconds),
    K("AgingTotalMinutes", &P::m_nAgingTotalMinutes, 0, 0, kMaxAgingMinutes),
};

constexpr CPatternNumber kNumbers[] = {
    {&P::m_nSolidLevel, 0, 255, 1, true},       {&P::m_nCheckerSize, 1, 1024, 1, true},
    {&P::m_nHatchSpace, 4, 1024, 4, true},      {&P::m_nWedgeSteps, 2, 256, 1, true},
    {&P::m_nWalkInterval, 20, 60000, 20, true}, {&P::m_nBarWidth, 1, 1024, 1, false},
    {&P::m_nBarStep, 1, 256, 1, false},
};

constexpr CPatternEntry kCatalog[] = {
    {"module", "箱体模块"},
    {"gray", "灰度测试"},
    {"lines-left", "线条 左斜"},
    {"lines-right", "线条 右斜"},
    {"lines-horizontal", "线条 水平"},
    {"lines-vertical", "线条 垂直"},
    {"ramps", "色彩测试"},
    {"solid-red", "纯色 红"},
    {"solid-green", "纯色 绿"},
    {"solid-blue", "纯色 蓝"},
    {"solid-cyan", "纯色 青"},
    {"solid-magenta", "纯色 品红"},
    {"solid-yellow", "纯色 黄"},
    {"solid-white", "纯色 白"},
    {"solid-black", "纯色 黑"},
    {"solid-custom", "纯色 自定义"},
    {"checker", "棋盘格"},
    {"bars", "彩条"},
    {"crosshatch", "十字格"},
    {"wedges", "灰阶"},
    {"pixel-check", "点检"},
    {"walk-pixel", "走点"},
    {"walk-module", "走模块"},
    {"moving-bar", "移动条"},
    {"map", "接线检查"},
    {"map-walk", "接线检查 走位"},
};
static_assert(std::size(kCatalog) == kPatternCount);

constexpr GridLineType kLineTypes[] = {GridLineType::kLeftDiagonal, GridLineType::kRightDiagonal,
                                       GridLineType::kHorizontal, GridLineType::kVertical};

[[nodiscard]] COLORREF Rgb(int r, int g, int b) noexcept {
  return MakeRgb(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g),
                 static_cast<std::uint32_t>(b));
}

// The render parameters of a page drawn over the module page's grid: the
// surface's size and the module and cabinet sizes.
template <class TParams>
[[nodiscard]] TParams WallSizes(int nWidth, int nHeight, const CLedSettings& s) noexcept {
  TParams params;
  params.m_nWidth = nWidth;
  params.m_nHeight = nHeight;
  params.m_nModuleWidth = s.m_nModuleWidth;
  params.m_nModuleHeight = s.m_nModuleHeight;
  params.m_nBoxWidth = s.m_nBoxWidth;
  params.m_nBoxHeight = s.m_nBoxHeight;
  return params;
}

// The gray level after nStep automatic steps from nLevel.
[[nodiscard]] int GrayLevelAfter(int nLevel, std::uint64_t nStep) noexcept {
  if (nStep == 0) {
    return nLevel;
  }
  const int nFirst = NextGrayLevel(nLevel);
  return static_cast<int>((static_cast<std::uint64_t>(nFirst) + (nStep - 1) % 256) % 256);
}

} // namespace

std::span<const CIniIntKey<CPatternSettings>> PatternIniKeys() noexcept {
  return kPatternKeys;
}

std::span<const CPatternNumber> PatternNumbers() noexcept {
  return kNumbers;
}

int& AgingPatternSlot(CPatternSettings& s, int nSlot) noexcept {
  return s.*kAgingPatternFields[std::clamp(nSlot, 0, kAgingSlots - 1)];
}
int& AgingSecondsSlot(CPatternSettings& s, int nSlot) noexcept {
  return s.*kAgingSecondsFields[std::clamp(nSlot, 0, kAgingSlots - 1)];
}
int AgingPatternSlot(const CPatternSettings& s, int nSlot) noexcept {
  return s.*kAgingPatternFields[std::clamp(nSlot, 0, kAgingSlots - 1)];
}
int AgingSecondsSlot(const CPatternSettings& s, int nSlot) noexcept {
  return s.*kAgingSecondsFields[std::clamp(nSlot, 0, kAgingSlots - 1)];
}

std::span<const CPatternEntry> PatternCatalog() noexcept {
  return kCatalog;
}

std::optional<int> FindPattern(std::string_view name) noexcept {
  for (int i = 0; i < kPatternCount; ++i) {
    if (name == kCatalog[i].szName) {
      return i;
    }
  }
  return std::nullopt;
}

DWORD PatternStepMs(int nPattern, const CLedSettings& settings) noexcept {
  if (nPattern == kPatternGray) {
    return settings.m_bGrayAuto != 0 ? static_cast<DWORD>(std::max(settings.m_nGrayInterval, 1))
                                     : 0;
  }
  if (nPattern >= kPatternLinesFirst && nPattern < kPatternLinesFirst + 4) {
    return static_cast<DWORD>(std::max(settings.m_nRollSpan, 1));
  }
  if (nPattern == kPatternPixelCheck + 1 || nPattern == kPatternPixelCheck + 2) {
    return static_cast<DWORD>(std::max(settings.m_patterns.m_nWalkInterval, 1));
  }
  if (nPattern == kPatternMovingBar) {
    return kTickPeriodMs;
  }
  if (nPattern == kPatternMapWalk) {
    return static_cast<DWORD>(std::max(settings.m_map.m_nWalkInterval, 1));
  }
  return 0;
}

bool RenderCatalogPattern(CBackBuffer& buffer, const CLedSettings& s, int nPattern,
                          std::uint64_t nStep) noexcept {
  const CBitmap* pBmp = buffer.GetBitmap();
  const int nW = pBmp != nullptr ? pBmp->Width() : 0;
  const int nH = pBmp != nullptr ? pBmp->Height() : 0;
  const CPatternSettings& p = s.m_patterns;
  if (nPattern == kPatternModule) {
    auto params = WallSizes<CModulePatternParams>(nW, nH, s);
    params.m_crBg = s.m_crModuleBg;
    params.m_crLine = s.m_crModuleLine;
    RenderModulePattern(buffer, params);
    return true;
  }
  if (nPattern == kPatternGray) {
    RenderGrayPattern(buffer, GrayPatternParams(s, nW, nH, GrayLevelAfter(s.m_nGrayLevel, nStep)));
    return true;
  }
  if (nPattern >= kPatternLinesFirst && nPattern < kPatternLinesFirst + 4) {
    CGridPatternParams params;
    params.m_nWidth = nW;
    params.m_nHeight = nH;
    const auto nValues = static_cast<std::uint64_t>(std::max(s.m_nLineSpace, 0)) + 1;
    params.m_nStep = static_cast<int>(nStep % nValues);
    params.m_nLineSpace = s.m_nLineSpace;
    params.m_crBg = s.m_crGridBg;
    params.m_crLine = s.m_crGridLine;
    params.m_type = kLineTypes[nPattern - kPatternLinesFirst];
    RenderGridPattern(buffer, params);
    return true;
  }
  if (nPattern == kPatternMap || nPattern == kPatternMapWalk) {
    auto params = WallSizes<CMapPatternParams>(nW, nH, s);
    params.m_map = s.m_map;
    const CPortPlan plan = PlanPorts(MakeWallGrid(nW, nH, s.m_nBoxWidth, s.m_nBoxHeight), s.m_map);
    if (nPattern == kPatternMapWalk) {
      const int nUnits =
          WalkUnitCount(plan, s.m_map.m_nWalkModule != 0, s.m_nModuleWidth, s.m_nModuleHeight);
      params.m_bWalk = true;
      params.m_nWalkStep =
          nUnits > 0 ? static_cast<int>(nStep % static_cast<std::uint64_t>(nUnits)) : 0;
    }
    RenderMapPattern(buffer, params, plan);
    return true;
  }
  if (nPattern == kPatternRamps) {
    RenderColorPattern(buffer, s.m_nColorWidth, s.m_bColorHori);
    return true;
  }
  if (nPattern >= kPatternSolidFirst && nPattern < kPatternSolidFirst + kSolidColorCount) {
    RenderSolid(buffer, SolidColor(static_cast<ESolidColor>(nPattern - kPatternSolidFirst),
                                   Rgb(p.m_nCustomRed, p.m_nCustomGreen, p.m_nCustomBlue),
                                   p.m_nSolidLevel));
    return true;
  }
  switch (nPattern) {
  case kPatternChecker: {
    // Square cells of the set size, or the module's or cabinet's.
    const bool bModule = p.m_nCheckerCell == static_cast<int>(ECheckerCell::kModule);
    const bool bCabinet = p.m_nCheckerCell == static_cast<int>(ECheckerCell::kCabinet);
    const int nCellW = bModule ? s.m_nModuleWidth : (bCabinet ? s.m_nBoxWidth : p.m_nCheckerSize);
    const int nCellH = bModule ? s.m_nModuleHeight : (bCabinet ? s.m_nBoxHeight : p.m_nCheckerSize);
    RenderChecker(buffer, nCellW, nCellH,
                  Rgb(p.m_nCheckerRed1, p.m_nCheckerGreen1, p.m_nCheckerBlue1),
                  Rgb(p.m_nCheckerRed2, p.m_nCheckerGreen2, p.m_nCheckerBlue2));
    return true;
  }
  case kPatternBars:
    RenderColorBars(buffer, p.m_nBarsPercent);
    return true;
  case kPatternCrosshatch:
    RenderCrosshatch(buffer, p.m_nHatchSpace);
    return true;
  case kPatternWedges:
    RenderWedges(buffer, p.m_nWedgeSteps, static_cast<EWedgeChannel>(p.m_nWedgeChannel & 3));
    return true;
  case kPatternPixelCheck:
    RenderPixelChecker(buffer);
    return true;
  case kPatternPixelCheck + 1:
    RenderWalk(buffer, nStep, 1, 1);
    return true;
  case kPatternPixelCheck + 2:
    RenderWalk(buffer, nStep, s.m_nModuleWidth, s.m_nModuleHeight);
    return true;
  case kPatternMovingBar:
    RenderMovingBar(buffer, nStep, p.m_nBarWidth, p.m_nBarStep);
    return true;
  default:
    return false;
  }
}

int MorePatternOf(const CPatternSettings& s) noexcept {
  switch (static_cast<EMoreKind>(s.m_nKind)) {
  case EMoreKind::kSolid:
    return kPatternSolidFirst + std::clamp(s.m_nSolidColor, 0, kSolidColorCount - 1);
  case EMoreKind::kChecker:
    return kPatternChecker;
  case EMoreKind::kBars:
    return kPatternBars;
  case EMoreKind::kCrosshatch:
    return kPatternCrosshatch;
  case EMoreKind::kWedges:
    return kPatternWedges;
  case EMoreKind::kPixel:
    return kPatternPixelCheck + std::clamp(s.m_nPixelMode, 0, 2);
  case EMoreKind::kMovingBar:
    return kPatternMovingBar;
  }
  return kPatternSolidFirst;
}

bool SelectMorePattern(CPatternSettings& s, int nPattern) noexcept {
  if (nPattern >= kPatternSolidFirst && nPattern < kPatternSolidFirst + kSolidColorCount) {
    s.m_nKind = static_cast<int>(EMoreKind::kSolid);
    s.m_nSolidColor = nPattern - kPatternSolidFirst;
    return true;
  }
  if (nPattern >= kPatternPixelCheck && nPattern < kPatternPixelCheck + 3) {
    s.m_nKind = static_cast<int>(EMoreKind::kPixel);
    s.m_nPixelMode = nPattern - kPatternPixelCheck;
    return true;
  }
  switch (nPattern) {
  case kPatternChecker:
    s.m_nKind = static_cast<int>(EMoreKind::kChecker);
    return true;
  case kPatternBars:
    s.m_nKind = static_cast<int>(EMoreKind::kBars);
    return true;
  case kPatternCrosshatch:
    s.m_nKind = static_cast<int>(EMoreKind::kCrosshatch);
    return true;
  case kPatternWedges:
    s.m_nKind = static_cast<int>(EMoreKind::kWedges);
    return true;
  case kPatternMovingBar:
    s.m_nKind = static_cast<int>(EMoreKind::kMovingBar);
    return true;
  default:
    return false;
  }
}

} // namespace gb
