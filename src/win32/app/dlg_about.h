#pragma once

// The About box (dialog 144): the program's name and version, its maker and
// how to reach them. Closes with OK or the cancel command.

#include "win32/base/dialog.h"

namespace gbw {

class CDlgAbout : public CDialog {
public:
  explicit CDlgAbout(CWnd* pParent = nullptr) noexcept;
};

} // namespace gbw
