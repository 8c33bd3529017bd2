/*
 * Talks to the X server over the connection Qt already holds, to set the taskbar state and to read
 * the pointer. Where Qt runs on another platform, Connection gives null: SetSkipTaskbar then does
 * nothing and QueryPointer answers from Qt's own state. Each xcb reply is a heap block freed here
 * after use.
 */
#include "qt/testwnd/x11_window.h"

#include <cstdlib>
#include <cstring>

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
  if (qApp == nullptr) {
    return nullptr;
  }
  auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return pX11 != nullptr ? pX11->connection() : nullptr;
}

// Waits one round trip per name. The 0 (only_if_exists) makes the server create an unknown atom; a
// failed request gives XCB_ATOM_NONE.
xcb_atom_t InternAtom(xcb_connection_t* pConn, const char* szName) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(pConn, 0, static_cast<std::uint16_t>(std::strlen(szName)), szName);
  xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(pConn, cookie, nullptr);
  const xcb_atom_t atom = pReply ? pReply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(pReply);
  return atom;
}

} // namespace

void SetSkipTaskbar(QWidget* pWindow) {
  xcb_connection_t* pConn = Connection();
  if (!pConn || !pWindow) {
    return;
  }
  const auto window = static_cast<xcb_window_t>(pWindow->winId());
  const xcb_atom_t atomState = InternAtom(pConn, "_NET_WM_STATE");
  const xcb_atom_t atoms[] = {InternAtom(pConn, "_NET_WM_STATE_SKIP_TASKBAR"),
                              InternAtom(pConn, "_NET_WM_STATE_SKIP_PAGER")};
  // Before the window is mapped the state is a plain property; Qt keeps
  // atoms it does not manage itself when it adds its own at mapping.
  xcb_change_property(pConn, XCB_PROP_MODE_APPEND, window, atomState, XCB_ATOM_ATOM, 32, 2, atoms);
  // xcb only queues the change; the flush sends it.
  xcb_flush(pConn);
}

// Costs a round trip per call. Button 3 is the right button; a failed query falls through to Qt's
// last known state.
PointerState QueryPointer() {
  xcb_connection_t* pConn = Connection();
  if (pConn) {
    const xcb_screen_t* pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConn)).data;
    if (pScreen) {
      xcb_query_pointer_reply_t* pReply =
          xcb_query_pointer_reply(pConn, xcb_query_pointer(pConn, pScreen->root), nullptr);
      if (pReply) {
        PointerState state{QPoint(pReply->root_x, pReply->root_y),
                           (pReply->mask & XCB_BUTTON_MASK_3) != 0};
        std::free(pReply);
        return state;
      }
    }
  }
  return PointerState{QCursor::pos(), (QGuiApplication::mouseButtons() & Qt::RightButton) != 0};
}
