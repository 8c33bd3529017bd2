#include "core/testwnd/cell_tracking.h"

#include <cstdio>

namespace gb {

CellNumbers CellsAt(POINT pt, const CellSizes& s) noexcept {
  return CellNumbers{pt.x / s.nBoxWidth + 1, pt.y / s.nBoxHeight + 1, pt.x / s.nModuleWidth + 1,
                     pt.y / s.nModuleHeight + 1};
}

InCabinet ModuleInCabinet(const CellNumbers& c, const CellSizes& s) noexcept {
  // 64-bit intermediates: the products of large sizes and numbers stay exact.
  const long long nRowPx = static_cast<long long>(c.nModuleRow - 1) * s.nModuleHeight -
                           static_cast<long long>(c.nBoxRow - 1) * s.nBoxHeight;
  const long long nColPx = static_cast<long long>(c.nModuleCol - 1) * s.nModuleWidth -
                           static_cast<long long>(c.nBoxCol - 1) * s.nBoxWidth;
  return InCabinet{static_cast<int>(nRowPx / s.nModuleHeight + 1),
                   static_cast<int>(nColPx / s.nModuleWidth + 1)};
}

std::string FormatTipText(const CellNumbers& c, const CellSizes& s, ELanguage language) {
  const InCabinet in = ModuleInCabinet(c, s);
  return UiFormat(language, "箱体：%.2d行%.2d列\n模块：%.2d行%.2d列\n绝对：%.2d行%.2d列", c.nBoxRow,
                  c.nBoxCol, in.nRow, in.nCol, c.nModuleRow, c.nModuleCol);
}

RECT HighlightRect(bool bRightDown, const CellNumbers& c, const CellSizes& s) noexcept {
  if (!bRightDown) {
    return RECT{};
  }
  return RECT{(c.nModuleCol - 1) * s.nModuleWidth, (c.nModuleRow - 1) * s.nModuleHeight,
              c.nModuleCol * s.nModuleWidth, c.nModuleRow * s.nModuleHeight};
}

const CBrush& HighlightBrush(COLORREF crSample) noexcept {
  const unsigned nSum = RedOf(crSample) + GreenOf(crSample) + BlueOf(crSample);
  return nSum < 383 ? kWhiteBrush : kBlackBrush;
}

TipPlacement PlaceTip(POINT pt, const RECT& rc) noexcept {
  const int x = pt.x - rc.left;
  const int y = pt.y - rc.top;
  if (x < 0 || y < 0 || x >= rc.Width() || y >= rc.Height()) {
    return TipPlacement{};
  }
  return TipPlacement{true, POINT{pt.x + kTipOffsetPx, pt.y + kTipOffsetPx}};
}

namespace {

// One axis of the tip: after the pointer where it fits before nEnd, else
// before it; never starting before nBegin.
int TipEdge(int nPointer, int nSize, int nBegin, int nEnd) noexcept {
  const long long nAfter = static_cast<long long>(nPointer) + kTipOffsetPx;
  long long n = nAfter;
  if (nAfter + nSize > nEnd) {
    n = static_cast<long long>(nPointer) - kTipOffsetPx - nSize;
  }
  if (n + nSize > nEnd) {
    n = static_cast<long long>(nEnd) - nSize;
  }
  if (n < nBegin) {
    n = nBegin;
  }
  return static_cast<int>(n);
}

} // namespace

TipPlacement PlaceTip(const TipInputs& in) noexcept {
  const TipPlacement over = PlaceTip(in.ptScreen, in.rcWindow);
  if (!over.bShow || !in.bWindowUnderPointer) {
    return TipPlacement{};
  }
  return TipPlacement{
      true, POINT{TipEdge(in.ptScreen.x, in.nWidth, in.rcScreen.left, in.rcScreen.right),
                  TipEdge(in.ptScreen.y, in.nHeight, in.rcScreen.top, in.rcScreen.bottom)}};
}

CellNumbers CellsAtScreen(POINT ptScreen, const RECT& rcWindow, const CellSizes& sizes) noexcept {
  return CellsAt(POINT{ptScreen.x - rcWindow.left, ptScreen.y - rcWindow.top}, sizes);
}

} // namespace gb
