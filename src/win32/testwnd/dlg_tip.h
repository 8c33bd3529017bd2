#pragma once

// The position tip: a small borderless popup (dialog 130) that shows the
// cabinet, the module within it and the module over the whole test window
// under the pointer. The test window owns, places, shows and hides it.

#include "win32/base/dialog.h"

namespace gbw {

class CDlgTip : public CDialog {
public:
  CDlgTip() noexcept;

  // Cell numbers counted from 1, the module over the whole test window.
  void SetCells(int nBoxCol, int nBoxRow, int nModuleCol, int nModuleRow);

  char m_szText[260] = {}; // UTF-8
  RECT m_rcWindow{};       // only its width and height are used

protected:
  BOOL OnInitDialog() override;
};

} // namespace gbw
