#include "core/raster/dc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/raster/bitmap.h"
#include "core/raster/bitmap_font.h"

namespace gb {

namespace {

using Int64 = std::int64_t;

// The cosmetic dotted pen: kDotOnPx pixels in the pen colour, then kDotOffPx
// pixels of gap, repeating from the first pixel of every line.
constexpr Int64 kDotOnPx = 3;
constexpr Int64 kDotPeriodPx = 6;

[[nodiscard]] bool HasPixels(const CBitmap* pSurface) noexcept {
  return pSurface != nullptr && pSurface->IsValid();
}

// rc clipped to the surface; empty
// results have right <= left or bottom <= top.
[[nodiscard]] RECT ClipToSurface(const RECT& rc, const CBitmap& surface) noexcept {
  return RECT{std::max(rc.left, 0), std::max(rc.top, 0), std::min(rc.right, surface.Width()),
              std::min(rc.bottom, surface.Height())};
}

[[nodiscard]] RECT Intersect(const RECT& a, const RECT& b) noexcept {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

[[nodiscard]] bool IsEmpty(const RECT& rc) noexcept {
  return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Fills a rectangle already clipped to the surface with one pixel value.
void FillPixels(CBitmap& surface, const RECT& rc, std::uint32_t px) noexcept {
  const auto nWidth = static_cast<std::size_t>(rc.right - rc.left);
  for (int y = rc.top; y < rc.bottom; ++y) {
    std::fill_n(surface.Row(y) + rc.left, nWidth, px);
  }
}

// Narrows the steps [kFirst, kEnd) of a line to those at which the
// coordinate p0 + k * nStep lies on the surface, 0 <= coordinate < nLimit.
// Returns false when no step is left.
[[nodiscard]] bool ClipAxis(Int64 p0, int nStep, Int64 nLimit, Int64& kFirst,
                            Int64& kEnd) noexcept {
  if (nStep == 0) {
    return p0 >= 0 && p0 < nLimit;
  }
  if (nStep > 0) {
    kFirst = std::max(kFirst, -p0);
    kEnd = std::min(kEnd, nLimit - p0);
  } else {
    kFirst = std::max(kFirst, p0 - nLimit + 1);
    kEnd = std::min(kEnd, p0 + 1);
  }
  return kFirst < kEnd;
}

} // namespace

COLORREF CDC::SetBkColor(COLORREF cr) noexcept {
  const COLORREF crOld = m_crBk;
  m_crBk = cr;
  return crOld;
}

COLORREF CDC::SetTextColor(COLORREF cr) noexcept {
  const COLORREF crOld = m_crText;
  m_crText = cr;
  return crOld;
}

int CDC::SetBkMode(int nMode) noexcept {
  if (nMode != kOpaque && nMode != kTransparent) {
    return 0;
  }
  const int nOld = m_nBkMode;
  m_nBkMode = nMode;
  return nOld;
}

int CDC::SetTextScale(int nScale) noexcept {
  if (nScale < 1 || nScale > kMaxTextScale) {
    return 0;
  }
  const int nOld = m_nTextScale;
  m_nTextScale = nScale;
  return nOld;
}

const CPen* CDC::SelectPen(const CPen* pPen) noexcept {
  if (pPen == nullptr) {
    return nullptr;
  }
  const CPen* pOld = m_pPen;
  m_pPen = pPen;
  return pOld;
}

void CDC::MoveTo(int x, int y) noexcept {
  m_ptCurrent = POINT{x, y};
}

// A line from P0 to P1 paints the pixels P0 + k * (sx, sy) for k = 0 .. n - 1:
// the end point is not painted. Horizontal, vertical and 45-degree lines step
// one pixel along each moving axis; for other slopes k runs along the longer
// axis and the other coordinate is rounded to the nearest pixel. Clipping
// works on the step range, so a line that starts far off the surface costs
// no more than its visible part, and the dotted pen's phase at the first
// visible pixel is k mod 6 (the pattern is counted from P0, on or off the
// surface).
void CDC::LineTo(int x, int y) noexcept {
  const POINT ptFrom = m_ptCurrent;
  m_ptCurrent = POINT{x, y};
  if (!HasPixels(m_pSurface)) {
    return;
  }
  CBitmap& surface = *m_pSurface;
  const Int64 dx = Int64{x} - ptFrom.x;
  const Int64 dy = Int64{y} - ptFrom.y;
  const Int64 adx = dx < 0 ? -dx : dx;
  const Int64 ady = dy < 0 ? -dy : dy;
  const Int64 nSteps = std::max(adx, ady);
  if (nSteps == 0) {
    return;
  }
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const Int64 nW = surface.Width();
  const Int64 nH = surface.Height();

  const std::uint32_t pxPen = PixelFromColor(m_pPen->m_cr);
  const std::uint32_t pxBk = PixelFromColor(m_crBk);
  const bool bDotted = m_pPen->m_style == PenStyle::kDot;
  const bool bFillGaps = m_nBkMode == kOpaque;
  std::uint32_t* const pBits = surface.Bits();

  if (adx == 0 || ady == 0 || adx == ady) {
    Int64 kFirst = 0;
    Int64 kEnd = nSteps;
    if (!ClipAxis(ptFrom.x, sx, nW, kFirst, kEnd) || !ClipAxis(ptFrom.y, sy, nH, kFirst, kEnd)) {
      return;
    }
    const Int64 nCount = kEnd - kFirst;
    const Int64 nStride = sy * nW + sx;
    Int64 nIndex = (ptFrom.y + kFirst * sy) * nW + (ptFrom.x + kFirst * sx);
    if (!bDotted) {
      if (nStride == 1 || nStride == -1) {
        const Int64 nStart = nStride == 1 ? nIndex : nIndex - nCount + 1;
        std::fill_n(pBits + nStart, static_cast<std::size_t>(nCount), pxPen);
        return;
      }
      for (Int64 i = 0; i < nCount; ++i, nIndex += nStride) {
        pBits[nIndex] = pxPen;
      }
      return;
    }
    Int64 nPhase = kFirst % kDotPeriodPx;
    Int64 i = 0;
    // Pixel by pixel up to the start of a period, then whole periods
    // without a test per pixel, then the rest pixel by pixel.
    const auto Single = [&] {
      if (nPhase < kDotOnPx) {
        pBits[nIndex] = pxPen;
      } else if (bFillGaps) {
        pBits[nIndex] = pxBk;
      }
      if (++nPhase == kDotPeriodPx) {
        nPhase = 0;
      }
      ++i;
      nIndex += nStride;
    };
    while (i < nCount && nPhase != 0) {
      Single();
    }
    for (; i + kDotPeriodPx <= nCount; i += kDotPeriodPx, nIndex += kDotPeriodPx * nStride) {
      pBits[nIndex] = pxPen;
      pBits[nIndex + nStride] = pxPen;
      pBits[nIndex + 2 * nStride] = pxPen;
      if (bFillGaps) {
        pBits[nIndex + 3 * nStride] = pxBk;
        pBits[nIndex + 4 * nStride] = pxBk;
        pBits[nIndex + 5 * nStride] = pxBk;
      }
    }
    while (i < nCount) {
      Single();
    }
    return;
  }

  // Other slopes: k steps along the major axis, clipped there exactly; the
  // minor offset round(k * minor / major) is tested per pixel. k < major and
  // minor < major < 2^33, so k * minor fits 64 bits unsigned.
  const bool bXMajor = adx > ady;
  const Int64 nMajor = bXMajor ? adx : ady;
  const Int64 nMinor = bXMajor ? ady : adx;
  Int64 kFirst = 0;
  Int64 kEnd = nSteps;
  if (!(bXMajor ? ClipAxis(ptFrom.x, sx, nW, kFirst, kEnd)
                : ClipAxis(ptFrom.y, sy, nH, kFirst, kEnd))) {
    return;
  }
  for (Int64 k = kFirst; k < kEnd; ++k) {
    const std::uint64_t nProduct =
        static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(nMinor);
    const auto nMajorU = static_cast<std::uint64_t>(nMajor);
    Int64 nOffset = static_cast<Int64>(nProduct / nMajorU);
    if (2 * (nProduct % nMajorU) > nMajorU) {
      ++nOffset;
    }
    const Int64 px = bXMajor ? ptFrom.x + k * sx : ptFrom.x + nOffset * sx;
    const Int64 py = bXMajor ? ptFrom.y + nOffset * sy : ptFrom.y + k * sy;
    if (px < 0 || px >= nW || py < 0 || py >= nH) {
      continue;
    }
    const bool bOn = !bDotted || k % kDotPeriodPx < kDotOnPx;
    if (bOn || bFillGaps) {
      pBits[py * nW + px] = bOn ? pxPen : pxBk;
    }
  }
}

// Row by row: for row step i every line's pixel is at x = x_k + i * sx (sx =
// slope times the vertical direction), the dotted phase is the same for all
// lines (i mod 6), and the lines present in the row are the k for which that
// x lies on the surface.
void CDC::DrawLineFamily(const CLineFamily& family) noexcept {
  const Int64 nRise = Int64{family.m_yTo} - family.m_yFrom;
  const int nSlope = family.m_nSlope;
  const Int64 nCount = family.m_nCount;
  const Int64 nStep = family.m_nStepPx;
  if (nCount <= 0 || nStep < 1 || nSlope < -1 || nSlope > 1) {
    return;
  }
  const auto ToInt = [](Int64 v) {
    return static_cast<int>(std::clamp<Int64>(v, INT32_MIN, INT32_MAX));
  };
  const Int64 xLast = family.m_xFirst + (nCount - 1) * nStep;
  m_ptCurrent = POINT{ToInt(xLast + nSlope * nRise), family.m_yTo};
  if (!HasPixels(m_pSurface) || nRise == 0) {
    return;
  }
  CBitmap& surface = *m_pSurface;
  const Int64 nW = surface.Width();
  const int sy = nRise > 0 ? 1 : -1;
  const Int64 sx = Int64{nSlope} * sy;
  Int64 iFirst = 0;
  Int64 iEnd = nRise > 0 ? nRise : -nRise;
  if (!ClipAxis(family.m_yFrom, sy, surface.Height(), iFirst, iEnd)) {
    return;
  }
  const std::uint32_t pxPen = PixelFromColor(m_pPen->m_cr);
  const std::uint32_t pxBk = PixelFromColor(m_crBk);
  const bool bDotted = m_pPen->m_style == PenStyle::kDot;
  const bool bFillGaps = m_nBkMode == kOpaque;
  // k from the first line at x >= 0 to the last at x < W, in the row where
  // the first line stands at xBase: the same for every row of vertical lines.
  const auto LinesOnSurface = [&](Int64 xBase, Int64& kFirst, Int64& kEnd) {
    kFirst = xBase >= 0 ? 0 : (-xBase + nStep - 1) / nStep;
    kEnd = xBase >= nW ? 0 : (nW - xBase + nStep - 1) / nStep;
    kFirst = std::max<Int64>(kFirst, 0);
    kEnd = std::min(kEnd, nCount);
  };
  Int64 kFirst = 0;
  Int64 kEnd = 0;
  LinesOnSurface(family.m_xFirst + iFirst * sx, kFirst, kEnd);
  Int64 nPhase = iFirst % kDotPeriodPx;
  for (Int64 i = iFirst; i < iEnd; ++i) {
    const bool bOn = !bDotted || nPhase < kDotOnPx;
    if (++nPhase == kDotPeriodPx) {
      nPhase = 0;
    }
    if (!bOn && !bFillGaps) {
      continue;
    }
    const std::uint32_t px = bOn ? pxPen : pxBk;
    const Int64 xBase = family.m_xFirst + i * sx;
    if (sx != 0) {
      LinesOnSurface(xBase, kFirst, kEnd);
    }
    std::uint32_t* pRow = surface.Row(static_cast<int>(family.m_yFrom + i * sy));
    for (Int64 x = xBase + kFirst * nStep, k = kFirst; k < kEnd; ++k, x += nStep) {
      pRow[x] = px;
    }
  }
}

// Solid brushes fill each clipped row with one value; pattern brushes copy
// the bitmap's row (y mod height), starting at column (x mod width), so the
// tile is anchored at the surface's (0, 0) whatever rectangle is filled.
void CDC::FillRect(const RECT& rc, const CBrush& brush) noexcept {
  if (!HasPixels(m_pSurface)) {
    return;
  }
  CBitmap& surface = *m_pSurface;
  const RECT rcClip = ClipToSurface(rc, surface);
  if (IsEmpty(rcClip)) {
    return;
  }
  if (brush.m_pPattern == nullptr) {
    FillPixels(surface, rcClip, PixelFromColor(brush.m_cr));
    return;
  }
  const CBitmap& tile = *brush.m_pPattern;
  if (!tile.IsValid()) {
    return;
  }
  const int nTileW = tile.Width();
  const int nTileH = tile.Height();
  for (int y = rcClip.top; y < rcClip.bottom; ++y) {
    const std::uint32_t* pSrc = tile.Row(y % nTileH);
    std::uint32_t* pDst = surface.Row(y);
    int x = rcClip.left;
    int nSrcX = x % nTileW;
    while (x < rcClip.right) {
      const int nRun = std::min(nTileW - nSrcX, rcClip.right - x);
      std::copy_n(pSrc + nSrcX, nRun, pDst + x);
      x += nRun;
      nSrcX = 0;
    }
  }
}

RECT CDC::GetTextExtent(std::string_view text) const noexcept {
  // Text longer than any surface is measured as if cut at a length whose box
  // still fits an int; nothing past that could be seen anyway.
  constexpr std::size_t kMaxChars = 1u << 20;
  const auto nChars = static_cast<int>(std::min(text.size(), kMaxChars));
  const CFontMetrics font = FontMetrics(m_face);
  return RECT{0, 0, nChars * font.m_nCellWidthPx * m_nTextScale,
              font.m_nCellHeightPx * m_nTextScale};
}

EFontFace CDC::SetTextFace(EFontFace face) noexcept {
  const EFontFace old = m_face;
  m_face = face;
  return old;
}

// The box is placed the way a centred single-line text is: left = rc.left +
// (rc width - box width) / 2 and top = rc.top + (rc height - box height) / 2,
// both truncated towards zero, and everything is clipped to rc.
void CDC::DrawTextCentered(std::string_view text, const RECT& rc) noexcept {
  DrawTextCentered(text, rc, rc);
}

void CDC::DrawTextCentered(std::string_view text, const RECT& rc, const RECT& rcLimit) noexcept {
  if (!HasPixels(m_pSurface) || text.empty()) {
    return;
  }
  CBitmap& surface = *m_pSurface;
  const RECT rcClip = Intersect(ClipToSurface(rc, surface), rcLimit);
  if (IsEmpty(rcClip)) {
    return;
  }
  const RECT rcExtent = GetTextExtent(text);
  const Int64 nLeft = rc.left + (Int64{rc.right} - rc.left - rcExtent.right) / 2;
  const Int64 nTop = rc.top + (Int64{rc.bottom} - rc.top - rcExtent.bottom) / 2;
  // The box lies within the int range whenever it touches rcClip: clamp the
  // corners into it so that the arithmetic below stays in int.
  const auto Clamp = [](Int64 v) {
    return static_cast<int>(std::clamp<Int64>(v, -(Int64{1} << 30), Int64{1} << 30));
  };
  const RECT rcBox{Clamp(nLeft), Clamp(nTop), Clamp(nLeft + rcExtent.right),
                   Clamp(nTop + rcExtent.bottom)};
  if (m_nBkMode == kOpaque) {
    const RECT rcFill = Intersect(rcBox, rcClip);
    if (!IsEmpty(rcFill)) {
      FillPixels(surface, rcFill, PixelFromColor(m_crBk));
    }
  }
  const std::uint32_t pxText = PixelFromColor(m_crText);
  const int nScale = m_nTextScale;
  const CFontMetrics font = FontMetrics(m_face);
  const int nCellW = font.m_nCellWidthPx * nScale;
  const auto nChars = static_cast<std::size_t>(rcExtent.right / nCellW);
  for (std::size_t i = 0; i < nChars; ++i) {
    const int nCellLeft = rcBox.left + static_cast<int>(i) * nCellW;
    if (nCellLeft >= rcClip.right) {
      break;
    }
    if (nCellLeft + nCellW <= rcClip.left) {
      continue;
    }
    const CGlyph& glyph = GlyphFor(m_face, text[i]);
    for (int nRow = 0; nRow < font.m_nGlyphRows; ++nRow) {
      const unsigned bits = glyph.m_rows[static_cast<std::size_t>(nRow)];
      const int nTop = rcBox.top + (font.m_nGlyphTopPx + nRow) * nScale;
      // Each run of lit font pixels in the row is one block of the scale's
      // height.
      for (int nCol = 0; bits != 0 && nCol < font.m_nCellWidthPx;) {
        if ((bits & (0x80u >> nCol)) == 0) {
          ++nCol;
          continue;
        }
        int nEnd = nCol + 1;
        while (nEnd < font.m_nCellWidthPx && (bits & (0x80u >> nEnd)) != 0) {
          ++nEnd;
        }
        const int nPxLeft = nCellLeft + nCol * nScale;
        const RECT rcRun =
            Intersect(RECT{nPxLeft, nTop, nCellLeft + nEnd * nScale, nTop + nScale}, rcClip);
        if (!IsEmpty(rcRun)) {
          FillPixels(surface, rcRun, pxText);
        }
        nCol = nEnd;
      }
    }
  }
}

COLORREF CDC::GetPixel(int x, int y) const noexcept {
  if (!HasPixels(m_pSurface) || x < 0 || y < 0 || x >= m_pSurface->Width() ||
      y >= m_pSurface->Height()) {
    return kInvalidColor;
  }
  return ColorFromPixel(m_pSurface->Row(y)[x]);
}

void CDC::SetPixel(int x, int y, COLORREF cr) noexcept {
  if (!HasPixels(m_pSurface) || x < 0 || y < 0 || x >= m_pSurface->Width() ||
      y >= m_pSurface->Height()) {
    return;
  }
  m_pSurface->Row(y)[x] = PixelFromColor(cr);
}

} // namespace gb
