#pragma once

// The page contract: the four pattern pages derive from it, and the control
// panel drives them only through it. A page renders into the test window's
// back buffer and presents it; its handlers raise m_bDirty, the panel's
// timer takes it.

#include "core/app/panel_keys.h"
#include "win32/base/dialog.h"

namespace gbw {

class CLedWnd;

class CDlgTestPage : public CDialog {
public:
  CDlgTestPage(UINT nIdTemplate, CWnd* pParent) noexcept;

  void SetTestWindow(CLedWnd* pLedWnd) noexcept { m_pLedWnd = pLedWnd; }
  // The redraw flag, cleared by the call.
  BOOL TakeDirty() noexcept;

  // Paints the whole pattern into the test window's back buffer, presents it.
  virtual void Render() = 0;
  // The periodic step; raises m_bDirty when the picture must change.
  virtual void Tick() = 0;
  // Which page keys apply here (see core/app/panel_keys.h).
  [[nodiscard]] virtual gb::EPageKind KeyKind() const noexcept { return gb::EPageKind::kOther; }
  // Shows the page's texts in the language shown now and fits its layout to
  // them; a page with texts of its own state sets those too. Returns the
  // right edge its controls reach.
  virtual int Retranslate();

protected:
  // Enter and Esc on a page belong to the control panel, never the page.
  void OnOK() override {}
  void OnCancel() override {}

  CLedWnd* m_pLedWnd = nullptr; // not owned
  BOOL m_bDirty = 0;
  BOOL m_bInited = 0;
};

} // namespace gbw
