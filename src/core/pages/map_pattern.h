#pragma once

#include <cstddef>

#include <string_view>

#include "core/pages/map_settings.h"
#include "core/raster/bitmap_font.h"
#include "core/types.h"

namespace gb {

class CBackBuffer;
struct CPortPlan;

// What the wiring map is drawn from: the test window's size, the module
// page's module and cabinet sizes, the map's own settings, and the walk.
struct CMapPatternParams {
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nModuleWidth = 32;
  int m_nModuleHeight = 16;
  int m_nBoxWidth = 64;
  int m_nBoxHeight = 32;
  CMapSettings m_map;
  bool m_bWalk = false; // the walk picture instead of the map
  int m_nWalkStep = 0;
};

// The colours of the map's marks.
inline constexpr COLORREF kMapInkColor = MakeRgb(255, 255, 255); // labels, links, marks
inline constexpr COLORREF kMapBorderColor = MakeRgb(0, 0, 0);    // cabinet borders
inline constexpr COLORREF kMapErrorColor = MakeRgb(255, 0, 0);   // a cabinet over capacity

// The text scale of a label of nChars characters in a cabinet whose visible
// part is nWidth x nHeight: the largest whole scale (at most 16) at which
// the label's box keeps a pixel free on either side and takes at most three
// fifths of the height, so the digits (13 font rows) are at least a quarter
// of a full cabinet's height wherever the width allows; 0 when even scale 1
// does not fit (no label is drawn then).
[[nodiscard]] int MapLabelScale(int nWidth, int nHeight, std::size_t nChars) noexcept;
// Where a cabinet's label and, on a port's first cabinet, its mark go. The
// label takes the first of these that fits the cabinet's visible part:
//   1. the standard face in one line at MapLabelScale (centred in the
//      cabinet);
//   2. the small face in one line, at the largest whole scale whose digits
//      keep a free pixel inside the border on either side and take at most
//      three fifths of the height, at least scale 1;
//   3. the small face in two lines at scale 1: the port and the minus sign
//      over the place, each line's digits centred inside the border.
// The small face needs a visible part of at least 16 x 16 pixels; a smaller
// part (a sliver cut by the window's edge) has no label. The mark sits at
// MapFirstMarkInset from the cabinet's top-left corner, MapFirstMarkSize
// pixels wide where that keeps it off the label; else as large as the room
// above or left of the label allows (at most a fifth of the visible part's
// smaller side, at least 5 pixels), at least 3 pixels. Where no way of
// drawing the label leaves a 3-pixel mark its room, the label is drawn as in
// the first way that fits and the mark is left out.
struct CMapLabelLayout {
  EFontFace m_face = EFontFace::kStandard;
  int m_nScale = 0;    // 0: no label
  int m_nLines = 0;    // 1, or 2: the text up to the minus sign, then the rest
  RECT m_rcLine[2]{};  // the rectangle each line is centred in
  RECT m_rcBox{};      // the lines' cell boxes (within the cabinet): kept clear
  RECT m_rcMark{};     // the first-cabinet mark (within the cabinet); empty: none
  int m_nMarkSize = 0; // the mark's side before it is cut to the cabinet
};
[[nodiscard]] CMapLabelLayout MapLabelLayout(const RECT& rcCabinet, std::string_view label,
                                             bool bFirst, int nBoxWidth, int nBoxHeight) noexcept;

// Width of the links and size unit of the marks: one pixel per 48 of the
// cabinet's smaller side, at least 1.
[[nodiscard]] int MapLineWidth(int nBoxWidth, int nBoxHeight) noexcept;
// Side of the square that marks a port's first cabinet (a fifth of the
// smaller side, at least 5, and kept above the label of a full cabinet),
// and its inset from the cabinet's top-left corner.
[[nodiscard]] int MapFirstMarkSize(int nBoxWidth, int nBoxHeight) noexcept;
[[nodiscard]] int MapFirstMarkInset(int nBoxWidth, int nBoxHeight) noexcept;

// Paints the map over the whole surface. Each cabinet is filled with its
// port's colour and gets a one-pixel border on its top and left edge; a
// link of MapLineWidth pixels joins the centres (of the visible parts) of
// consecutive cabinets on the same port, stopping at the labels' boxes,
// with an arrow head pointing along the chain: 2 x MapLineWidth + 3 pixels
// long at the link's middle, or, where that would touch a label's box, the
// nearest place between the two centres where it touches none, as long as
// fits there (at least 2 pixels; none when even that finds no room). Each port's
// first cabinet has a square mark (ink, with a border-coloured core) near
// its top-left corner; the label sits in ink as MapLabelLayout places it.
// The surface beyond the window is black. A plan in error shows the
// cabinets that fit in their ports' colours (CPortPlan::m_fillPort) with
// their borders, those over the capacity filled red, and no labels.
// The walk picture is black with the lit unit in the walk colour and the
// lit cabinet's label over it: for a lit cabinet in black or white,
// whichever stands out on the walk colour; for a lit module in the walk
// colour on the black, and in black or white where it crosses the lit
// module.
// The context's state (colours, mode, text scale, pen) is left as it was.
void RenderMapPattern(CBackBuffer& buffer, const CMapPatternParams& params);
void RenderMapPattern(CBackBuffer& buffer, const CMapPatternParams& params, const CPortPlan& plan);

// The order's small picture for the panel, over the whole surface: a 3 x 3
// grid on white, the chain as dark lines between the cell centres, a red
// square on the first cell and an arrow head on the last.
void RenderMapOrderIcon(CBackBuffer& buffer, int nOrder);

} // namespace gb
