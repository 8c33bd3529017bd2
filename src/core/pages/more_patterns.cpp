#include "core/pages/more_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "core/raster/back_buffer.h"
#include "core/raster/bitmap_font.h"
#include "core/raster/gdi_objects.h"

namespace gb {

namespace {

constexpr std::uint32_t kWhitePx = 0xFFFFFFFFu;
constexpr std::uint32_t kBlackPx = 0xFF000000u;

// The surface a renderer paints, or null when the buffer has none.
[[nodiscard]] CBitmap* SurfaceOf(CBackBuffer& buffer) noexcept {
  CBitmap* pBmp = buffer.GetBitmap();
  return pBmp != nullptr && pBmp->Width() > 0 && pBmp->Height() > 0 ? pBmp : nullptr;
}

void FillRow(std::uint32_t* pRow, int nFrom, int nTo, std::uint32_t px) noexcept {
  if (nTo > nFrom) {
    std::fill(pRow + nFrom, pRow + nTo, px);
  }
}

// Every row from 1 on as a copy of row 0.
void RepeatFirstRow(CBitmap& bmp) noexcept {
  const auto nRowPx = static_cast<std::size_t>(bmp.Width());
  for (int y = 1; y < bmp.Height(); ++y) {
    std::copy_n(bmp.Row(0), nRowPx, bmp.Row(y));
  }
}

void WriteNumber(CDC& dc, unsigned nValue, const RECT& rc, COLORREF crText) noexcept {
  char szText[16] = {};
  const int nLength = std::snprintf(szText, sizeof szText, "%u", nValue);
  if (nLength <= 0) {
    return;
  }
  const COLORREF crOldText = dc.SetTextColor(crText);
  const int nOldMode = dc.SetBkMode(kTransparent);
  dc.DrawTextCentered(std::string_view(szText, static_cast<std::size_t>(nLength)), rc);
  dc.SetBkMode(nOldMode);
  dc.SetTextColor(crOldText);
}

} // namespace

COLORREF SolidColor(ESolidColor color, COLORREF crCustom, int nLevel) noexcept {
  COLORREF cr = 0;
  switch (color) {
  case ESolidColor::kRed:
    cr = MakeRgb(255, 0, 0);
    break;
  case ESolidColor::kGreen:
    cr = MakeRgb(0, 255, 0);
    break;
  case ESolidColor::kBlue:
    cr = MakeRgb(0, 0, 255);
    break;
  case ESolidColor::kCyan:
    cr = MakeRgb(0, 255, 255);
    break;
  case ESolidColor::kMagenta:
    cr = MakeRgb(255, 0, 255);
    break;
  case ESolidColor::kYellow:
    cr = MakeRgb(255, 255, 0);
    break;
  case ESolidColor::kWhite:
    cr = MakeRgb(255, 255, 255);
    break;
  case ESolidColor::kBlack:
    cr = MakeRgb(0, 0, 0);
    break;
  case ESolidColor::kCustom:
    cr = crCustom;
    break;
  }
  return MakeRgb(static_cast<std::uint32_t>(ScaleChannel(static_cast<int>(RedOf(cr)), nLevel)),
                 static_cast<std::uint32_t>(ScaleChannel(static_cast<int>(GreenOf(cr)), nLevel)),
                 static_cast<std::uint32_t>(ScaleChannel(static_cast<int>(BlueOf(cr)), nLevel)));
}

void RenderSolid(CBackBuffer& buffer, COLORREF cr) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  if (pBmp == nullptr) {
    return;
  }
  std::fill_n(pBmp->Bits(),
              static_cast<std::size_t>(pBmp->Width()) * static_cast<std::size_t>(pBmp->Height()),
              PixelFromColor(cr));
}

void RenderChecker(CBackBuffer& buffer, int nCellW, int nCellH, COLORREF crFirst,
                   COLORREF crSecond) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  if (pBmp == nullptr) {
    return;
  }
  nCellW = std::max(nCellW, 1);
  nCellH = std::max(nCellH, 1);
  const int nW = pBmp->Width();
  const std::uint32_t px[2] = {PixelFromColor(crFirst), PixelFromColor(crSecond)};
  const auto nRowPx = static_cast<std::size_t>(nW);
  for (int y = 0; y < pBmp->Height(); ++y) {
    std::uint32_t* pRow = pBmp->Row(y);
    if (y % nCellH != 0) {
      // Inside a cell row every line repeats the one above it.
      std::copy_n(pBmp->Row(y - 1), nRowPx, pRow);
      continue;
    }
    const int nRowParity = (y / nCellH) & 1;
    for (int x = 0, i = 0; x < nW; x += nCellW, ++i) {
      FillRow(pRow, x, std::min(nW, x + nCellW), px[(i + nRowParity) & 1]);
    }
  }
}

COLORREF ColorBarColor(int nBar, int nPercent) noexcept {
  // Bit 2 red, bit 1 green, bit 0 blue, bar by bar.
  constexpr unsigned kBarMasks[kColorBarCount] = {7, 6, 3, 2, 5, 4, 1, 0};
  if (nBar < 0 || nBar >= kColorBarCount) {
    return 0;
  }
  const auto nLevel = static_cast<std::uint32_t>(BarLevel(nPercent));
  const unsigned nMask = kBarMasks[nBar];
  return MakeRgb((nMask & 4u) != 0 ? nLevel : 0, (nMask & 2u) != 0 ? nLevel : 0,
                 (nMask & 1u) != 0 ? nLevel : 0);
}

void RenderColorBars(CBackBuffer& buffer, int nPercent) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  if (pBmp == nullptr) {
    return;
  }
  const int nW = pBmp->Width();
  for (int i = 0; i < kColorBarCount; ++i) {
    FillRow(pBmp->Row(0), PartStart(i, kColorBarCount, nW), PartStart(i + 1, kColorBarCount, nW),
            PixelFromColor(ColorBarColor(i, nPercent)));
  }
  RepeatFirstRow(*pBmp);
}

namespace {

// The largest n with n * n <= v (v >= 0).
[[nodiscard]] std::int64_t IntSqrt(std::int64_t v) noexcept {
  auto n = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (n * n > v) {
    --n;
  }
  while ((n + 1) * (n + 1) <= v) {
    ++n;
  }
  return n;
}

} // namespace

void RenderCrosshatch(CBackBuffer& buffer, int nSpacing) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  if (pBmp == nullptr) {
    return;
  }
  nSpacing = std::max(nSpacing, 1);
  const int nW = pBmp->Width();
  const int nH = pBmp->Height();
  const std::int64_t nPeriod = 2 * static_cast<std::int64_t>(nSpacing);
  const int nX0 = (nW - 1) % 2;
  const int nY0 = (nH - 1) % 2;
  const std::int64_t nR = std::min(nW, nH) - 1;
  const std::int64_t nInner = (nR - 1) * (nR - 1);
  const std::int64_t nOuter = (nR + 1) * (nR + 1);
  const auto DistanceY = [nH](int y) {
    return std::abs(2 * static_cast<std::int64_t>(y) - (nH - 1));
  };
  const auto IsLine = [nPeriod](std::int64_t d, int d0) {
    return (d - d0) % nPeriod == 0 || d - d0 <= 2;
  };
  // The circle's pixels on a row: both sides of the centre, for every
  // distance dx (of the row's parity) with inner < dx^2 + dy^2 <= outer.
  const auto AddCircle = [&](int y) {
    const std::int64_t dy = DistanceY(y);
    const std::int64_t nMax = nOuter - dy * dy;
    if (nMax < 0) {
      return;
    }
    const std::int64_t nNeed = nInner - dy * dy;
    std::int64_t dx = nNeed < 0 ? 0 : IntSqrt(nNeed) + 1;
    if ((dx - nX0) % 2 != 0) {
      ++dx;
    }
    std::uint32_t* pRow = pBmp->Row(y);
    for (const std::int64_t dxMax = IntSqrt(nMax); dx <= dxMax; dx += 2) {
      const std::int64_t xLeft = (nW - 1 - dx) / 2;
      const std::int64_t xRight = (nW - 1 + dx) / 2;
      if (xLeft >= 0) {
        pRow[xLeft] = kWhitePx;
      }
      if (xRight < nW) {
        pRow[xRight] = kWhitePx;
      }
    }
  };

  // Rows off the horizontal lines all start as one row of the vertical
  // lines, made once and copied; the circle goes over each afterwards.
  int yBase = -1;
  for (int y = 0; y < nH && yBase < 0; ++y) {
    if (!IsLine(DistanceY(y), nY0)) {
      yBase = y;
    }
  }
  if (yBase >= 0) {
    std::uint32_t* pBase = pBmp->Row(yBase);
    for (int x = 0; x < nW; ++x) {
      const std::int64_t dx = std::abs(2 * static_cast<std::int64_t>(x) - (nW - 1));
      pBase[x] = IsLine(dx, nX0) ? kWhitePx : kBlackPx;
    }
  }
  const auto nRowPx = static_cast<std::size_t>(nW);
  for (int y = 0; y < nH; ++y) {
    if (IsLine(DistanceY(y), nY0)) {
      FillRow(pBmp->Row(y), 0, nW, kWhitePx);
    } else if (y != yBase) {
      std::copy_n(pBmp->Row(yBase), nRowPx, pBmp->Row(y));
      AddCircle(y);
    }
  }
  if (yBase >= 0) {
    AddCircle(yBase);
  }
}

void RenderWedges(CBackBuffer& buffer, int nSteps, EWedgeChannel channel) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  CDC* pDC = buffer.GetMemDC();
  if (pBmp == nullptr || pDC == nullptr) {
    return;
  }
  nSteps = std::clamp(nSteps, 2, 256);
  const int nW = pBmp->Width();
  const int nH = pBmp->Height();
  const auto Color = [channel](int nLevel) {
    const auto n = static_cast<std::uint32_t>(nLevel);
    switch (channel) {
    case EWedgeChannel::kRed:
      return MakeRgb(n, 0, 0);
    case EWedgeChannel::kGreen:
      return MakeRgb(0, n, 0);
    case EWedgeChannel::kBlue:
      return MakeRgb(0, 0, n);
    case EWedgeChannel::kAll:
      break;
    }
    return MakeRgb(n, n, n);
  };
  for (int k = 0; k < nSteps; ++k) {
    FillRow(pBmp->Row(0), PartStart(k, nSteps, nW), PartStart(k + 1, nSteps, nW),
            PixelFromColor(Color(WedgeLevel(k, nSteps))));
  }
  RepeatFirstRow(*pBmp);

  const int nOldScale = pDC->GetTextScale();
  const int nOldMode = pDC->SetBkMode(kTransparent);
  const COLORREF crOldText = pDC->GetTextColor();
  for (int k = 0; k < nSteps; ++k) {
    const int nLevel = WedgeLevel(k, nSteps);
    const RECT rc{PartStart(k, nSteps, nW), 0, PartStart(k + 1, nSteps, nW), nH};
    char szText[8] = {};
    const int nLength = std::snprintf(szText, sizeof szText, "%d", nLevel);
    const std::string_view text(szText, static_cast<std::size_t>(std::max(nLength, 0)));
    // The label's colour stands out from the step's brightest channel.
    pDC->SetTextColor(nLevel >= 128 ? MakeRgb(0, 0, 0) : MakeRgb(255, 255, 255));
    bool bWritten = false;
    for (int nScale = CDC::kDefaultTextScale; nScale >= 1 && !bWritten; --nScale) {
      pDC->SetTextScale(nScale);
      const RECT rcText = pDC->GetTextExtent(text);
      if (rcText.right <= rc.Width() && rcText.bottom <= rc.Height()) {
        pDC->DrawTextCentered(text, rc);
        bWritten = true;
      }
    }
    // Too narrow for the number in a row: its digits one above the other,
    // each centred on the step (a glyph is 7 pixels wide, the cell's eighth
    // column only spaces it from the next).
    const auto nDigits = static_cast<int>(text.size());
    if (!bWritten && rc.Width() >= kFontCellWidthPx - 1 &&
        nDigits * kFontCellHeightPx <= rc.Height()) {
      pDC->SetTextScale(1);
      const int nTop = (rc.Height() - nDigits * kFontCellHeightPx) / 2;
      for (int i = 0; i < nDigits; ++i) {
        const RECT rcDigit{rc.left, nTop + i * kFontCellHeightPx, rc.right,
                           nTop + (i + 1) * kFontCellHeightPx};
        pDC->DrawTextCentered(text.substr(static_cast<std::size_t>(i), 1), rcDigit);
      }
    }
  }
  pDC->SetTextColor(crOldText);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextScale(nOldScale);
}

void RenderPixelChecker(CBackBuffer& buffer) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  if (pBmp == nullptr) {
    return;
  }
  // Two rows are made; every other row copies the one of its parity.
  const auto nRowPx = static_cast<std::size_t>(pBmp->Width());
  for (int y = 0; y < pBmp->Height(); ++y) {
    std::uint32_t* pRow = pBmp->Row(y);
    if (y >= 2) {
      std::copy_n(pBmp->Row(y & 1), nRowPx, pRow);
      continue;
    }
    for (int x = 0; x < pBmp->Width(); ++x) {
      pRow[x] = ((x + y) & 1) == 0 ? kWhitePx : kBlackPx;
    }
  }
}

RECT WalkCell(std::uint64_t nStep, int nWidth, int nHeight, int nCellW, int nCellH) noexcept {
  if (nWidth <= 0 || nHeight <= 0) {
    return RECT{};
  }
  // A cell larger than the window is the window.
  const auto nW = static_cast<std::int64_t>(nWidth);
  const auto nH = static_cast<std::int64_t>(nHeight);
  const std::int64_t nCellW64 = std::clamp<std::int64_t>(nCellW, 1, nW);
  const std::int64_t nCellH64 = std::clamp<std::int64_t>(nCellH, 1, nH);
  const auto nCols =
      static_cast<std::uint64_t>(std::max<std::int64_t>(1, (nW + nCellW64 - 1) / nCellW64));
  const auto nRows =
      static_cast<std::uint64_t>(std::max<std::int64_t>(1, (nH + nCellH64 - 1) / nCellH64));
  // Both counts lie in 1 to 2^31, so the product neither wraps nor is 0.
  const std::uint64_t nCells = nCols * nRows;
  if (nCells == 0) {
    return RECT{};
  }
  const std::uint64_t nCell = nStep % nCells;
  const auto nLeft = static_cast<std::int64_t>(nCell % nCols) * nCellW64;
  const auto nTop = static_cast<std::int64_t>(nCell / nCols) * nCellH64;
  return RECT{static_cast<int>(nLeft), static_cast<int>(nTop),
              static_cast<int>(std::min(nW, nLeft + nCellW64)),
              static_cast<int>(std::min(nH, nTop + nCellH64))};
}

void RenderWalk(CBackBuffer& buffer, std::uint64_t nStep, int nCellW, int nCellH) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  if (pBmp == nullptr) {
    return;
  }
  RenderSolid(buffer, MakeRgb(0, 0, 0));
  const RECT rc = WalkCell(nStep, pBmp->Width(), pBmp->Height(), nCellW, nCellH);
  for (int y = rc.top; y < rc.bottom; ++y) {
    FillRow(pBmp->Row(y), rc.left, rc.right, kWhitePx);
  }
}

int MovingBarLeft(std::uint64_t nFrame, int nStepPx, int nWidth) noexcept {
  if (nWidth <= 0) {
    return 0;
  }
  const auto nStep = static_cast<std::uint64_t>(std::max(nStepPx, 1));
  const auto nW = static_cast<std::uint64_t>(nWidth);
  // (frame * step) mod width without overflow: reduce both factors first.
  return static_cast<int>(((nFrame % nW) * (nStep % nW)) % nW);
}

void RenderMovingBar(CBackBuffer& buffer, std::uint64_t nFrame, int nBarWidth,
                     int nStepPx) noexcept {
  CBitmap* pBmp = SurfaceOf(buffer);
  CDC* pDC = buffer.GetMemDC();
  if (pBmp == nullptr || pDC == nullptr) {
    return;
  }
  const int nW = pBmp->Width();
  const int nH = pBmp->Height();
  nBarWidth = std::max(nBarWidth, 1);
  const int nLeft = MovingBarLeft(nFrame, nStepPx, nW);
  const int nRight = static_cast<int>(std::min<std::int64_t>(nW, std::int64_t{nLeft} + nBarWidth));
  std::uint32_t* pRow = pBmp->Row(0);
  FillRow(pRow, 0, nW, kBlackPx);
  FillRow(pRow, nLeft, nRight, kWhitePx);
  RepeatFirstRow(*pBmp);

  const auto nShown = static_cast<unsigned>(nFrame & 0xFFFFFFFFu);
  char szText[16] = {};
  const int nLength = std::snprintf(szText, sizeof szText, "%u", nShown);
  const RECT rcText =
      pDC->GetTextExtent(std::string_view(szText, static_cast<std::size_t>(std::max(nLength, 0))));
  const int nBoxW = std::max(nRight - nLeft, static_cast<int>(rcText.right));
  const int nBoxLeft = nLeft + (nRight - nLeft - nBoxW) / 2;
  const RECT rcBox{nBoxLeft, 0, nBoxLeft + nBoxW, nH};
  // The number's box is white where it sticks out of the bar, so the number
  // reads whole however narrow the bar is.
  const int nFillTop = (nH - rcText.bottom) / 2;
  const RECT rcFill{std::max(0, rcBox.left), nFillTop, std::min(nW, rcBox.right),
                    nFillTop + rcText.bottom};
  for (int y = std::max(0, rcFill.top); y < std::min(nH, rcFill.bottom); ++y) {
    FillRow(pBmp->Row(y), rcFill.left, rcFill.right, kWhitePx);
  }
  WriteNumber(*pDC, nShown, rcBox, MakeRgb(0, 0, 0));
}

} // namespace gb
