#pragma once

#include <QLabel>
#include <QWidget>

#include "core/pages/map_model.h"
#include "core/testwnd/cell_tracking.h"

// The position tip: a small frameless popup that follows the pointer over
// the test window and shows the cabinet and module under it. It never takes
// the focus or the mouse. Its size is that of its template (79 x 27 dialog
// units in the tip's font); it is not fitted to the text.
class CDlgTip : public QWidget {
  Q_OBJECT
public:
  explicit CDlgTip(QWidget* pOwner = nullptr);

  // Formats the three lines from the cell numbers and shows them.
  void SetCells(int nBoxCol, int nBoxRow, int nModuleCol, int nModuleRow);
  // With a plan (the wiring map's tab), a fourth line gives the cabinet's
  // port and place in the chain, and the tip is one line taller.
  void SetPlan(const gb::CPortPlan* pPlan);
  // The language of the lines; the tip widens for lines longer than the
  // template's Chinese ones.
  void SetLanguage(gb::ELanguage language);

  // Sizes the tip and its label from the tip's font (once; later calls do
  // nothing). Everything below calls it first.
  void EnsureLayout();

  // The tip's window size, set by EnsureLayout.
  QRect m_rcWindow;

private:
  void ShowText();
  void FitWidth();

  QLabel m_label;
  const gb::CPortPlan* m_pPlan = nullptr;
  gb::CellNumbers m_cells;
  bool m_bCellsSet = false;
  bool m_bLaidOut = false;
  int m_nBaseHeight = 0;      // the template's height
  int m_nLabelBaseHeight = 0; // its label's
  int m_nLinePx = 0;          // one more line of text
  int m_nBaseWidth = 0;       // the template's width
  int m_nLabelBaseWidth = 0;  // its label's
  gb::ELanguage m_language = gb::ELanguage::kChinese;
};
