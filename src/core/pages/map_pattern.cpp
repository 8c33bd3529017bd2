#include "core/pages/map_pattern.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/pages/map_model.h"
#include "core/raster/back_buffer.h"
#include "core/raster/bitmap_font.h"
#include "core/raster/gdi_objects.h"

namespace gb {

namespace {

// Saves the context state the map changes and puts it back.
class CStateKeeper {
public:
  explicit CStateKeeper(CDC& dc) noexcept
      : m_dc(dc), m_crBk(dc.GetBkColor()), m_crText(dc.GetTextColor()), m_nMode(dc.GetBkMode()),
        m_nScale(dc.GetTextScale()), m_pPen(dc.GetPen()), m_pt(dc.GetCurrentPosition()) {}
  ~CStateKeeper() {
    m_dc.SetBkColor(m_crBk);
    m_dc.SetTextColor(m_crText);
    m_dc.SetBkMode(m_nMode);
    m_dc.SetTextScale(m_nScale);
    m_dc.SelectPen(m_pPen);
    m_dc.MoveTo(m_pt.x, m_pt.y);
  }
  CStateKeeper(const CStateKeeper&) = delete;
  CStateKeeper& operator=(const CStateKeeper&) = delete;

private:
  CDC& m_dc;
  COLORREF m_crBk;
  COLORREF m_crText;
  int m_nMode;
  int m_nScale;
  const CPen* m_pPen;
  POINT m_pt;
};

[[nodiscard]] POINT CentreOf(const RECT& rc) noexcept {
  return POINT{rc.left + rc.Width() / 2, rc.top + rc.Height() / 2};
}

void Fill(CDC& dc, int l, int t, int r, int b, COLORREF cr) {
  dc.FillRect(RECT{l, t, r, b}, CBrush::Solid(cr));
}

// A triangle pointing from the base towards the tip along one axis, nSize
// pixels long and 2 * nSize - 1 wide at its base, its middle at pt.
void ArrowHead(CDC& dc, POINT pt, int dx, int dy, int nSize, COLORREF cr) {
  for (int k = 0; k < nSize; ++k) {
    const int nHalf = nSize - 1 - k;
    const int nAlong = k - nSize / 2;
    if (dy == 0) {
      const int x = pt.x + dx * nAlong;
      Fill(dc, x, pt.y - nHalf, x + 1, pt.y + nHalf + 1, cr);
    } else {
      const int y = pt.y + dy * nAlong;
      Fill(dc, pt.x - nHalf, y, pt.x + nHalf + 1, y + 1, cr);
    }
  }
}

// A link nWidth pixels wide from a to b (its end included); a link that is
// not along an axis is nWidth one-pixel lines side by side.
void Link(CDC& dc, POINT a, POINT b, int nWidth, COLORREF cr) {
  const int nOff = nWidth / 2;
  if (a.y == b.y || a.x == b.x) {
    if (a.y == b.y) {
      Fill(dc, std::min(a.x, b.x), a.y - nOff, std::max(a.x, b.x) + 1, a.y - nOff + nWidth, cr);
    } else {
      Fill(dc, a.x - nOff, std::min(a.y, b.y), a.x - nOff + nWidth, std::max(a.y, b.y) + 1, cr);
    }
    return;
  }
  const CPen pen{PenStyle::kSolid, cr};
  dc.SelectPen(&pen);
  const bool bSteep = std::abs(b.y - a.y) > std::abs(b.x - a.x);
  for (int k = 0; k < nWidth; ++k) {
    const int dx = bSteep ? k - nOff : 0;
    const int dy = bSteep ? 0 : k - nOff;
    dc.MoveTo(a.x + dx, a.y + dy);
    dc.LineTo(b.x + dx, b.y + dy);
  }
  dc.SelectPen(&kBlackPen);
}

void Label(CDC& dc, const std::string& text, const RECT& rc, COLORREF crText, COLORREF crBox,
           bool bOpaque) {
  const int nScale = MapLabelScale(rc.Width(), rc.Height(), text.size());
  if (nScale < 1) {
    return;
  }
  dc.SetTextScale(nScale);
  dc.SetTextColor(crText);
  dc.SetBkColor(crBox);
  dc.SetBkMode(bOpaque ? kOpaque : kTransparent);
  dc.DrawTextCentered(text, rc);
}

void RenderMap(CDC& dc, const CMapPatternParams& p, const CPortPlan& plan) {
  const std::size_t nCount = plan.m_chain.size();
  for (std::size_t i = 0; i < nCount; ++i) {
    const RECT rc = plan.m_grid.CabinetRect(plan.m_chain[i]);
    COLORREF cr = kMapBorderColor;
    if (!plan.m_bError) {
      cr = MapPortColor(plan.m_port[i]);
    } else if (std::int64_t{rc.Width()} * rc.Height() > plan.m_nCapacity) {
      cr = kMapErrorColor;
    }
    Fill(dc, rc.left, rc.top, rc.right, rc.bottom, cr);
    Fill(dc, rc.left, rc.top, rc.right, rc.top + 1, kMapBorderColor);
    Fill(dc, rc.left, rc.top, rc.left + 1, rc.bottom, kMapBorderColor);
  }
  if (plan.m_bError) {
    return;
  }
  const int nWidth = MapLineWidth(p.m_nBoxWidth, p.m_nBoxHeight);
  for (std::size_t i = 0; i + 1 < nCount; ++i) {
    if (plan.m_port[i] == plan.m_port[i + 1]) {
      Link(dc, CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i])),
           CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i + 1])), nWidth, kMapInkColor);
    }
  }
  const int nMark = MapFirstMarkSize(p.m_nBoxWidth, p.m_nBoxHeight);
  const int nInset = MapFirstMarkInset(p.m_nBoxWidth, p.m_nBoxHeight);
  const int nCore = std::max(1, nMark / 4);
  for (std::size_t i = 0; i < nCount; ++i) {
    const RECT rc = plan.m_grid.CabinetRect(plan.m_chain[i]);
    if (plan.m_position[i] == 1) {
      const int x = rc.left + nInset;
      const int y = rc.top + nInset;
      // Clipped to the cabinet: a cut cabinet keeps its mark inside itself.
      const RECT rcMark{x, y, std::min(x + nMark, rc.right), std::min(y + nMark, rc.bottom)};
      if (rcMark.Width() > 0 && rcMark.Height() > 0) {
        Fill(dc, rcMark.left, rcMark.top, rcMark.right, rcMark.bottom, kMapInkColor);
        Fill(dc, x + nCore, y + nCore, std::min(x + nMark - nCore, rc.right),
             std::min(y + nMark - nCore, rc.bottom), kMapBorderColor);
      }
    }
    Label(dc, MapLabel(plan, static_cast<int>(i)), rc, kMapInkColor, MapPortColor(plan.m_port[i]),
          true);
  }
  // The heads go last, at the middle of each link (on the boundary between
  // neighbours, which no label reaches).
  for (std::size_t i = 0; i + 1 < nCount; ++i) {
    if (plan.m_port[i] != plan.m_port[i + 1]) {
      continue;
    }
    const POINT a = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i]));
    const POINT b = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i + 1]));
    if (a.x == b.x || a.y == b.y) {
      const int dx = (b.x > a.x) - (b.x < a.x);
      const int dy = (b.y > a.y) - (b.y < a.y);
      ArrowHead(dc, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}, dx, dy, 2 * nWidth + 3, kMapInkColor);
    }
  }
}

void RenderWalk(CDC& dc, const CMapPatternParams& p, const CPortPlan& plan) {
  const bool bModules = p.m_map.m_nWalkModule != 0;
  const CWalkUnit unit = WalkUnitAt(plan, p.m_map.m_nOrder, bModules, p.m_nModuleWidth,
                                    p.m_nModuleHeight, p.m_nWalkStep);
  if (unit.m_nChain < 0) {
    return;
  }
  const COLORREF crLit = MakeRgb(static_cast<unsigned>(p.m_map.m_nWalkRed),
                                 static_cast<unsigned>(p.m_map.m_nWalkGreen),
                                 static_cast<unsigned>(p.m_map.m_nWalkBlue));
  const RECT rcBox = plan.m_grid.CabinetRect(plan.m_chain[static_cast<std::size_t>(unit.m_nChain)]);
  const std::string label = MapLabel(plan, unit.m_nChain);
  if (bModules) {
    Label(dc, label, rcBox, crLit, kMapBorderColor, false);
    Fill(dc, unit.m_rcLit.left, unit.m_rcLit.top, unit.m_rcLit.right, unit.m_rcLit.bottom, crLit);
    return;
  }
  Fill(dc, rcBox.left, rcBox.top, rcBox.right, rcBox.bottom, crLit);
  const unsigned nSum = RedOf(crLit) + GreenOf(crLit) + BlueOf(crLit);
  Label(dc, label, rcBox, nSum < 383 ? MakeRgb(255, 255, 255) : MakeRgb(0, 0, 0), crLit, false);
}

} // namespace

int MapLabelScale(int nWidth, int nHeight, std::size_t nChars) noexcept {
  if (nChars == 0 || nWidth < 1 || nHeight < 1) {
    return 0;
  }
  const auto nTextWidth = static_cast<std::int64_t>(nChars) * kFontCellWidthPx;
  const std::int64_t nByWidth = (std::int64_t{nWidth} - 2) / nTextWidth;
  const std::int64_t nByHeight = std::int64_t{nHeight} * 3 / 5 / kFontCellHeightPx;
  std::int64_t nScale = std::min<std::int64_t>({nByWidth, nByHeight, CDC::kMaxTextScale});
  if (nScale < 1 && nByWidth >= 1 && nHeight >= kFontCellHeightPx) {
    nScale = 1;
  }
  return static_cast<int>(std::max<std::int64_t>(nScale, 0));
}

int MapLineWidth(int nBoxWidth, int nBoxHeight) noexcept {
  return std::max(1, std::min(nBoxWidth, nBoxHeight) / 48);
}

int MapFirstMarkSize(int nBoxWidth, int nBoxHeight) noexcept {
  const int nWanted = std::max(5, std::min(nBoxWidth, nBoxHeight) / 5);
  // It stays above the label's box (labels have 4 characters or more, so
  // their box is never taller than a 4-character one's).
  const int nScale = MapLabelScale(nBoxWidth, nBoxHeight, 4);
  if (nScale < 1) {
    return nWanted;
  }
  const int nLabelTop = (nBoxHeight - kFontCellHeightPx * nScale) / 2;
  return std::max(3, std::min(nWanted, nLabelTop - MapFirstMarkInset(nBoxWidth, nBoxHeight)));
}

int MapFirstMarkInset(int nBoxWidth, int nBoxHeight) noexcept {
  return MapLineWidth(nBoxWidth, nBoxHeight) + 1;
}

void RenderMapPattern(CBackBuffer& buffer, const CMapPatternParams& params) {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  CStateKeeper keep(*pDC);
  const RECT& rcSurface = *buffer.GetRect();
  pDC->FillRect(rcSurface, kBlackBrush);
  const CWallGrid grid =
      MakeWallGrid(params.m_nWidth, params.m_nHeight, params.m_nBoxWidth, params.m_nBoxHeight);
  const CPortPlan plan = PlanPorts(grid, params.m_map);
  if (params.m_bWalk) {
    RenderWalk(*pDC, params, plan);
  } else {
    RenderMap(*pDC, params, plan);
  }
}

void RenderMapOrderIcon(CBackBuffer& buffer, int nOrder) {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  CStateKeeper keep(*pDC);
  const RECT& rc = *buffer.GetRect();
  constexpr int kCells = 3;
  const int nCellW = rc.Width() / kCells;
  const int nCellH = rc.Height() / kCells;
  pDC->FillRect(rc, kWhiteBrush);
  if (nCellW < 3 || nCellH < 3) {
    return;
  }
  const int nLeft = (rc.Width() - nCellW * kCells) / 2;
  const int nTop = (rc.Height() - nCellH * kCells) / 2;
  constexpr COLORREF kGridInk = MakeRgb(192, 192, 192);
  for (int i = 0; i <= kCells; ++i) {
    Fill(*pDC, nLeft + i * nCellW, nTop, nLeft + i * nCellW + 1, nTop + kCells * nCellH + 1,
         kGridInk);
    Fill(*pDC, nLeft, nTop + i * nCellH, nLeft + kCells * nCellW + 1, nTop + i * nCellH + 1,
         kGridInk);
  }
  const std::vector<CCabinetCell> chain = ChainSequence(nOrder, kCells, kCells);
  const auto Centre = [&](CCabinetCell c) {
    return POINT{nLeft + c.nCol * nCellW + nCellW / 2, nTop + c.nRow * nCellH + nCellH / 2};
  };
  constexpr COLORREF kPathInk = MakeRgb(0, 0, 128);
  const int nWidth = std::max(1, std::min(nCellW, nCellH) / 8);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    Link(*pDC, Centre(chain[i]), Centre(chain[i + 1]), nWidth, kPathInk);
  }
  const POINT ptFirst = Centre(chain.front());
  const int nHalf = std::max(1, std::min(nCellW, nCellH) / 5);
  Fill(*pDC, ptFirst.x - nHalf, ptFirst.y - nHalf, ptFirst.x + nHalf + 1, ptFirst.y + nHalf + 1,
       MakeRgb(220, 0, 0));
  const CCabinetCell last = chain.back();
  const CCabinetCell before = chain[chain.size() - 2];
  ArrowHead(*pDC, Centre(last), last.nCol - before.nCol, last.nRow - before.nRow,
            std::max(3, std::min(nCellW, nCellH) / 2), kPathInk);
}

} // namespace gb
