#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pages/map_settings.h"
#include "core/types.h"
#include "core/ui/ui_text.h"

namespace gb {

// The wiring map: the cabinets of the wall, the order the data cable runs
// through them, and how that chain is split over the sending card's output
// ports. Everything here is a pure function of the settings and the test
// window's size.

// One of the 16 chain orders. The index packs the four choices: bits 0 and
// 1 the start corner (0 top-left, 1 top-right, 2 bottom-left, 3
// bottom-right), bit 2 same direction (each row or column starts again at
// the start side) instead of serpentine (each one reverses), bit 3 by
// columns instead of by rows.
struct CMapOrder {
  bool m_bColumns = false;
  bool m_bSameDirection = false;
  bool m_bFromRight = false;
  bool m_bFromBottom = false;
};
inline constexpr int kMapOrderCount = 16;
[[nodiscard]] constexpr CMapOrder MapOrderFromIndex(int nOrder) noexcept {
  const auto n = static_cast<unsigned>(nOrder) & 15u;
  return CMapOrder{(n & 8u) != 0, (n & 4u) != 0, (n & 1u) != 0, (n & 2u) != 0};
}
[[nodiscard]] constexpr int MapOrderIndex(const CMapOrder& o) noexcept {
  return (o.m_bColumns ? 8 : 0) | (o.m_bSameDirection ? 4 : 0) | (o.m_bFromBottom ? 2 : 0) |
         (o.m_bFromRight ? 1 : 0);
}
// The order's name in the panel, e.g. "按行 蛇形 左上起".
[[nodiscard]] const char* MapOrderName(int nOrder) noexcept;

// A cabinet's column and row, counted from 0 at the window's top-left.
struct CCabinetCell {
  int nCol = 0;
  int nRow = 0;
  friend constexpr bool operator==(const CCabinetCell&, const CCabinetCell&) = default;
};

// Every cell of a nCols x nRows grid, in the chain order nOrder (0..15;
// other values are taken modulo 16). Empty for an empty grid.
[[nodiscard]] std::vector<CCabinetCell> ChainSequence(int nOrder, int nCols, int nRows);
// Cell nIndex (0 .. nCols * nRows - 1) of that sequence, without building it.
[[nodiscard]] CCabinetCell ChainCellAt(int nOrder, int nCols, int nRows, int nIndex) noexcept;

// The cabinets laid from the window's top-left corner. A cabinet cut by the
// right or bottom edge counts and is the part inside the window.
struct CWallGrid {
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBoxWidth = 1;
  int m_nBoxHeight = 1;
  int m_nCols = 0;
  int m_nRows = 0;
  // The cabinet's visible rectangle (half-open, window pixels).
  [[nodiscard]] RECT CabinetRect(CCabinetCell cell) const noexcept;
};
// Sizes below 1 count as 1; a window of no pixels has no cabinets.
[[nodiscard]] CWallGrid MakeWallGrid(int nWidth, int nHeight, int nBoxWidth,
                                     int nBoxHeight) noexcept;

// The capacity of one port from frame rate and bits per colour:
// 936,000,000 / (rate x 3 x bits), truncated; 0 for a rate or depth below 1.
[[nodiscard]] constexpr int PortPixelsFromRate(int nFrameRate, int nBitDepth) noexcept {
  if (nFrameRate < 1 || nBitDepth < 1) {
    return 0;
  }
  return static_cast<int>(936000000LL / (std::int64_t{nFrameRate} * 3 * nBitDepth));
}

// The chain split over ports. By count, each port takes m_nPortBoxes
// cabinets; by pixels, each takes cabinets while their pixels (the visible
// part of a cut cabinet) stay within the capacity. The next port continues
// the chain where the previous one ended. A single cabinet with more pixels
// than the capacity makes the plan an error (in both ways of counting): the
// plan then names the first such cabinet and assigns no ports.
struct CPortPlan {
  CWallGrid m_grid;
  std::vector<CCabinetCell> m_chain;      // the cabinets in chain order
  std::vector<int> m_port;                // per chain position: the port, from 0
  std::vector<int> m_position;            // per chain position: place on its port, from 1
  std::vector<int> m_chainAt;             // per cabinet (row * cols + col): chain position
  std::vector<std::int64_t> m_portPixels; // per port: its load in pixels
  std::vector<int> m_portBoxes;           // per port: its cabinets
  // Per chain position: the port whose colour the cabinet shows. Without an
  // error its port; in a plan in error the port it would be on if each
  // cabinet over the capacity had a port of its own (by pixels; by count
  // the ports take their cabinets as usual), -1 for those over it.
  std::vector<int> m_fillPort;
  std::int64_t m_nCapacity = 0;
  int m_nMaxBoxes = 0;       // most cabinets on one port
  int m_nMaxLoadPercent = 0; // fullest port's pixels / capacity, rounded
  // The same in tenths of a percent, rounded, except that only a port
  // exactly full shows 1000 (just below is 999, just above 1001).
  int m_nMaxLoadPermille = 0;
  bool m_bError = false;
  int m_nErrorChain = -1;          // the first cabinet over the capacity
  std::int64_t m_nErrorPixels = 0; // its pixels

  [[nodiscard]] int PortCount() const noexcept { return static_cast<int>(m_portPixels.size()); }
  // Chain position of the cabinet, -1 outside the grid.
  [[nodiscard]] int ChainIndexOf(CCabinetCell cell) const noexcept;
};
[[nodiscard]] CPortPlan PlanPorts(const CWallGrid& grid, const CMapSettings& map);

// A cabinet's label: port (from 1), a minus sign, its place on the port with
// at least two digits: "1-03". "--" for a plan in error or an index outside.
[[nodiscard]] std::string MapLabel(const CPortPlan& plan, int nChain);

// The fill of port nPort (from 0): distinct hues, dim enough that white
// text on them stays readable; they repeat after kMapPortColorCount ports.
inline constexpr int kMapPortColorCount = 8;
[[nodiscard]] COLORREF MapPortColor(int nPort) noexcept;

// The panel's summary line: ports, cabinets per port and the fullest
// port's load to one decimal ("最满：99.8%"), or the error.
[[nodiscard]] std::string MapSummaryText(const CPortPlan& plan,
                                         ELanguage language = ELanguage::kChinese);

// The tip's fourth line for the cabinet at (nBoxCol, nBoxRow), counted from
// 1: "接线：1口第03个".
[[nodiscard]] std::string MapTipLine(const CPortPlan& plan, int nBoxCol, int nBoxRow,
                                     ELanguage language = ELanguage::kChinese);

// One step of the walk test: what is lit and whose label shows.
struct CWalkUnit {
  RECT m_rcLit{};     // the lit cabinet or module (window pixels)
  int m_nChain = -1;  // the cabinet's chain position
  int m_nModule = 0;  // module within the cabinet, from 1 (0: cabinet unit)
  int m_nModules = 0; // modules in that cabinet (0: cabinet unit)
};
// The walk's units: the cabinets in chain order, or, with bModules, every
// module of each cabinet in turn, the modules of a cabinet in the same chain
// order as the cabinets (cut modules count).
[[nodiscard]] int WalkUnitCount(const CPortPlan& plan, bool bModules, int nModuleWidth,
                                int nModuleHeight);
// Unit nStep (taken modulo the count); an empty unit for an empty wall.
[[nodiscard]] CWalkUnit WalkUnitAt(const CPortPlan& plan, int nOrder, bool bModules,
                                   int nModuleWidth, int nModuleHeight, int nStep);
// The step of the walk after its unit changes (bModules: the new unit) at
// step nStep of the old one, so that the lit cabinet stays lit: a cabinet
// walk goes on at the cabinet's first module, a module walk at the cabinet
// holding the lit module. 0 for an empty wall.
[[nodiscard]] int WalkStepForUnit(const CPortPlan& plan, bool bModules, int nModuleWidth,
                                  int nModuleHeight, int nStep);
// The panel's text for the lit unit: the label, and for a module its place.
[[nodiscard]] std::string WalkUnitText(const CPortPlan& plan, const CWalkUnit& unit,
                                       ELanguage language = ELanguage::kChinese);

// The walk test's state: stopped (the map shows), running or paused. It
// steps from the page's Tick on the clock: a step is due at the first tick
// at which at least the interval has passed since the last step (unsigned
// difference, so the counter's wrap is harmless). Previous and next work
// while paused and while running (they restart the interval).
class CMapWalk {
public:
  [[nodiscard]] bool IsActive() const noexcept { return m_bActive; }
  [[nodiscard]] bool IsRunning() const noexcept { return m_bActive && !m_bPaused; }
  [[nodiscard]] bool IsPaused() const noexcept { return m_bActive && m_bPaused; }
  [[nodiscard]] int Step() const noexcept { return m_nStep; }

  // Stopped: starts at the first unit. Paused: runs on. Running: pauses.
  void StartPause(DWORD dwNowMs) noexcept;
  void Pause() noexcept;
  // Back to the map; the next start begins at the first unit again.
  void Stop() noexcept;
  // One unit on or back, wrapping over nUnits; a stopped walk starts paused
  // at the first (next) or last (previous) unit.
  void Next(DWORD dwNowMs, int nUnits) noexcept;
  void Prev(DWORD dwNowMs, int nUnits) noexcept;
  // Puts an active walk at another step (its unit changed); the running
  // interval goes on.
  void MoveTo(int nStep) noexcept {
    if (m_bActive) {
      m_nStep = nStep;
    }
  }
  // Steps when running and due; returns true when the picture changes.
  bool Tick(DWORD dwNowMs, DWORD dwIntervalMs, int nUnits) noexcept;

private:
  bool m_bActive = false;
  bool m_bPaused = false;
  int m_nStep = 0;
  DWORD m_dwLastStep = 0;
};

} // namespace gb
