/*
 * Runs the test window from opening to teardown, with its geometry, painting, tip and mouse
 * handling. Moves and resizes end in OnWindowRect, which records the rectangle and, on a new size,
 * rebuilds the back buffer and sets m_bDirty; the caller learns of that through TakeDirty, renders
 * and calls Present. Present goes through shared memory when SharedPresent holds and through a Qt
 * repaint otherwise, and both ways lay the rectangle from HighlightNow over the frame. Create has
 * to run first: geometry, tip and presenting do nothing while m_bCreated is false.
 */
#include "qt/testwnd/led_wnd.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "core/settings/led_settings.h"
#include "core/testwnd/hit_test.h"
#include "core/testwnd/opening_rect.h"
#include "core/testwnd/test_windows.h"
#include "core/testwnd/window_drag.h"
#include "qt/testwnd/x11_window.h"

namespace {

// Read afresh on each call, so a changed module or box size counts from the next use.
gb::CellSizes CurrentSizes() {
  const gb::CLedSettings* p = gb::GetSettings();
  return gb::CellSizes{p->m_nModuleWidth, p->m_nModuleHeight, p->m_nBoxWidth, p->m_nBoxHeight};
}

gb::POINT ToPoint(QPoint pt) {
  return gb::POINT{pt.x(), pt.y()};
}

// The F diagonal runs from top left to bottom right, the B diagonal the other way. Hits that are
// no edge or corner get the arrow.
Qt::CursorShape CursorFor(int nHit) {
  switch (nHit) {
  case gb::kHtLeft:
  case gb::kHtRight:
    return Qt::SizeHorCursor;
  case gb::kHtTop:
  case gb::kHtBottom:
    return Qt::SizeVerCursor;
  case gb::kHtTopLeft:
  case gb::kHtBottomRight:
    return Qt::SizeFDiagCursor;
  case gb::kHtTopRight:
  case gb::kHtBottomLeft:
    return Qt::SizeBDiagCursor;
  default:
    return Qt::ArrowCursor;
  }
}

} // namespace

CLedWnd::CLedWnd()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_dlgTip(this) {
  setObjectName(QStringLiteral("CLedWnd"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, Qt reports moves only while a button is held, and neither the cursor shape
  // nor the cell would follow a hovering pointer.
  setMouseTracking(true);
  setMinimumSize(gb::kMinWindowWidth, gb::kMinWindowHeight);
}

CLedWnd::~CLedWnd() = default;

void CLedWnd::Create(int x, int y, int nWidth, int nHeight) {
  const gb::RECT rcOpen = gb::OpeningRect(gb::RECT{x, y, x + nWidth, y + nHeight});
  const QRect rc(rcOpen.left, rcOpen.top, rcOpen.Width(), rcOpen.Height());
  setGeometry(rc);
  winId(); // the native window must exist to carry the taskbar state
  SetSkipTaskbar(this);
  // Comes before OnWindowRect, which allocates the back buffer: the pixel memory has to be chosen
  // by then.
  if (m_shm.Open(this)) {
    m_backBuffer.SetPixelMemory(&m_shm);
  }
  // Set before the call below, which would otherwise return at once and leave the window without a
  // back buffer.
  m_bCreated = true;
  OnWindowRect(rc);
  show();
}

// Does nothing on a second call. The flag falls first, so move or resize events raised during the
// teardown no longer reach the settings or the buffer.
void CLedWnd::DestroyWindow() {
  if (!m_bCreated) {
    return;
  }
  m_bCreated = false;
  m_nDragHit = 0;
  m_dlgTip.hide();
  hide();
  destroy();
  m_shm.Close();
}

void CLedWnd::OnWindowRect(const QRect& rc) {
  if (!m_bCreated) {
    return;
  }
  // QRect::right() is left + width - 1, while RECT ends one past the last pixel, hence the sums:
  // left 100 and width 64 give right 164, not 163.
  m_rcScreen = gb::RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
  if (!m_bKeepSavedRect) {
    gb::SetWindowRect(*gb::GetSettings(), m_nIndex, m_rcScreen);
  }

  // A plain move keeps the buffer and its picture; only a missing bitmap or a new size rebuilds
  // it.
  const gb::RECT* pRect = m_backBuffer.GetRect();
  if (m_backBuffer.GetBitmap() == nullptr || pRect->Width() != rc.width() ||
      pRect->Height() != rc.height()) {
    // The image is a view of the bitmap's memory, so it goes before that memory is released. If
    // Create then fails, it stays null and paintEvent draws no frame.
    m_image = QImage();
    m_backBuffer.Release();
    if (m_backBuffer.Create(nullptr, rc.width(), rc.height())) {
      gb::CBitmap* pBitmap = m_backBuffer.GetBitmap(); // black until the first render
      m_image = QImage(reinterpret_cast<uchar*>(pBitmap->Bits()), pBitmap->Width(),
                       pBitmap->Height(), pBitmap->Width() * 4, QImage::Format_RGB32);
    }
    // Shared memory is painted by the server, not through a Qt backing store.
    setAttribute(Qt::WA_PaintOnScreen, SharedPresent());
    m_bDirty = 1;
  }
}

void CLedWnd::SetScreenRect(const gb::RECT& rc) {
  // Cleared before setGeometry, so that the OnWindowRect it leads to writes the new rectangle to
  // the settings.
  m_bKeepSavedRect = false; // a place the user chose
  setGeometry(QRect(rc.left, rc.top, rc.Width(), rc.Height()));
}

void CLedWnd::SetTipPlan(const gb::CPortPlan* pPlan) {
  if (pPlan == nullptr) {
    m_dlgTip.SetPlan(nullptr);
    return;
  }
  // The tip is given the address of m_tipPlan, so the caller's plan need not outlive this call.
  // Passing m_tipPlan itself skips the copy.
  if (pPlan != &m_tipPlan) {
    m_tipPlan = *pPlan;
  }
  m_dlgTip.SetPlan(&m_tipPlan);
}

// An open surface is not enough: Allocate can still refuse one bitmap, for example one wider than
// 32767 pixels, so the bitmap's own address is checked too.
bool CLedWnd::SharedPresent() const noexcept {
  const gb::CBitmap* pBitmap = m_backBuffer.GetBitmap();
  return m_shm.IsOpen() && pBitmap != nullptr && m_shm.Owns(pBitmap->Bits());
}

void CLedWnd::moveEvent(QMoveEvent*) {
  OnWindowRect(geometry());
}

void CLedWnd::resizeEvent(QResizeEvent*) {
  OnWindowRect(geometry());
}

void CLedWnd::Present() {
  if (m_bCreated && isVisible()) {
    if (SharedPresent()) {
      PresentShared();
    } else {
      // Unlike update(), repaint() draws before it returns.
      repaint();
    }
  }
}

// Goes with WA_PaintOnScreen, set in OnWindowRect: a null engine tells Qt that no QPainter draws
// on this widget while the server copies the frames.
QPaintEngine* CLedWnd::paintEngine() const {
  return SharedPresent() ? nullptr : QWidget::paintEngine();
}

void CLedWnd::PresentShared() {
  gb::COLORREF crFill = 0;
  const gb::RECT rc = HighlightNow(crFill);
  m_shm.Put(std::min(m_rcScreen.Width(), m_image.width()),
            std::min(m_rcScreen.Height(), m_image.height()), rc, crFill);
}

void CLedWnd::paintEvent(QPaintEvent*) {
  // Has to return before a QPainter is opened, as paintEngine gives null in this mode.
  if (SharedPresent()) {
    PresentShared();
    return;
  }
  QPainter painter(this);
  if (!m_image.isNull()) {
    painter.drawImage(QPoint(0, 0), m_image,
                      QRect(0, 0, std::min(m_rcScreen.Width(), m_image.width()),
                            std::min(m_rcScreen.Height(), m_image.height())));
  }
  gb::COLORREF crFill = 0;
  const gb::RECT rc = HighlightNow(crFill);
  if (rc.Width() > 0 && rc.Height() > 0) {
    painter.fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()),
                     QColor(static_cast<int>(gb::RedOf(crFill)),
                            static_cast<int>(gb::GreenOf(crFill)),
                            static_cast<int>(gb::BlueOf(crFill))));
  }
}

// Takes the button state from the window system now, not from the last mouse event. The colour
// derives from a back-buffer pixel, which never holds the highlight, so repeated calls do not feed
// on their own result. A sample point outside the window leaves kInvalidColor for HighlightBrush;
// crFill is untouched when the result is empty.
gb::RECT CLedWnd::HighlightNow(gb::COLORREF& crFill) {
  const gb::RECT rc = gb::HighlightRect(QueryPointer().bRightDown, Cells(), CurrentSizes());
  if (!gb::HighlightVisible(rc)) {
    return gb::RECT{};
  }
  const gb::POINT ptSample = gb::HighlightSamplePoint(rc);
  gb::COLORREF crSample = gb::kInvalidColor;
  if (ptSample.x >= 0 && ptSample.y >= 0 && ptSample.x < m_rcScreen.Width() &&
      ptSample.y < m_rcScreen.Height()) {
    if (gb::CDC* pDC = m_backBuffer.GetMemDC()) {
      crSample = pDC->GetPixel(ptSample.x, ptSample.y);
    }
  }
  crFill = gb::HighlightBrush(crSample).m_cr;
  return rc;
}

// Several requests between two calls merge into one render.
gb::BOOL CLedWnd::TakeDirty() noexcept {
  const gb::BOOL b = m_bDirty;
  m_bDirty = 0;
  return b;
}

void CLedWnd::UpdateTip() {
  if (!m_bCreated) {
    return;
  }
  const PointerState pointer = QueryPointer();
  const QPoint ptPointer = pointer.ptScreen;
  gb::TipInputs in;
  in.ptScreen = ToPoint(ptPointer);
  in.rcWindow = m_rcScreen;
  // Lays the tip out before its size is read for the placement.
  m_dlgTip.EnsureLayout();
  in.nWidth = m_dlgTip.m_rcWindow.width();
  in.nHeight = m_dlgTip.m_rcWindow.height();
  // Asked only while the pointer lies over the window: the answer costs the
  // window system a walk down its window tree.
  if (gb::PlaceTip(in.ptScreen, in.rcWindow).bShow) {
    in.bWindowUnderPointer = QGuiApplication::topLevelAt(ptPointer) == windowHandle();
    const QScreen* pScreen = QGuiApplication::screenAt(ptPointer);
    // With the pointer on no screen, the window's own rectangle stands in.
    const QRect rcScreen = pScreen ? pScreen->geometry() : geometry();
    in.rcScreen = gb::RECT{rcScreen.left(), rcScreen.top(), rcScreen.left() + rcScreen.width(),
                           rcScreen.top() + rcScreen.height()};
  }
  const gb::TipPlacement tip = gb::PlaceTip(in);
  if (!tip.bShow) {
    if (m_dlgTip.isVisible()) {
      m_dlgTip.hide();
    }
    return;
  }
  // The text is that of the cell under the pointer before the tip shows,
  // also when the window or the sizes changed under a still pointer.
  const gb::CellSizes sizes = CurrentSizes();
  const gb::CellNumbers cells = gb::CellsAtScreen(in.ptScreen, m_rcScreen, sizes);
  // SetTipLanguage clears m_bTipTexted, which forces new text here even for the same cell and
  // sizes.
  if (!m_bTipTexted || cells != m_tipCells || sizes != m_tipSizes) {
    m_bTipTexted = true;
    m_tipCells = cells;
    m_tipSizes = sizes;
    m_dlgTip.SetCells(cells.nBoxCol, cells.nBoxRow, cells.nModuleCol, cells.nModuleRow);
  }
  const QPoint pt(tip.ptTopLeft.x, tip.ptTopLeft.y);
  // Only real changes reach the window system: an idle tick sends nothing.
  if (m_dlgTip.pos() != pt) {
    m_dlgTip.move(pt);
  }
  if (!m_dlgTip.isVisible()) {
    m_dlgTip.show();
  }
}

void CLedWnd::ShowNoActivate() {
  if (!m_bCreated) {
    return;
  }
  if (!isVisible()) {
    show();
  }
  raise();
}

void CLedWnd::TrackCell(QPoint ptClient, bool bRightDown) {
  if (ptClient.x() < 0 || ptClient.y() < 0 || ptClient.x() >= width() || ptClient.y() >= height()) {
    return; // only a pointer over the window has a cell
  }
  const gb::CellNumbers cells = gb::CellsAt(ToPoint(ptClient), CurrentSizes());
  // Moves within one cell end here, so they request no render and leave the tip's text alone.
  if (cells == Cells()) {
    return;
  }
  if (bRightDown) {
    m_bDirty = 1; // the highlight follows the pointer
  }
  m_nBoxCol = cells.nBoxCol;
  m_nBoxRow = cells.nBoxRow;
  m_nModuleCol = cells.nModuleCol;
  m_nModuleRow = cells.nModuleRow;
  m_dlgTip.SetCells(m_nBoxCol, m_nBoxRow, m_nModuleCol, m_nModuleRow);
}

void CLedWnd::UpdateCursor(QPoint ptScreen) {
  const QRect g = geometry();
  const gb::RECT rc{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  const Qt::CursorShape shape = CursorFor(gb::HitTest(rc, ToPoint(ptScreen)));
  if (cursor().shape() != shape) {
    setCursor(shape);
  }
}

void CLedWnd::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint ptScreen = pEvent->globalPosition().toPoint();
  if (pEvent->button() == Qt::LeftButton) {
    const QRect g = geometry();
    // The rectangle and pointer at the press stay fixed for the whole drag. Each step is computed
    // from them, not from the step before, so errors cannot add up.
    m_rcAtPress = gb::RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    m_ptPress = ToPoint(ptScreen);
    m_nDragHit = gb::HitTest(m_rcAtPress, m_ptPress);
  } else if (pEvent->button() == Qt::RightButton) {
    // Shows the highlight at once, without waiting for a move.
    m_bDirty = 1;
  }
  emit Clicked();
}

void CLedWnd::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint ptScreen = pEvent->globalPosition().toPoint();
  // The button is checked as well, so a drag whose release never arrived does not go on moving the
  // window.
  if (m_nDragHit != 0 && (pEvent->buttons() & Qt::LeftButton)) {
    const gb::RECT rc = gb::DragRect(m_nDragHit, m_rcAtPress, m_ptPress, ToPoint(ptScreen));
    const QRect qrc(rc.left, rc.top, rc.Width(), rc.Height());
    if (qrc != geometry()) {
      m_bKeepSavedRect = false; // the user placed it: that is the rectangle now
      setGeometry(qrc);
      // The move or resize event that follows brings the same size and so keeps the new buffer.
      OnWindowRect(qrc); // at once, not when the window system confirms
    }
    return;
  }
  UpdateCursor(ptScreen);
  TrackCell(pEvent->position().toPoint(), (pEvent->buttons() & Qt::RightButton) != 0);
}

void CLedWnd::mouseReleaseEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton) {
    m_nDragHit = 0;
  } else if (pEvent->button() == Qt::RightButton) {
    // Takes the highlight off again.
    m_bDirty = 1;
  }
  emit Clicked();
}
