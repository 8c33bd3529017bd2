#pragma once

// The position tip: a small borderless popup (dialog 130) that shows the
// cabinet, the module within it and the module over the whole test window
// under the pointer. The test window owns, places, shows and hides it.

#include "core/pages/map_model.h"
#include "core/testwnd/cell_tracking.h"
#include "win32/base/dialog.h"

namespace gbw {

class CDlgTip : public CDialog {
public:
  CDlgTip() noexcept;

  // Cell numbers counted from 1, the module over the whole test window.
  void SetCells(int nBoxCol, int nBoxRow, int nModuleCol, int nModuleRow);
  // With a plan (the wiring map's tab), a fourth line gives the cabinet's
  // port and place in the chain, and the tip is one line taller.
  void SetPlan(const gb::CPortPlan* pPlan);
  // Shows the lines in the language shown now; the tip widens for lines
  // longer than the template's Chinese ones.
  void Retranslate();

  char m_szText[260] = {}; // UTF-8
  RECT m_rcWindow{};       // only its width and height are used

protected:
  BOOL OnInitDialog() override;

private:
  void ShowText();
  void FitWidth();

  const gb::CPortPlan* m_pPlan = nullptr;
  gb::CellNumbers m_cells;
  bool m_bCellsSet = false;
  int m_nBaseHeight = 0;    // the template's window height
  int m_nLinePx = 0;        // one more line of text
  int m_nBaseWidth = 0;     // the template's window width
  int m_nTextBaseWidth = 0; // its text's
};

} // namespace gbw
