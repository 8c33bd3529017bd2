#pragma once

#include <string_view>

#include "core/raster/bitmap_font.h"
#include "core/raster/gdi_objects.h"
#include "core/types.h"

namespace gb {

class CBitmap;

// nCount lines, line k from (m_xFirst + k * m_nStepPx, m_yFrom) to that
// point moved by (m_nSlope * (m_yTo - m_yFrom), m_yTo - m_yFrom): vertical
// lines for slope 0, 45-degree lines for slopes 1 and -1. The step is at
// least 1, so no two lines share a pixel.
struct CLineFamily {
  int m_xFirst = 0;
  int m_nStepPx = 1;
  int m_nCount = 0;
  int m_yFrom = 0;
  int m_yTo = 0;
  int m_nSlope = 0;
};

// A drawing context over one CBitmap, with the classic desktop rules:
// lines from the current position whose end point is not painted, dotted
// pens whose gaps take the background colour in opaque mode, solid and
// pattern fills, centred single-line text, and everything clipped to the
// surface. The state (background colour, text colour, background mode,
// selected pen, current position) persists until the surface is re-created;
// a new context starts with a white background, black text, opaque mode and
// the black pen. A context without a surface (or over an empty one) keeps
// its state and draws nothing.
class CDC {
public:
  CDC() = default;
  explicit CDC(CBitmap* pSurface) noexcept : m_pSurface(pSurface) {}

  [[nodiscard]] CBitmap* GetSurface() const noexcept { return m_pSurface; }

  COLORREF SetBkColor(COLORREF cr) noexcept;
  [[nodiscard]] COLORREF GetBkColor() const noexcept { return m_crBk; }
  COLORREF SetTextColor(COLORREF cr) noexcept;
  [[nodiscard]] COLORREF GetTextColor() const noexcept { return m_crText; }
  // Accepts kOpaque or kTransparent and returns the previous mode; any other
  // value is refused and returns 0.
  int SetBkMode(int nMode) noexcept;
  [[nodiscard]] int GetBkMode() const noexcept { return m_nBkMode; }

  // Selects a pen and returns the one selected before. The pen is referred
  // to, not copied: it must stay alive while selected. A null pen is refused
  // and returns null.
  const CPen* SelectPen(const CPen* pPen) noexcept;

  [[nodiscard]] const CPen* GetPen() const noexcept { return m_pPen; }

  void MoveTo(int x, int y) noexcept;
  [[nodiscard]] POINT GetCurrentPosition() const noexcept { return m_ptCurrent; }
  // Draws from the current position to (x, y), not painting (x, y) itself,
  // and makes (x, y) the current position. Horizontal, vertical and exact
  // 45-degree lines are drawn exactly; for other slopes the pixel on the
  // minor axis is the nearest one (a tie goes towards the start point).
  void LineTo(int x, int y) noexcept;

  // Draws a family of parallel lines with the selected pen, exactly as the
  // MoveTo/LineTo pairs it describes would, but row by row, which on a large
  // surface is several times faster than line after line. Afterwards the
  // current position is the end of the last line.
  void DrawLineFamily(const CLineFamily& family) noexcept;

  void FillRect(const RECT& rc, const CBrush& brush) noexcept;

  // Single line of text centred horizontally and vertically in rc, in the
  // selected built-in face, in the text colour; in opaque mode the text's
  // cell box is filled with the background colour first. Clipped to rc, and
  // in the second form also to rcClip (placed in rc, drawn only where both
  // allow).
  void DrawTextCentered(std::string_view text, const RECT& rc) noexcept;
  void DrawTextCentered(std::string_view text, const RECT& rc, const RECT& rcClip) noexcept;

  // The built-in face text is drawn in; returns the previous one. A new
  // context draws in the standard face.
  EFontFace SetTextFace(EFontFace face) noexcept;
  [[nodiscard]] EFontFace GetTextFace() const noexcept { return m_face; }

  // Each font pixel is drawn as an nScale x nScale block (1 to 16; other
  // values are refused and return 0). Returns the previous scale. A new
  // context draws at kDefaultTextScale, which keeps a label readable on a
  // wall from a few metres away.
  int SetTextScale(int nScale) noexcept;
  [[nodiscard]] int GetTextScale() const noexcept { return m_nTextScale; }
  // The cell box of text in the current face and scale, its top-left corner
  // at (0, 0).
  [[nodiscard]] RECT GetTextExtent(std::string_view text) const noexcept;

  // kInvalidColor outside the surface; SetPixel ignores such points.
  [[nodiscard]] COLORREF GetPixel(int x, int y) const noexcept;
  void SetPixel(int x, int y, COLORREF cr) noexcept;

  static constexpr int kDefaultTextScale = 2;
  static constexpr int kMaxTextScale = 16;

private:
  CBitmap* m_pSurface = nullptr;
  COLORREF m_crBk = MakeRgb(255, 255, 255);
  COLORREF m_crText = MakeRgb(0, 0, 0);
  int m_nBkMode = kOpaque;
  const CPen* m_pPen = &kBlackPen;
  POINT m_ptCurrent{};
  int m_nTextScale = kDefaultTextScale;
  EFontFace m_face = EFontFace::kStandard;
};

} // namespace gb
