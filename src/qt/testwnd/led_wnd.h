#pragma once

#include <QImage>
#include <QWidget>

#include "core/raster/back_buffer.h"
#include "core/testwnd/cell_tracking.h"
#include "core/types.h"
#include "qt/testwnd/dlg_tip.h"
#include "qt/testwnd/shm_surface.h"

// The test window: a frameless top-level window over the part of the
// desktop that the LED wall shows, with no taskbar entry and no focus of its
// own. One back-buffer pixel is one physical screen pixel. Dragging the
// interior moves it, dragging an edge band resizes it; every step writes the
// rectangle into the settings at once. It feeds the position tip and lights
// the module under the pointer while the right button is held (on the
// screen only, never in the back buffer).
class CLedWnd : public QWidget {
  Q_OBJECT
public:
  CLedWnd();
  ~CLedWnd() override;

  // Creates the window over (x, y, nWidth, nHeight) in screen pixels and
  // shows it without taking the activation. The rectangle is the one
  // gb::OpeningRect makes of it: an inverted or empty one (a width or
  // height of 0 or less) opens at its corner with the minimum size.
  void Create(int x, int y, int nWidth, int nHeight);
  // Destroys the window and the tip's window.
  void DestroyWindow();

  [[nodiscard]] gb::CBackBuffer& GetBackBuffer() noexcept { return m_backBuffer; }
  [[nodiscard]] const gb::RECT& GetScreenRect() const noexcept { return m_rcScreen; }
  // Copies the back buffer onto the window at once and adds the highlight.
  void Present();
  // 1 once after the window needs a new picture, then 0.
  gb::BOOL TakeDirty() noexcept;
  // Places, shows or hides the tip for the pointer's position now.
  void UpdateTip();
  // The rectangle in the settings stays as it is now, whatever the window
  // system does with the window (a window manager pulls a window that lies
  // off every screen back onto one), until the user drags the window.
  void KeepSavedRect() noexcept { m_bKeepSavedRect = true; }

  // Which test window this is (0 the first): where it keeps its rectangle
  // in the settings (see core/testwnd/test_windows.h).
  void SetIndex(int nIndex) noexcept { m_nIndex = nIndex; }
  [[nodiscard]] int Index() const noexcept { return m_nIndex; }
  // Moves and sizes the window to rc (screen pixels), as a drag would: the
  // settings follow at once.
  void SetScreenRect(const gb::RECT& rc);

  // Shows the window (if hidden) and raises it without activating it.
  void ShowNoActivate();
  // The wiring map whose port and place the tip adds as its fourth line;
  // null for the three lines alone.
  // The window keeps its own copy: each test window has its own plan.
  void SetTipPlan(const gb::CPortPlan* pPlan);
  // Sizes the tip (its font's first measure), once the first picture is out.
  void PrepareTip() { m_dlgTip.EnsureLayout(); }
  // The tip's language; its lines show in it from the next tick.
  void SetTipLanguage(gb::ELanguage language) {
    m_dlgTip.SetLanguage(language);
    m_bTipTexted = false;
  }

  [[nodiscard]] gb::CellNumbers Cells() const noexcept {
    return gb::CellNumbers{m_nBoxCol, m_nBoxRow, m_nModuleCol, m_nModuleRow};
  }

  // True while the back buffer lives in memory the X server reads: Present
  // is then one server-side copy, and expose events repaint the same way.
  [[nodiscard]] bool SharedPresent() const noexcept;

signals:
  // A mouse button went down or up over the window.
  void Clicked();

protected:
  QPaintEngine* paintEngine() const override;
  void paintEvent(QPaintEvent* pEvent) override;
  void moveEvent(QMoveEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
  // The window now lies at rc: record it and, on a new size, re-create the
  // back buffer and request a render.
  void OnWindowRect(const QRect& rc);
  void TrackCell(QPoint ptClient, bool bRightDown);
  void UpdateCursor(QPoint ptScreen);
  // The highlight to show now (empty when none) and its colour.
  gb::RECT HighlightNow(gb::COLORREF& crFill);
  // The frame and the highlight straight from the shared back buffer.
  void PresentShared();

  gb::RECT m_rcScreen{};
  int m_nIndex = 0;
  gb::CPortPlan m_tipPlan; // the plan the tip's fourth line reads
  CShmSurface m_shm;       // before the back buffer: it outlives the surface it lends
  gb::CBackBuffer m_backBuffer;
  CDlgTip m_dlgTip;
  gb::BOOL m_bDirty = 0;
  int m_nBoxCol = 0;
  int m_nBoxRow = 0;
  int m_nModuleCol = 0;
  int m_nModuleRow = 0;

  // What the tip's text was last made from.
  bool m_bTipTexted = false;
  gb::CellNumbers m_tipCells{};
  gb::CellSizes m_tipSizes{};

  QImage m_image; // the back buffer's own memory, no copy
  bool m_bCreated = false;
  bool m_bKeepSavedRect = false;
  int m_nDragHit = 0; // 0: no drag under way
  gb::RECT m_rcAtPress{};
  gb::POINT m_ptPress{};
};
