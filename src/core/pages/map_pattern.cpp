#include "core/pages/map_pattern.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/pages/map_model.h"
#include "core/raster/back_buffer.h"
#include "core/raster/bitmap.h"
#include "core/raster/bitmap_font.h"
#include "core/raster/gdi_objects.h"

namespace gb {

namespace {

// Saves the context state the map changes and puts it back.
class CStateKeeper {
public:
  explicit CStateKeeper(CDC& dc) noexcept
      : m_dc(dc), m_crBk(dc.GetBkColor()), m_crText(dc.GetTextColor()), m_nMode(dc.GetBkMode()),
        m_nScale(dc.GetTextScale()), m_face(dc.GetTextFace()), m_pPen(dc.GetPen()),
        m_pt(dc.GetCurrentPosition()) {}
  ~CStateKeeper() {
    m_dc.SetTextFace(m_face);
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
  EFontFace m_face;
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

[[nodiscard]] bool Inside(const RECT& rc, int x, int y) noexcept {
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

[[nodiscard]] bool IsEmptyRect(const RECT& rc) noexcept {
  return rc.right <= rc.left || rc.bottom <= rc.top;
}

[[nodiscard]] bool Overlap(const RECT& a, const RECT& b) noexcept {
  return !IsEmptyRect(a) && !IsEmptyRect(b) && a.left < b.right && b.left < a.right &&
         a.top < b.bottom && b.top < a.bottom;
}

[[nodiscard]] RECT Clip(const RECT& a, const RECT& b) noexcept {
  const RECT rc{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  return IsEmptyRect(rc) ? RECT{} : rc;
}

[[nodiscard]] RECT Union(const RECT& a, const RECT& b) noexcept {
  if (IsEmptyRect(a)) {
    return b;
  }
  if (IsEmptyRect(b)) {
    return a;
  }
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The cell box of text nTextW x nTextH placed as DrawTextCentered places it.
[[nodiscard]] RECT CentredBox(const RECT& rc, int nTextW, int nTextH) noexcept {
  const int nLeft = rc.left + (rc.Width() - nTextW) / 2;
  const int nTop = rc.top + (rc.Height() - nTextH) / 2;
  return RECT{nLeft, nTop, nLeft + nTextW, nTop + nTextH};
}

// Line nLine of a label laid in nLines lines.
[[nodiscard]] std::string_view LineText(std::string_view label, int nLines, int nLine) noexcept {
  if (nLines < 2) {
    return label;
  }
  const std::size_t nMinus = label.find('-');
  const std::size_t nCut = nMinus == std::string_view::npos ? label.size() : nMinus + 1;
  return nLine == 0 ? label.substr(0, nCut) : label.substr(nCut);
}

// The smallest visible part the small face labels.
constexpr int kSmallLabelMinPx = 16;

// The three ways of laying a label, in the order they are tried.
bool StandardLabel(const RECT& rc, std::string_view label, CMapLabelLayout& layout) noexcept {
  const int nScale = MapLabelScale(rc.Width(), rc.Height(), label.size());
  if (nScale < 1) {
    return false;
  }
  layout.m_face = EFontFace::kStandard;
  layout.m_nScale = nScale;
  layout.m_nLines = 1;
  layout.m_rcLine[0] = rc;
  layout.m_rcBox = Clip(CentredBox(rc, static_cast<int>(label.size()) * kFontCellWidthPx * nScale,
                                   kFontCellHeightPx * nScale),
                        rc);
  return true;
}

// Where a line of the small face is centred: inside the cabinet's top and
// left border, reaching nGap pixels beyond the right edge, so that the
// digits, not their cells with the free column after the last one, are
// centred between the border and the next cabinet.
[[nodiscard]] RECT InsideBorder(const RECT& rc, int nGap = 1) noexcept {
  return RECT{rc.left + 1, rc.top + 1, rc.right + nGap, rc.bottom};
}

// One line of the small face, a free pixel between the digits and the
// border on either side.
bool SmallLabel(const RECT& rc, std::string_view label, CMapLabelLayout& layout) noexcept {
  if (rc.Width() < kSmallLabelMinPx || rc.Height() < kSmallLabelMinPx || label.empty() ||
      label.size() > 4096) {
    return false;
  }
  const int nChars = static_cast<int>(label.size());
  const int nByWidth = (rc.Width() - 3) / (nChars * kSmallFontCellWidthPx - 1);
  const int nByHeight = std::max(1, rc.Height() * 3 / 5 / kSmallFontCellHeightPx);
  const int nScale = std::min({nByWidth, nByHeight, CDC::kMaxTextScale});
  if (nScale < 1) {
    return false;
  }
  const RECT rcIn = InsideBorder(rc, nScale);
  layout.m_face = EFontFace::kSmall;
  layout.m_nScale = nScale;
  layout.m_nLines = 1;
  layout.m_rcLine[0] = rcIn;
  layout.m_rcBox = Clip(
      CentredBox(rcIn, nChars * kSmallFontCellWidthPx * nScale, kSmallFontCellHeightPx * nScale),
      rc);
  return true;
}

bool SmallTwoLineLabel(const RECT& rc, std::string_view label, CMapLabelLayout& layout) noexcept {
  const std::string_view top = LineText(label, 2, 0);
  const std::string_view bottom = LineText(label, 2, 1);
  if (rc.Width() < kSmallLabelMinPx || rc.Height() < kSmallLabelMinPx || top.empty() ||
      bottom.empty() || label.size() > 4096) {
    return false;
  }
  const int nLongest = static_cast<int>(std::max(top.size(), bottom.size()));
  const RECT rcIn = InsideBorder(rc);
  if (nLongest * kSmallFontCellWidthPx > rcIn.Width() ||
      2 * kSmallFontCellHeightPx > rcIn.Height()) {
    return false;
  }
  const int nTop = rcIn.top + (rcIn.Height() - 2 * kSmallFontCellHeightPx) / 2;
  layout.m_face = EFontFace::kSmall;
  layout.m_nScale = 1;
  layout.m_nLines = 2;
  layout.m_rcLine[0] = RECT{rcIn.left, nTop, rcIn.right, nTop + kSmallFontCellHeightPx};
  layout.m_rcLine[1] =
      RECT{rcIn.left, nTop + kSmallFontCellHeightPx, rcIn.right, nTop + 2 * kSmallFontCellHeightPx};
  const RECT rcTop =
      CentredBox(layout.m_rcLine[0], static_cast<int>(top.size()) * kSmallFontCellWidthPx,
                 kSmallFontCellHeightPx);
  const RECT rcBottom =
      CentredBox(layout.m_rcLine[1], static_cast<int>(bottom.size()) * kSmallFontCellWidthPx,
                 kSmallFontCellHeightPx);
  layout.m_rcBox = Clip(Union(rcTop, rcBottom), rc);
  return true;
}

// The first-cabinet mark beside the label's box: false when it has no room.
bool PlaceMark(const RECT& rc, int nBoxWidth, int nBoxHeight, CMapLabelLayout& layout) noexcept {
  const int nInset = MapFirstMarkInset(nBoxWidth, nBoxHeight);
  const int x = rc.left + nInset;
  const int y = rc.top + nInset;
  const auto Square = [&](int n) {
    return RECT{x, y, std::min(x + n, rc.right), std::min(y + n, rc.bottom)};
  };
  const RECT& box = layout.m_rcBox;
  int nSize = MapFirstMarkSize(nBoxWidth, nBoxHeight);
  if (Overlap(Square(nSize), box)) {
    const int nWanted = std::max(5, std::min(rc.Width(), rc.Height()) / 5);
    nSize = std::min(nWanted, std::max(box.top - y, box.left - x));
    if (nSize < 3) {
      return false;
    }
  }
  const RECT rcMark = Square(nSize);
  layout.m_rcMark = IsEmptyRect(rcMark) ? RECT{} : rcMark;
  layout.m_nMarkSize = nSize;
  return true;
}

// The part of a bar along one axis (x or y: [n0, n1)) outside a box that
// spans it across: at most two pieces, filled by fill(from, to).
template <class TFill> void OutsideSpan(int n0, int n1, int nBox0, int nBox1, TFill fill) {
  if (nBox1 <= nBox0) {
    fill(n0, n1);
    return;
  }
  if (n0 < std::min(n1, nBox0)) {
    fill(n0, std::min(n1, nBox0));
  }
  if (std::max(n0, nBox1) < n1) {
    fill(std::max(n0, nBox1), n1);
  }
}

// A link runs from cabinet i to cabinet i + 1 (their visible parts' centres,
// both ends included), nWidth pixels wide, and stops at the labels' boxes:
// a label is never crossed, so it is drawn straight onto its cabinet's fill.
[[nodiscard]] bool AlongAxis(const CPortPlan& plan, std::size_t i) noexcept {
  const POINT a = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i]));
  const POINT b = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i + 1]));
  return a.x == b.x || a.y == b.y;
}

// The part inside cabinet k (i or i + 1) of an axis-aligned link from
// cabinet i to cabinet i + 1.
void LinkPiece(CDC& dc, const CPortPlan& plan, const std::vector<CMapLabelLayout>& layouts,
               std::size_t i, std::size_t k, int nWidth, COLORREF cr) {
  const POINT a = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i]));
  const POINT b = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i + 1]));
  const int nOff = nWidth / 2;
  const bool bHorizontal = a.y == b.y;
  const int nAcross0 = (bHorizontal ? a.y : a.x) - nOff;
  const int nAcross1 = nAcross0 + nWidth;
  const int nAlong0 = bHorizontal ? std::min(a.x, b.x) : std::min(a.y, b.y);
  const int nAlong1 = (bHorizontal ? std::max(a.x, b.x) : std::max(a.y, b.y)) + 1;
  const RECT rc = plan.m_grid.CabinetRect(plan.m_chain[k]);
  const RECT box = layouts[k].m_rcBox;
  const int n0 = std::max(nAlong0, bHorizontal ? rc.left : rc.top);
  const int n1 = std::min(nAlong1, bHorizontal ? rc.right : rc.bottom);
  const bool bSpans = bHorizontal ? box.top <= nAcross0 && box.bottom >= nAcross1
                                  : box.left <= nAcross0 && box.right >= nAcross1;
  const int nBox0 = bSpans ? (bHorizontal ? box.left : box.top) : 0;
  const int nBox1 = bSpans ? (bHorizontal ? box.right : box.bottom) : 0;
  OutsideSpan(n0, n1, nBox0, nBox1, [&](int from, int to) {
    if (bHorizontal) {
      Fill(dc, from, nAcross0, to, nAcross1, cr);
    } else {
      Fill(dc, nAcross0, from, nAcross1, to, cr);
    }
  });
}

// A link that is not along an axis (a same-direction chain moving to its
// next line): nWidth one-pixel lines side by side, each pixel at the
// nearest point of the exact line, skipping every label and mark it passes.
void DiagonalLink(CDC& dc, const CPortPlan& plan, const std::vector<CMapLabelLayout>& layouts,
                  std::size_t i, int nWidth, COLORREF cr) {
  const POINT a = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i]));
  const POINT b = CentreOf(plan.m_grid.CabinetRect(plan.m_chain[i + 1]));
  const int nOff = nWidth / 2;
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  const bool bSteep = std::abs(dy) > std::abs(dx);
  const int nSteps = std::max(std::abs(dx), std::abs(dy));
  const CWallGrid& g = plan.m_grid;
  for (int k = 0; k < nWidth; ++k) {
    const int ox = bSteep ? k - nOff : 0;
    const int oy = bSteep ? 0 : k - nOff;
    for (int t = 0; t <= nSteps; ++t) {
      // Nearest pixel, halves rounded away from the start point.
      const auto Along = [&](int d) {
        const std::int64_t n = std::int64_t{d} * t;
        const std::int64_t nTwice = std::int64_t{2} * nSteps;
        return static_cast<int>(n >= 0 ? (2 * n + nSteps) / nTwice : -((-2 * n + nSteps) / nTwice));
      };
      const int x = a.x + ox + Along(dx);
      const int y = a.y + oy + Along(dy);
      if (x < 0 || y < 0 || x >= g.m_nWidth || y >= g.m_nHeight) {
        continue;
      }
      const int nChain = plan.ChainIndexOf(CCabinetCell{x / g.m_nBoxWidth, y / g.m_nBoxHeight});
      if (nChain >= 0 && (Inside(layouts[static_cast<std::size_t>(nChain)].m_rcBox, x, y) ||
                          Inside(layouts[static_cast<std::size_t>(nChain)].m_rcMark, x, y))) {
        continue;
      }
      dc.SetPixel(x, y, cr);
    }
  }
}

// The label as laid out, in crText without a box, drawn only inside rcClip.
void DrawLabel(CDC& dc, std::string_view label, const CMapLabelLayout& layout, COLORREF crText,
               const RECT& rcClip) {
  if (layout.m_nScale < 1) {
    return;
  }
  dc.SetTextFace(layout.m_face);
  dc.SetTextScale(layout.m_nScale);
  dc.SetTextColor(crText);
  dc.SetBkMode(kTransparent);
  for (int nLine = 0; nLine < layout.m_nLines; ++nLine) {
    dc.DrawTextCentered(LineText(label, layout.m_nLines, nLine),
                        layout.m_rcLine[static_cast<std::size_t>(nLine)], rcClip);
  }
}

// The bounding box of the triangle ArrowHead draws.
[[nodiscard]] RECT HeadRect(POINT pt, int dx, int dy, int nSize) noexcept {
  const int nBack = nSize / 2;
  const int nFore = nSize - 1 - nBack;
  const int nAcross0 = (dy == 0 ? pt.y : pt.x) - (nSize - 1);
  const int nAcross1 = (dy == 0 ? pt.y : pt.x) + nSize;
  const int d = dy == 0 ? dx : dy;
  const int nAt = dy == 0 ? pt.x : pt.y;
  const int nAlong0 = d >= 0 ? nAt - nBack : nAt - nFore;
  const int nAlong1 = d >= 0 ? nAt + nFore + 1 : nAt + nBack + 1;
  return dy == 0 ? RECT{nAlong0, nAcross0, nAlong1, nAcross1}
                 : RECT{nAcross0, nAlong0, nAcross1, nAlong1};
}

// Whether a head's box keeps off the labels of the cabinets it reaches.
[[nodiscard]] bool HeadIsClear(const CPortPlan& plan, const std::vector<CMapLabelLayout>& layouts,
                               const RECT& rcHead) noexcept {
  const CWallGrid& g = plan.m_grid;
  const RECT rc = Clip(rcHead, RECT{0, 0, g.m_nWidth, g.m_nHeight});
  if (IsEmptyRect(rc)) {
    return true;
  }
  for (int nRow = rc.top / g.m_nBoxHeight; nRow <= (rc.bottom - 1) / g.m_nBoxHeight; ++nRow) {
    for (int nCol = rc.left / g.m_nBoxWidth; nCol <= (rc.right - 1) / g.m_nBoxWidth; ++nCol) {
      const int nChain = plan.ChainIndexOf(CCabinetCell{nCol, nRow});
      if (nChain < 0) {
        continue;
      }
      const CMapLabelLayout& l = layouts[static_cast<std::size_t>(nChain)];
      if (Overlap(rcHead, l.m_rcBox)) {
        return false;
      }
    }
  }
  return true;
}

// The head of the axis-aligned link from cabinet i to cabinet i + 1 (centres
// a and b): at the middle when that keeps off the labels, else the nearest
// clear place between the centres, shrinking the head as far as 2 pixels;
// drawn nowhere when there is none. Every head covers the link's middle line
// along its whole length, so it can only lie in a run of that line that no
// label box of the two cabinets covers.
void LinkHead(CDC& dc, const CPortPlan& plan, const std::vector<CMapLabelLayout>& layouts,
              std::size_t i, POINT a, POINT b, int nSize, COLORREF cr) {
  const int dx = (b.x > a.x) - (b.x < a.x);
  const int dy = (b.y > a.y) - (b.y < a.y);
  const POINT ptMid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  if (HeadIsClear(plan, layouts, HeadRect(ptMid, dx, dy, nSize))) {
    ArrowHead(dc, ptMid, dx, dy, nSize, cr);
    return;
  }
  const bool bHorizontal = dy == 0;
  const int nAcross = bHorizontal ? a.y : a.x;
  // The free runs of the middle line between the centres: at most three.
  std::vector<std::pair<int, int>> runs{
      {bHorizontal ? std::min(a.x, b.x) : std::min(a.y, b.y),
       (bHorizontal ? std::max(a.x, b.x) : std::max(a.y, b.y)) + 1}};
  for (const std::size_t k : {i, i + 1}) {
    const RECT& box = layouts[k].m_rcBox;
    const int nBox0 = bHorizontal ? box.left : box.top;
    const int nBox1 = bHorizontal ? box.right : box.bottom;
    const bool bCovers =
        !IsEmptyRect(box) && (bHorizontal ? box.top <= nAcross && nAcross < box.bottom
                                          : box.left <= nAcross && nAcross < box.right);
    if (!bCovers) {
      continue;
    }
    std::vector<std::pair<int, int>> left;
    for (const auto& [n0, n1] : runs) {
      OutsideSpan(n0, n1, nBox0, nBox1, [&](int from, int to) { left.emplace_back(from, to); });
    }
    runs.swap(left);
  }
  const int d = bHorizontal ? dx : dy;
  const int nMid = bHorizontal ? ptMid.x : ptMid.y;
  for (int nHead = nSize; nHead >= 2; --nHead) {
    // The head's point from the start of its span along the line.
    const int nToPoint = d >= 0 ? nHead / 2 : nHead - 1 - nHead / 2;
    const int nWanted = nMid - nToPoint;
    bool bFound = false;
    int nBest = 0;
    for (const auto& [n0, n1] : runs) {
      if (n1 - n0 < nHead) {
        continue;
      }
      // Nearest the middle first, within the run.
      const int nStart = std::clamp(nWanted, n0, n1 - nHead);
      const bool bFoundBefore = bFound;
      for (int nOff = 0; nOff <= n1 - n0 && bFound == bFoundBefore; ++nOff) {
        const int nAt[2] = {nStart + nOff, nStart - nOff};
        for (int k = 0; k < (nOff == 0 ? 1 : 2); ++k) {
          const int nFrom = nAt[k];
          if (nFrom < n0 || nFrom + nHead > n1 ||
              (bFound && std::abs(nFrom - nWanted) >= std::abs(nBest - nWanted))) {
            continue;
          }
          const int nPoint = nFrom + nToPoint;
          const POINT pt = bHorizontal ? POINT{nPoint, a.y} : POINT{a.x, nPoint};
          if (HeadIsClear(plan, layouts, HeadRect(pt, dx, dy, nHead))) {
            bFound = true;
            nBest = nFrom;
          }
        }
      }
    }
    if (bFound) {
      const int nPoint = nBest + nToPoint;
      ArrowHead(dc, bHorizontal ? POINT{nPoint, a.y} : POINT{a.x, nPoint}, dx, dy, nHead, cr);
      return;
    }
  }
}

[[nodiscard]] COLORREF ContrastWith(COLORREF cr) noexcept {
  return RedOf(cr) + GreenOf(cr) + BlueOf(cr) < 383 ? MakeRgb(255, 255, 255) : MakeRgb(0, 0, 0);
}

void RenderMap(CDC& dc, const CMapPatternParams& p, const CPortPlan& plan) {
  const std::size_t nCount = plan.m_chain.size();
  if (plan.m_bError) {
    for (std::size_t i = 0; i < nCount; ++i) {
      const RECT rc = plan.m_grid.CabinetRect(plan.m_chain[i]);
      const int nPort = i < plan.m_fillPort.size() ? plan.m_fillPort[i] : -1;
      Fill(dc, rc.left, rc.top, rc.right, rc.bottom,
           nPort < 0 ? kMapErrorColor : MapPortColor(nPort));
      Fill(dc, rc.left, rc.top, rc.right, rc.top + 1, kMapBorderColor);
      Fill(dc, rc.left, rc.top, rc.left + 1, rc.bottom, kMapBorderColor);
    }
    return;
  }
  const int nWidth = MapLineWidth(p.m_nBoxWidth, p.m_nBoxHeight);
  const auto Linked = [&](std::size_t i) {
    return plan.m_port[i] == plan.m_port[i + 1] && AlongAxis(plan, i);
  };
  const CWallGrid& g = plan.m_grid;
  // Every cabinet's label and mark first: the links and heads keep off them.
  std::vector<std::string> labels(nCount);
  std::vector<CMapLabelLayout> layouts(nCount);
  for (std::size_t i = 0; i < nCount; ++i) {
    labels[i] = MapLabel(plan, static_cast<int>(i));
    layouts[i] = MapLabelLayout(g.CabinetRect(plan.m_chain[i]), labels[i], plan.m_position[i] == 1,
                                g.m_nBoxWidth, g.m_nBoxHeight);
  }
  // Row of cabinets by row of cabinets: first the fills and borders, pixel
  // row by pixel row in memory order (a whole surface row at a time, as a
  // plain fill writes it), then, while the band is still in the cache,
  // what lies inside each of its cabinets: the pieces of its links, its
  // mark, its label. Nothing drawn for one cabinet reaches into another,
  // so the order between cabinets does not change a pixel.
  CBitmap* pSurface = dc.GetSurface();
  const int nSurfaceW = pSurface != nullptr ? std::min(pSurface->Width(), g.m_nWidth) : 0;
  const int nSurfaceH = pSurface != nullptr ? std::min(pSurface->Height(), g.m_nHeight) : 0;
  const std::uint32_t pxBorder = PixelFromColor(kMapBorderColor);
  for (int nRow = 0; nRow < g.m_nRows; ++nRow) {
    const RECT rcBand = g.CabinetRect(CCabinetCell{0, nRow});
    const int nBandBottom = std::min(rcBand.bottom, nSurfaceH);
    if (rcBand.top < nBandBottom) {
      std::fill_n(pSurface->Row(rcBand.top), nSurfaceW, pxBorder);
    }
    // The band's cabinets in chunks whose spans and colours are worked out
    // once (kChunk cabinets, a whole row of a usual wall).
    constexpr int kChunk = 64;
    for (int nFirst = 0; nFirst < g.m_nCols; nFirst += kChunk) {
      int nLeft[kChunk];
      int nRight[kChunk];
      std::uint32_t px[kChunk];
      int nSpans = 0;
      for (int nCol = nFirst; nCol < std::min(g.m_nCols, nFirst + kChunk); ++nCol) {
        const RECT rc = g.CabinetRect(CCabinetCell{nCol, nRow});
        if (rc.left >= nSurfaceW) {
          break;
        }
        const int nChain = plan.ChainIndexOf(CCabinetCell{nCol, nRow});
        nLeft[nSpans] = rc.left;
        nRight[nSpans] = std::min(rc.right, nSurfaceW);
        px[nSpans] = PixelFromColor(MapPortColor(plan.m_port[static_cast<std::size_t>(nChain)]));
        ++nSpans;
      }
      for (int y = rcBand.top + 1; y < nBandBottom; ++y) {
        std::uint32_t* pRow = pSurface->Row(y);
        // The whole span first (its start aligned as the cabinet is), then
        // the border pixel over it.
        for (int k = 0; k < nSpans; ++k) {
          std::fill_n(pRow + nLeft[k], nRight[k] - nLeft[k], px[k]);
          pRow[nLeft[k]] = pxBorder;
        }
      }
    }
    for (int nCol = 0; nCol < g.m_nCols; ++nCol) {
      const auto i = static_cast<std::size_t>(plan.ChainIndexOf(CCabinetCell{nCol, nRow}));
      const RECT rc = g.CabinetRect(plan.m_chain[i]);
      if (i > 0 && Linked(i - 1)) {
        LinkPiece(dc, plan, layouts, i - 1, i, nWidth, kMapInkColor);
      }
      if (i + 1 < nCount && Linked(i)) {
        LinkPiece(dc, plan, layouts, i, i, nWidth, kMapInkColor);
      }
      const CMapLabelLayout& layout = layouts[i];
      const RECT& rcMark = layout.m_rcMark;
      if (!IsEmptyRect(rcMark)) {
        const int nMark = layout.m_nMarkSize;
        const int nCore = std::max(1, nMark / 4);
        Fill(dc, rcMark.left, rcMark.top, rcMark.right, rcMark.bottom, kMapInkColor);
        Fill(dc, rcMark.left + nCore, rcMark.top + nCore,
             std::min(rcMark.left + nMark - nCore, rc.right),
             std::min(rcMark.top + nMark - nCore, rc.bottom), kMapBorderColor);
      }
      DrawLabel(dc, labels[i], layout, kMapInkColor, rc);
    }
  }
  for (std::size_t i = 0; i + 1 < nCount; ++i) {
    if (plan.m_port[i] == plan.m_port[i + 1] && !AlongAxis(plan, i)) {
      DiagonalLink(dc, plan, layouts, i, nWidth, kMapInkColor);
    }
  }
  // The heads go last, each at the middle of its link unless a label is
  // there.
  for (std::size_t i = 0; i + 1 < nCount; ++i) {
    if (plan.m_port[i] != plan.m_port[i + 1]) {
      continue;
    }
    const POINT a = CentreOf(g.CabinetRect(plan.m_chain[i]));
    const POINT b = CentreOf(g.CabinetRect(plan.m_chain[i + 1]));
    if (a.x == b.x || a.y == b.y) {
      LinkHead(dc, plan, layouts, i, a, b, 2 * nWidth + 3, kMapInkColor);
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
  const CMapLabelLayout layout =
      MapLabelLayout(rcBox, label, false, plan.m_grid.m_nBoxWidth, plan.m_grid.m_nBoxHeight);
  if (bModules) {
    // In the walk colour on the black, in the contrasting colour where it
    // crosses the lit module.
    DrawLabel(dc, label, layout, crLit, rcBox);
    Fill(dc, unit.m_rcLit.left, unit.m_rcLit.top, unit.m_rcLit.right, unit.m_rcLit.bottom, crLit);
    DrawLabel(dc, label, layout, ContrastWith(crLit), unit.m_rcLit);
    return;
  }
  Fill(dc, rcBox.left, rcBox.top, rcBox.right, rcBox.bottom, crLit);
  DrawLabel(dc, label, layout, ContrastWith(crLit), rcBox);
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

CMapLabelLayout MapLabelLayout(const RECT& rcCabinet, std::string_view label, bool bFirst,
                               int nBoxWidth, int nBoxHeight) noexcept {
  using FLay = bool (*)(const RECT&, std::string_view, CMapLabelLayout&) noexcept;
  constexpr FLay kWays[] = {&StandardLabel, &SmallLabel, &SmallTwoLineLabel};
  CMapLabelLayout first;
  bool bHave = false;
  for (const FLay lay : kWays) {
    CMapLabelLayout layout;
    if (!lay(rcCabinet, label, layout)) {
      continue;
    }
    if (!bFirst) {
      return layout;
    }
    if (!bHave) {
      first = layout;
      bHave = true;
    }
    if (PlaceMark(rcCabinet, nBoxWidth, nBoxHeight, layout)) {
      return layout;
    }
  }
  if (!bHave && bFirst) {
    PlaceMark(rcCabinet, nBoxWidth, nBoxHeight, first);
  }
  return first;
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
  RenderMapPattern(buffer, params,
                   PlanPorts(MakeWallGrid(params.m_nWidth, params.m_nHeight, params.m_nBoxWidth,
                                          params.m_nBoxHeight),
                             params.m_map));
}

void RenderMapPattern(CBackBuffer& buffer, const CMapPatternParams& params, const CPortPlan& plan) {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  CStateKeeper keep(*pDC);
  const RECT& rcSurface = *buffer.GetRect();
  if (params.m_bWalk || plan.m_chain.empty()) {
    pDC->FillRect(rcSurface, kBlackBrush);
  } else {
    // The cabinets cover the window; only the surface beyond it is black.
    const int nRight = plan.m_grid.m_nWidth;
    const int nBottom = plan.m_grid.m_nHeight;
    pDC->FillRect(RECT{nRight, rcSurface.top, std::max(nRight, rcSurface.right), rcSurface.bottom},
                  kBlackBrush);
    pDC->FillRect(RECT{rcSurface.left, nBottom, std::min(nRight, rcSurface.right),
                       std::max(nBottom, rcSurface.bottom)},
                  kBlackBrush);
  }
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
  const CPen pen{PenStyle::kSolid, kPathInk};
  pDC->SelectPen(&pen);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    const POINT a = Centre(chain[i]);
    const POINT b = Centre(chain[i + 1]);
    if (a.x == b.x || a.y == b.y) {
      Fill(*pDC, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + nWidth,
           std::max(a.y, b.y) + nWidth, kPathInk);
      continue;
    }
    for (int k = 0; k < nWidth; ++k) {
      pDC->MoveTo(a.x, a.y + k);
      pDC->LineTo(b.x, b.y + k);
    }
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
