#pragma once

#include <QPoint>

class QWidget;

// The few window-system requests Qt does not offer, made on X11 through
// xcb; on any other platform they fall back to what Qt reports.

// Marks a top-level window as one the taskbar and the pager leave out
// (_NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_SKIP_PAGER). Call it before the
// window is first shown; the window manager reads the state at mapping.
void SetSkipTaskbar(QWidget* pWindow);

// The pointer in screen pixels and whether the right button is down, as
// the X server sees them at this moment.
struct PointerState {
  QPoint ptScreen;
  bool bRightDown = false;
};
[[nodiscard]] PointerState QueryPointer();
