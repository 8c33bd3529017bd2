#pragma once

#include <string_view>

#include "core/raster/gdi_objects.h"
#include "core/types.h"

namespace gb {

class CBitmap;

// A drawing context over one CBitmap, with the classic desktop rules:
// lines from the current position whose end point is not painted, dotted
// pens whose gaps take the background colour in opaque mode, solid and
// pattern fills, centred single-line text, and everything clipped to the
// surface. The state (background colour, text colour, background mode,
// selected pen, current position) persists until the surface is re-created;
// a new context starts with a white background, black text, opaque mode and
// the black pen.
class CDC {
public:
  CDC() = default;
  explicit CDC(CBitmap* pSurface) noexcept : m_pSurface(pSurface) {}

  [[nodiscard]] CBitmap* GetSurface() const noexcept { return m_pSurface; }

  COLORREF SetBkColor(COLORREF cr) noexcept;
  [[nodiscard]] COLORREF GetBkColor() const noexcept { return m_crBk; }
  COLORREF SetTextColor(COLORREF cr) noexcept;
  [[nodiscard]] COLORREF GetTextColor() const noexcept { return m_crText; }
  int SetBkMode(int nMode) noexcept;
  [[nodiscard]] int GetBkMode() const noexcept { return m_nBkMode; }

  // Selects a pen and returns the one selected before. The pen is referred
  // to, not copied: it must stay alive while selected.
  const CPen* SelectPen(const CPen* pPen) noexcept;

  void MoveTo(int x, int y) noexcept;
  // Draws from the current position to (x, y), not painting (x, y) itself,
  // and makes (x, y) the current position. Horizontal, vertical and exact
  // 45-degree lines are drawn exactly; other slopes step like the platform's
  // cosmetic lines.
  void LineTo(int x, int y) noexcept;

  void FillRect(const RECT& rc, const CBrush& brush) noexcept;

  // Single line of text centred horizontally and vertically in rc, in the
  // built-in bitmap font, in the text colour; in opaque mode the text's cell
  // box is filled with the background colour first.
  void DrawTextCentered(std::string_view text, const RECT& rc) noexcept;

  [[nodiscard]] COLORREF GetPixel(int x, int y) const noexcept;
  void SetPixel(int x, int y, COLORREF cr) noexcept;

private:
  CBitmap* m_pSurface = nullptr;
  COLORREF m_crBk = MakeRgb(255, 255, 255);
  COLORREF m_crText = MakeRgb(0, 0, 0);
  int m_nBkMode = kOpaque;
  const CPen* m_pPen = &kBlackPen;
  POINT m_ptCurrent{};
};

} // namespace gb
