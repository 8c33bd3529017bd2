#pragma once

// The test window: a borderless popup over the desktop rectangle that the
// LED wall shows. It owns the back buffer the pages render into (the bits of
// a top-down 32-bit DIB section) and presents it with one BitBlt, adding the
// right-button module highlight on the screen only. Its hit test makes the
// whole window a caption with resize bands along the edges, so the system's
// own move and size loops move and resize it; every move and resize is
// written into the settings record at once.
//
// It never becomes the active window, so the control panel keeps the
// keyboard (Esc right after a drag closes the panel): it and its tip carry
// WS_EX_NOACTIVATE, a click asks for no activation, the loops are started without the activation
// that the default handling of a press on a caption gives, and every change of its place, the ones
// that end a loop included, is made without activation.

#include <windows.h>

#include <functional>

#include "core/raster/back_buffer.h"
#include "core/testwnd/cell_tracking.h"
#include "core/types.h"
#include "win32/base/wnd.h"
#include "win32/testwnd/dib_memory.h"
#include "win32/testwnd/dlg_tip.h"

namespace gbw {

class CLedWnd : public CWnd {
public:
  CLedWnd();
  ~CLedWnd() override;

  [[nodiscard]] gb::CBackBuffer& GetBackBuffer() noexcept { return m_backBuffer; }
  [[nodiscard]] const gb::RECT& GetScreenRect() const noexcept { return m_rcScreen; }
  // Copies the back buffer to the window and adds the highlight.
  void Present();
  // 1 once after the window needs a new picture.
  BOOL TakeDirty() noexcept;
  // Places, shows or hides the tip by the pointer (once per timer tick).
  void UpdateTip();
  // The wiring map whose port and place the tip adds as its fourth line;
  // null for the three lines alone.
  // The window keeps its own copy: each test window has its own plan.
  void SetTipPlan(const gb::CPortPlan* pPlan);
  // Puts the windows this one owns back above it where they have ended
  // below it. Called on the timer: under Wine, after a move the window
  // manager ran, the z-order was seen to end with the test window on top
  // without any z-order change reaching this window.
  void KeepOwnedWindowsAbove();
  // The tip's lines in the language shown now.
  void RetranslateTip() { m_dlgTip.Retranslate(); }
  // The settings keep the rectangle they hold now until the user drags
  // the window (it lies off every screen; its output may come back).
  void KeepSavedRect() noexcept { m_bKeepSavedRect = true; }
  // Which test window this is (0 the first): where it keeps its rectangle
  // in the settings (see core/testwnd/test_windows.h).
  void SetIndex(int nIndex) noexcept { m_nIndex = nIndex; }
  // Moves and sizes the window to rc (screen pixels) without activating
  // it, as a drag would: the settings follow at once.
  void SetScreenRect(const gb::RECT& rc);
  // Called after a click or a drag on the window has brought it forward
  // (the panel goes back above every test window, not only its owner).
  void SetOnBroughtForward(std::function<void()> onForward) {
    m_onBroughtForward = std::move(onForward);
  }

protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnMove(WPARAM, LPARAM);
  LRESULT OnNcHitTest(WPARAM, LPARAM);
  LRESULT OnNcMouseMove(WPARAM, LPARAM);
  LRESULT OnMouseActivate(WPARAM, LPARAM);
  LRESULT OnNcLButtonDown(WPARAM, LPARAM);
  LRESULT OnNcRButtonDown(WPARAM, LPARAM);
  LRESULT OnNcRButtonUp(WPARAM, LPARAM);
  LRESULT OnWindowPosChanging(WPARAM, LPARAM);
  // The window went forward (a click, a drag, the window manager): the
  // windows it owns go back above it.
  LRESULT OnWindowPosChanged(WPARAM, LPARAM lParam);
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM);
  static const CMsgEntry<CLedWnd> s_messageMap[];

  // Reads the window rectangle into m_rcScreen and the settings record.
  void TakeWindowRect();
  // Puts the windows this one owns (the control panel, the tip) back above it.
  void RaiseOwnedWindows();
  // The presentation steps on a target DC.
  void PresentOn(HDC hdc);

  gb::RECT m_rcScreen{};
  int m_nIndex = 0;
  std::function<void()> m_onBroughtForward;
  gb::CPortPlan m_tipPlan; // the plan the tip's fourth line reads
  CDibMemory m_dibMemory;  // before the back buffer, which frees into it
  gb::CBackBuffer m_backBuffer;
  CDlgTip m_dlgTip;
  BOOL m_bDirty = 0;
  int m_nBoxCol = 0;
  int m_nBoxRow = 0;
  int m_nModuleCol = 0;
  int m_nModuleRow = 0;

  // The system's move or size loop in progress: the zone pressed, the
  // window and the pointer at the press (m_nDragHit 0: none).
  int m_nDragHit = 0;
  gb::RECT m_rcDragStart{};
  gb::POINT m_ptDragStart{};

  // What the tip's text was last made from.
  bool m_bTipTexted = false;
  gb::CellNumbers m_tipCells{};
  gb::CellSizes m_tipSizes{};

  // While set the settings keep the rectangle they hold (one off every
  // screen), whatever the system does with the window, until a drag.
  bool m_bKeepSavedRect = false;
};

} // namespace gbw
