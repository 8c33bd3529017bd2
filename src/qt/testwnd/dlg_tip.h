#pragma once

#include <QLabel>
#include <QWidget>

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

  // The tip's window size, read when it was made.
  QRect m_rcWindow;

private:
  QLabel m_label;
};
