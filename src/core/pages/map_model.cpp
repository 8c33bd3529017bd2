#include "core/pages/map_model.h"

#include <algorithm>
#include <cstdio>

namespace gb {

namespace {

constexpr const char* kOrderNames[kMapOrderCount] = {
    "按行 蛇形 左上起", "按行 蛇形 右上起", "按行 蛇形 左下起", "按行 蛇形 右下起",
    "按行 同向 左上起", "按行 同向 右上起", "按行 同向 左下起", "按行 同向 右下起",
    "按列 蛇形 左上起", "按列 蛇形 右上起", "按列 蛇形 左下起", "按列 蛇形 右下起",
    "按列 同向 左上起", "按列 同向 右上起", "按列 同向 左下起", "按列 同向 右下起",
};

// Hues apart from their neighbours, each channel at most 150 so that white
// labels on them keep a high contrast.
constexpr COLORREF kPortColors[kMapPortColorCount] = {
    MakeRgb(150, 0, 0),   MakeRgb(0, 110, 0),   MakeRgb(0, 40, 150), MakeRgb(120, 90, 0),
    MakeRgb(110, 0, 130), MakeRgb(0, 100, 110), MakeRgb(150, 60, 0), MakeRgb(70, 70, 70),
};

[[nodiscard]] std::int64_t PixelsOf(const RECT& rc) noexcept {
  return std::int64_t{rc.Width()} * rc.Height();
}

// Position nIndex of the chain through a cols x rows grid. Lines are the
// rows (or columns) the chain walks along; it runs through them from the
// start side to the far side.
[[nodiscard]] CCabinetCell CellAt(const CMapOrder& o, int nCols, int nRows, int nIndex) noexcept {
  const int nLines = o.m_bColumns ? nCols : nRows;
  const int nAlong = o.m_bColumns ? nRows : nCols;
  const bool bLinesReversed = o.m_bColumns ? o.m_bFromRight : o.m_bFromBottom;
  const bool bAlongReversed = o.m_bColumns ? o.m_bFromBottom : o.m_bFromRight;
  const int i = nIndex / nAlong;
  const int j = nIndex % nAlong;
  const int nLine = bLinesReversed ? nLines - 1 - i : i;
  const bool bReverse = bAlongReversed != (!o.m_bSameDirection && (i % 2) == 1);
  const int nPos = bReverse ? nAlong - 1 - j : j;
  return o.m_bColumns ? CCabinetCell{nLine, nPos} : CCabinetCell{nPos, nLine};
}

[[nodiscard]] int CeilDiv(int n, int d) noexcept {
  return static_cast<int>((std::int64_t{n} + d - 1) / d);
}

// The load in tenths of a percent, rounded to the nearest, but 100.0 only
// when exactly full: just below shows 99.9, just above 100.1.
[[nodiscard]] int LoadPermille(std::int64_t nPixels, std::int64_t nCapacity) noexcept {
  std::int64_t n = (nPixels * 1000 + nCapacity / 2) / nCapacity;
  if (n == 1000 && nPixels != nCapacity) {
    n = nPixels < nCapacity ? 999 : 1001;
  }
  return static_cast<int>(std::min<std::int64_t>(n, 1 << 30));
}

// The colours of a plan in error: by pixels, a cabinet over the capacity
// ends the port before it and takes one of its own; by count the ports take
// their cabinets as without the error.
void FillPortsInError(CPortPlan& plan, bool bByCount, int nPerPort) {
  const std::size_t nCount = plan.m_chain.size();
  plan.m_fillPort.assign(nCount, -1);
  int nPort = -1;
  std::int64_t nLoad = 0;
  int nBoxes = 0;
  bool bOpen = false;
  for (std::size_t i = 0; i < nCount; ++i) {
    const std::int64_t nPixels = PixelsOf(plan.m_grid.CabinetRect(plan.m_chain[i]));
    const bool bOver = nPixels > plan.m_nCapacity;
    if (bByCount) {
      if (!bOpen || nBoxes >= nPerPort) {
        ++nPort;
        nBoxes = 0;
        bOpen = true;
      }
      ++nBoxes;
    } else if (bOver) {
      ++nPort;
      bOpen = false;
    } else if (!bOpen || nLoad + nPixels > plan.m_nCapacity) {
      ++nPort;
      nLoad = 0;
      bOpen = true;
    }
    if (!bOver) {
      nLoad += nPixels;
      plan.m_fillPort[i] = nPort;
    }
  }
}

} // namespace

const char* MapOrderName(int nOrder) noexcept {
  return kOrderNames[static_cast<unsigned>(nOrder) & 15u];
}

std::vector<CCabinetCell> ChainSequence(int nOrder, int nCols, int nRows) {
  std::vector<CCabinetCell> cells;
  if (nCols < 1 || nRows < 1) {
    return cells;
  }
  const CMapOrder order = MapOrderFromIndex(nOrder);
  const int nCount = nCols * nRows;
  cells.reserve(static_cast<std::size_t>(nCount));
  for (int n = 0; n < nCount; ++n) {
    cells.push_back(CellAt(order, nCols, nRows, n));
  }
  return cells;
}

CCabinetCell ChainCellAt(int nOrder, int nCols, int nRows, int nIndex) noexcept {
  if (nCols < 1 || nRows < 1) {
    return CCabinetCell{};
  }
  return CellAt(MapOrderFromIndex(nOrder), nCols, nRows, nIndex);
}

RECT CWallGrid::CabinetRect(CCabinetCell cell) const noexcept {
  const std::int64_t x = std::int64_t{cell.nCol} * m_nBoxWidth;
  const std::int64_t y = std::int64_t{cell.nRow} * m_nBoxHeight;
  return RECT{static_cast<int>(std::min<std::int64_t>(x, m_nWidth)),
              static_cast<int>(std::min<std::int64_t>(y, m_nHeight)),
              static_cast<int>(std::min<std::int64_t>(x + m_nBoxWidth, m_nWidth)),
              static_cast<int>(std::min<std::int64_t>(y + m_nBoxHeight, m_nHeight))};
}

CWallGrid MakeWallGrid(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight) noexcept {
  CWallGrid grid;
  grid.m_nWidth = std::max(0, nWidth);
  grid.m_nHeight = std::max(0, nHeight);
  grid.m_nBoxWidth = std::max(1, nBoxWidth);
  grid.m_nBoxHeight = std::max(1, nBoxHeight);
  grid.m_nCols = CeilDiv(grid.m_nWidth, grid.m_nBoxWidth);
  grid.m_nRows = CeilDiv(grid.m_nHeight, grid.m_nBoxHeight);
  return grid;
}

int CPortPlan::ChainIndexOf(CCabinetCell cell) const noexcept {
  if (cell.nCol < 0 || cell.nRow < 0 || cell.nCol >= m_grid.m_nCols ||
      cell.nRow >= m_grid.m_nRows) {
    return -1;
  }
  return m_chainAt[static_cast<std::size_t>(cell.nRow) * static_cast<std::size_t>(m_grid.m_nCols) +
                   static_cast<std::size_t>(cell.nCol)];
}

CPortPlan PlanPorts(const CWallGrid& grid, const CMapSettings& map) {
  CPortPlan plan;
  plan.m_grid = grid;
  plan.m_chain = ChainSequence(map.m_nOrder, grid.m_nCols, grid.m_nRows);
  plan.m_nCapacity = std::max(1, map.m_nPortPixels);
  const std::size_t nCount = plan.m_chain.size();
  plan.m_chainAt.assign(nCount, -1);
  for (std::size_t i = 0; i < nCount; ++i) {
    const CCabinetCell c = plan.m_chain[i];
    plan.m_chainAt[static_cast<std::size_t>(c.nRow) * static_cast<std::size_t>(grid.m_nCols) +
                   static_cast<std::size_t>(c.nCol)] = static_cast<int>(i);
  }
  const int nPerPort = std::max(1, map.m_nPortBoxes);
  for (std::size_t i = 0; i < nCount; ++i) {
    const std::int64_t nPixels = PixelsOf(grid.CabinetRect(plan.m_chain[i]));
    if (nPixels > plan.m_nCapacity) {
      plan.m_bError = true;
      plan.m_nErrorChain = static_cast<int>(i);
      plan.m_nErrorPixels = nPixels;
      FillPortsInError(plan, map.m_nPortByCount != 0, nPerPort);
      return plan;
    }
  }
  plan.m_port.resize(nCount);
  plan.m_position.resize(nCount);
  for (std::size_t i = 0; i < nCount; ++i) {
    const std::int64_t nPixels = PixelsOf(grid.CabinetRect(plan.m_chain[i]));
    const bool bNewPort =
        plan.m_portPixels.empty() ||
        (map.m_nPortByCount != 0 ? plan.m_portBoxes.back() >= nPerPort
                                 : plan.m_portPixels.back() + nPixels > plan.m_nCapacity);
    if (bNewPort) {
      plan.m_portPixels.push_back(0);
      plan.m_portBoxes.push_back(0);
    }
    plan.m_portPixels.back() += nPixels;
    ++plan.m_portBoxes.back();
    plan.m_port[i] = plan.PortCount() - 1;
    plan.m_position[i] = plan.m_portBoxes.back();
  }
  std::int64_t nMaxPixels = 0;
  for (std::size_t p = 0; p < plan.m_portPixels.size(); ++p) {
    nMaxPixels = std::max(nMaxPixels, plan.m_portPixels[p]);
    plan.m_nMaxBoxes = std::max(plan.m_nMaxBoxes, plan.m_portBoxes[p]);
  }
  plan.m_nMaxLoadPercent =
      static_cast<int>((nMaxPixels * 100 + plan.m_nCapacity / 2) / plan.m_nCapacity);
  plan.m_nMaxLoadPermille = LoadPermille(nMaxPixels, plan.m_nCapacity);
  plan.m_fillPort = plan.m_port;
  return plan;
}

std::string MapLabel(const CPortPlan& plan, int nChain) {
  if (plan.m_bError || nChain < 0 || static_cast<std::size_t>(nChain) >= plan.m_port.size()) {
    return "--";
  }
  char sz[32];
  std::snprintf(sz, sizeof sz, "%d-%.2d", plan.m_port[static_cast<std::size_t>(nChain)] + 1,
                plan.m_position[static_cast<std::size_t>(nChain)]);
  return sz;
}

COLORREF MapPortColor(int nPort) noexcept {
  return kPortColors[static_cast<unsigned>(nPort) % kMapPortColorCount];
}

std::string MapSummaryText(const CPortPlan& plan, ELanguage language) {
  if (plan.m_bError) {
    const CCabinetCell c = plan.m_chain[static_cast<std::size_t>(plan.m_nErrorChain)];
    return UiFormat(language, "错误：第%d行第%d列箱体 %lld 像素，超过每口带载 %lld 像素",
                    c.nRow + 1, c.nCol + 1, static_cast<long long>(plan.m_nErrorPixels),
                    static_cast<long long>(plan.m_nCapacity));
  }
  return UiFormat(language, "网口：%d个  每口箱体：%d个  最满：%d.%d%%", plan.PortCount(),
                  plan.m_nMaxBoxes, plan.m_nMaxLoadPermille / 10, plan.m_nMaxLoadPermille % 10);
}

std::string MapTipLine(const CPortPlan& plan, int nBoxCol, int nBoxRow, ELanguage language) {
  const int nChain = plan.ChainIndexOf(CCabinetCell{nBoxCol - 1, nBoxRow - 1});
  if (plan.m_bError || nChain < 0) {
    return UiText("接线：--", language);
  }
  return UiFormat(language, "接线：%d口第%.2d个", plan.m_port[static_cast<std::size_t>(nChain)] + 1,
                  plan.m_position[static_cast<std::size_t>(nChain)]);
}

namespace {

struct CModuleGrid {
  int nCols = 0;
  int nRows = 0;
};

[[nodiscard]] CModuleGrid ModulesOf(const RECT& rc, int nModuleWidth, int nModuleHeight) noexcept {
  return CModuleGrid{CeilDiv(rc.Width(), std::max(1, nModuleWidth)),
                     CeilDiv(rc.Height(), std::max(1, nModuleHeight))};
}

} // namespace

int WalkUnitCount(const CPortPlan& plan, bool bModules, int nModuleWidth, int nModuleHeight) {
  if (!bModules) {
    return static_cast<int>(plan.m_chain.size());
  }
  std::int64_t nUnits = 0;
  for (const CCabinetCell& c : plan.m_chain) {
    const CModuleGrid m = ModulesOf(plan.m_grid.CabinetRect(c), nModuleWidth, nModuleHeight);
    nUnits += std::int64_t{m.nCols} * m.nRows;
  }
  return static_cast<int>(std::min<std::int64_t>(nUnits, 1 << 30));
}

CWalkUnit WalkUnitAt(const CPortPlan& plan, int nOrder, bool bModules, int nModuleWidth,
                     int nModuleHeight, int nStep) {
  CWalkUnit unit;
  const int nUnits = WalkUnitCount(plan, bModules, nModuleWidth, nModuleHeight);
  if (nUnits < 1) {
    return unit;
  }
  int nLeft = ((nStep % nUnits) + nUnits) % nUnits;
  if (!bModules) {
    unit.m_nChain = nLeft;
    unit.m_rcLit = plan.m_grid.CabinetRect(plan.m_chain[static_cast<std::size_t>(nLeft)]);
    return unit;
  }
  const int nModW = std::max(1, nModuleWidth);
  const int nModH = std::max(1, nModuleHeight);
  for (std::size_t i = 0; i < plan.m_chain.size(); ++i) {
    const RECT rcBox = plan.m_grid.CabinetRect(plan.m_chain[i]);
    const CModuleGrid m = ModulesOf(rcBox, nModW, nModH);
    const int nHere = m.nCols * m.nRows;
    if (nLeft >= nHere) {
      nLeft -= nHere;
      continue;
    }
    const CCabinetCell mod = ChainCellAt(nOrder, m.nCols, m.nRows, nLeft);
    const int x = rcBox.left + mod.nCol * nModW;
    const int y = rcBox.top + mod.nRow * nModH;
    unit.m_nChain = static_cast<int>(i);
    unit.m_nModule = nLeft + 1;
    unit.m_nModules = nHere;
    unit.m_rcLit = RECT{x, y, std::min(x + nModW, rcBox.right), std::min(y + nModH, rcBox.bottom)};
    return unit;
  }
  return unit;
}

int WalkStepForUnit(const CPortPlan& plan, bool bModules, int nModuleWidth, int nModuleHeight,
                    int nStep) {
  if (plan.m_chain.empty()) {
    return 0;
  }
  if (!bModules) {
    // The module walk's unit names its cabinet.
    return std::max(0, WalkUnitAt(plan, 0, true, nModuleWidth, nModuleHeight, nStep).m_nChain);
  }
  const int nCabinets = static_cast<int>(plan.m_chain.size());
  const int nChain = ((nStep % nCabinets) + nCabinets) % nCabinets;
  std::int64_t nFirst = 0;
  for (int i = 0; i < nChain; ++i) {
    const CModuleGrid m =
        ModulesOf(plan.m_grid.CabinetRect(plan.m_chain[static_cast<std::size_t>(i)]), nModuleWidth,
                  nModuleHeight);
    nFirst += std::int64_t{m.nCols} * m.nRows;
  }
  return static_cast<int>(std::min<std::int64_t>(nFirst, 1 << 30));
}

std::string WalkUnitText(const CPortPlan& plan, const CWalkUnit& unit, ELanguage language) {
  std::string text = MapLabel(plan, unit.m_nChain);
  if (unit.m_nModules > 0) {
    text += UiFormat(language, " 模块%d/%d", unit.m_nModule, unit.m_nModules);
  }
  return text;
}

void CMapWalk::StartPause(DWORD dwNowMs) noexcept {
  if (!m_bActive) {
    m_bActive = true;
    m_bPaused = false;
    m_nStep = 0;
    m_dwLastStep = dwNowMs;
    return;
  }
  m_bPaused = !m_bPaused;
  m_dwLastStep = dwNowMs;
}

void CMapWalk::Pause() noexcept {
  m_bPaused = true;
}

void CMapWalk::Stop() noexcept {
  m_bActive = false;
  m_bPaused = false;
  m_nStep = 0;
}

void CMapWalk::Next(DWORD dwNowMs, int nUnits) noexcept {
  if (nUnits < 1) {
    return;
  }
  if (!m_bActive) {
    m_bActive = true;
    m_bPaused = true;
    m_nStep = 0;
  } else {
    m_nStep = (m_nStep % nUnits + 1) % nUnits;
  }
  m_dwLastStep = dwNowMs;
}

void CMapWalk::Prev(DWORD dwNowMs, int nUnits) noexcept {
  if (nUnits < 1) {
    return;
  }
  if (!m_bActive) {
    m_bActive = true;
    m_bPaused = true;
    m_nStep = nUnits - 1;
  } else {
    m_nStep = (m_nStep % nUnits + nUnits - 1) % nUnits;
  }
  m_dwLastStep = dwNowMs;
}

bool CMapWalk::Tick(DWORD dwNowMs, DWORD dwIntervalMs, int nUnits) noexcept {
  if (!IsRunning() || nUnits < 1) {
    return false;
  }
  if (static_cast<DWORD>(dwNowMs - m_dwLastStep) < dwIntervalMs) {
    return false;
  }
  m_dwLastStep = dwNowMs;
  m_nStep = (m_nStep % nUnits + 1) % nUnits;
  return true;
}

} // namespace gb
